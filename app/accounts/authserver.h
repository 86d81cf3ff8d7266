#pragma once

#include "config.h"

#include <QString>

#include <chrono>

/// @brief Where the auth server lives, and whether the build has one at all. The process takes the build's
/// settings; tests and the integration run point a state at another server.
struct AuthServer
{
    /// Scheme, host and port, no path and no trailing slash: request paths are appended as they are.
    QString baseAddress = QStringLiteral(ORVO_BASE_ADDRESS);
    /// Off: sign-in stays on this device and nothing goes over the network.
    bool configured = ORVO_AUTH_CONFIGURED != 0;
    /// How long one request may take, reply body included: a server that stalls or trickles ends the attempt
    /// as a failure instead of keeping the sign-in busy.
    std::chrono::milliseconds timeLimit { 30'000 };
};
