# Kantumruy Pro draws every text of the app, Khmer and Latin alike. It comes from a pinned npm package at
# configure time and is checked byte for byte, so a truncated or altered download can never reach the app.

set(ORVO_FONT_PACKAGE "@expo-google-fonts/kantumruy-pro")
set(ORVO_FONT_VERSION "0.4.0")
set(ORVO_FONT_TARBALL_SHA256 "d051d6121338bbb9928b6615d100dec52414d196228775f37ac61b74a851fc32")
set(ORVO_FONT_DIR "" CACHE PATH
    "Folder that already holds the Kantumruy Pro files (for offline builds); empty to fetch them with npm")

set(_font_files
    "400Regular/KantumruyPro_400Regular.ttf|cbc06b7361ed298d8467d0098908682693c4ed6f1bfb1348109f54d667551fa3"
    "600SemiBold/KantumruyPro_600SemiBold.ttf|caf00b7f24692e27321141f44ac6c7f23a71d7d94f43e7300e6dc960926d44dd"
    "700Bold/KantumruyPro_700Bold.ttf|7364863c9bd81fc34b9fc1b9e7f6bba3161497e8e57c7b6346c05d4d0d8ef02c"
    "LICENSE_FONT|7b300b8a1e2e9d7cddb68859551f1ad54a05019eff28da02e3be811c1257f0a7")

function(_orvo_fonts_valid dir result)
    set(ok TRUE)
    foreach(entry IN LISTS _font_files)
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 rel)
        list(GET parts 1 expected)
        if(NOT EXISTS "${dir}/${rel}")
            set(ok FALSE)
            break()
        endif()
        file(SHA256 "${dir}/${rel}" actual)
        if(NOT actual STREQUAL expected)
            set(ok FALSE)
            break()
        endif()
    endforeach()
    set(${result} ${ok} PARENT_SCOPE)
endfunction()

if(ORVO_FONT_DIR)
    set(_font_root "${ORVO_FONT_DIR}")
else()
    set(_font_root "${CMAKE_BINARY_DIR}/font/package")
    _orvo_fonts_valid("${_font_root}" _have_fonts)
    if(NOT _have_fonts)
        find_program(ORVO_NPM npm)
        if(NOT ORVO_NPM)
            message(FATAL_ERROR "npm is needed to fetch the Kantumruy Pro font (run scripts/install-deps.sh), "
                                "or set ORVO_FONT_DIR to a folder holding the font files.")
        endif()
        set(_download "${CMAKE_BINARY_DIR}/font/download")
        file(REMOVE_RECURSE "${_download}" "${CMAKE_BINARY_DIR}/font/package")
        file(MAKE_DIRECTORY "${_download}")
        message(STATUS "Fetching ${ORVO_FONT_PACKAGE}@${ORVO_FONT_VERSION}")
        execute_process(
            COMMAND "${ORVO_NPM}" pack "${ORVO_FONT_PACKAGE}@${ORVO_FONT_VERSION}" --silent
            WORKING_DIRECTORY "${_download}"
            RESULT_VARIABLE _npm_result
            OUTPUT_VARIABLE _npm_output
            ERROR_VARIABLE _npm_error)
        set(_tarball "${_download}/expo-google-fonts-kantumruy-pro-${ORVO_FONT_VERSION}.tgz")
        if(NOT _npm_result EQUAL 0 OR NOT EXISTS "${_tarball}")
            message(FATAL_ERROR "Could not fetch the font package ${ORVO_FONT_PACKAGE}@${ORVO_FONT_VERSION} "
                                "with npm: ${_npm_error}")
        endif()
        file(SHA256 "${_tarball}" _tarball_hash)
        if(NOT _tarball_hash STREQUAL ORVO_FONT_TARBALL_SHA256)
            message(FATAL_ERROR "The font package arrived altered or incomplete (SHA-256 ${_tarball_hash}, "
                                "expected ${ORVO_FONT_TARBALL_SHA256}). Delete ${CMAKE_BINARY_DIR}/font and "
                                "configure again.")
        endif()
        file(ARCHIVE_EXTRACT INPUT "${_tarball}" DESTINATION "${CMAKE_BINARY_DIR}/font")
    endif()
endif()

_orvo_fonts_valid("${_font_root}" _fonts_ok)
if(NOT _fonts_ok)
    message(FATAL_ERROR "The Kantumruy Pro font files in ${_font_root} are missing or corrupt; the app would "
                        "draw Khmer as empty boxes. Delete ${CMAKE_BINARY_DIR}/font (or fix ORVO_FONT_DIR) and "
                        "configure again.")
endif()

set(ORVO_FONT_ROOT "${_font_root}")
