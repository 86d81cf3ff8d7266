# Material Icons draws the few pictograms the screens use (search, person, chat, hourglass ...).
set(ORVO_ICON_FONT "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
    CACHE FILEPATH "The Material Icons TrueType font")
if(NOT EXISTS "${ORVO_ICON_FONT}")
    message(FATAL_ERROR "The icon font ${ORVO_ICON_FONT} is missing: run scripts/install-deps.sh "
                        "(package fonts-material-design-icons-iconfont) or set ORVO_ICON_FONT.")
endif()
file(SIZE "${ORVO_ICON_FONT}" _icon_font_size)
if(_icon_font_size LESS 100000)
    message(FATAL_ERROR "The icon font ${ORVO_ICON_FONT} is truncated (${_icon_font_size} bytes).")
endif()
