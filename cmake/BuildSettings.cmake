# Build-time settings of the client. They end up in the generated config.h.

set(ORVO_BASE_ADDRESS "http://127.0.0.1:8787" CACHE STRING
    "Base address of the authentication and route server: https, or http on a loopback host; no path")
option(ORVO_AUTH_CONFIGURED "The build has an authentication server" ON)
set(ORVO_STRIPE_PK "" CACHE STRING "Publishable key of the card processor (pk_...); empty for none")

# Credentials and sessions must never cross a network in the clear, so plain http is only for this machine.
set(_orvo_https "^https://[A-Za-z0-9.-]+(:[0-9]+)?$")
set(_orvo_loopback "^http://(localhost|127\\.[0-9]+\\.[0-9]+\\.[0-9]+|\\[::1\\])(:[0-9]+)?$")
if(NOT ORVO_BASE_ADDRESS MATCHES "${_orvo_https}" AND NOT ORVO_BASE_ADDRESS MATCHES "${_orvo_loopback}")
    message(FATAL_ERROR
        "ORVO_BASE_ADDRESS is \"${ORVO_BASE_ADDRESS}\". It must be an https address (https://host[:port]) or "
        "an http address on a loopback host (http://127.0.0.1:8787, http://localhost:8787, http://[::1]:8787), "
        "with no path and no trailing slash.")
endif()

if(NOT ORVO_STRIPE_PK STREQUAL "" AND NOT ORVO_STRIPE_PK MATCHES "^pk_[A-Za-z0-9_]+$")
    message(FATAL_ERROR "ORVO_STRIPE_PK must be empty or a publishable key beginning with pk_.")
endif()
