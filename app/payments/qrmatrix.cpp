#include "qrmatrix.h"

#include <qrcodegen.hpp>

#include <vector>

QrMatrix QrMatrix::encode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::vector<std::uint8_t> bytes(utf8.begin(), utf8.end());
    // Level Q as asked, never raised even where a higher level would fit the same version.
    const qrcodegen::QrCode code = qrcodegen::QrCode::encodeSegments({ qrcodegen::QrSegment::makeBytes(bytes) },
        qrcodegen::QrCode::Ecc::QUARTILE, qrcodegen::QrCode::MIN_VERSION, qrcodegen::QrCode::MAX_VERSION, -1, false);
    QrMatrix matrix;
    matrix.m_size = code.getSize();
    matrix.m_modules = QByteArray(qsizetype(matrix.m_size) * matrix.m_size, '\0');
    for (int y = 0; y < matrix.m_size; ++y) {
        for (int x = 0; x < matrix.m_size; ++x)
            matrix.m_modules[y * matrix.m_size + x] = code.getModule(x, y) ? 1 : 0;
    }
    return matrix;
}
