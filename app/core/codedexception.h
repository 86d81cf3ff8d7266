#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

/// @brief A failure that carries one short lower-case error code ("invalid_amount", "email_taken"); the screen
/// that shows it turns the code into a sentence.
class CodedException : public std::exception
{
public:
    explicit CodedException(const QString &code)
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
