#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

/// @brief The modules of one QR code: a square of dark and light cells, without its quiet zone.
class QrMatrix
{
    Q_GADGET
    QML_VALUE_TYPE(qrMatrix)
    Q_PROPERTY(int size READ size CONSTANT)

public:
    QrMatrix() = default;

    /// The code of @p text's UTF-8 bytes in byte mode, error correction level Q, the smallest version that holds
    /// them, with the mask qrcodegen scores best. Throws std::length_error when even the largest version cannot.
    /// Takes milliseconds (the library tries all eight masks), so the pay screen runs it off the UI thread.
    static QrMatrix encode(const QString &text);

    /// Modules per side; 0 for no code.
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    bool dark(int x, int y) const { return m_modules.at(y * m_size + x) != 0; }

    friend bool operator==(const QrMatrix &a, const QrMatrix &b)
    {
        return a.m_size == b.m_size && a.m_modules == b.m_modules;
    }
    friend bool operator!=(const QrMatrix &a, const QrMatrix &b) { return !(a == b); }

private:
    int m_size = 0;
    QByteArray m_modules;
};
