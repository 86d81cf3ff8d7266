#pragma once

#include "core/codedexception.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <exception>

/// @brief A sign-in that the flow's own checks stopped: "phone_invalid", "code_invalid", "handle_empty" or
/// "failed". Nothing was sent for the first three.
class AuthException : public CodedException
{
public:
    using CodedException::CodedException;
};

/// How long a sign-in takes in a build without an auth server, so the busy state is seen as in the real one.
inline constexpr std::chrono::milliseconds localSignInDelay { 600 };
