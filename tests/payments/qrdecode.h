#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <ZXing/ReadBarcode.h>

/// Reads one QR code from @p image with ZXing, a decoder independent of the code that drew it; empty when
/// none is found. Transparent parts count as white, as on the screen.
inline QByteArray decodeQr(const QImage &image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        QImage source = image;
        source.setDevicePixelRatio(1);
        painter.drawImage(0, 0, source);
    }
    const QImage grey = flat.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
        int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return QByteArray();
    const auto &bytes = result.bytes();
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}
