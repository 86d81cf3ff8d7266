#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <exception>

/// @brief A sign-in that the flow's own checks stopped: "phone_invalid", "code_invalid", "handle_empty" or
/// "failed". Nothing was sent for the first three.
class AuthException : public std::exception
{
public:
    explicit AuthException(const QString &code)
        : m_code(code)
        , m_what(code.toUtf8())
    {
    }
    const QString &code() const { return m_code; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_code;
    QByteArray m_what;
};

/// How long a sign-in takes in a build without an auth server, so the busy state is seen as in the real one.
inline constexpr std::chrono::milliseconds localSignInDelay { 600 };
