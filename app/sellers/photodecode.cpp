#include "photodecode.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr int unsizedSide = 1024;
// A strip of a panorama scaled to cover a small square would be huge; past this many times the shown size it is
// squeezed instead.
constexpr int maxCoverFactor = 4;

QSize fitWithin(QSize original, int side)
{
    if (original.width() <= side && original.height() <= side)
        return original;
    return original.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}
} // namespace

QImage decodePhoto(const QByteArray &bytes, QSize size, double roundness)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return {};
    // The reader scales the stored picture, before it turns it upright.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize upright = turned ? stored.transposed() : stored;
    const QSize target = size.isValid() && !size.isEmpty() ? size : fitWithin(upright, unsizedSide);

    const double cover = std::max(double(target.width()) / upright.width(), double(target.height()) / upright.height());
    QSize scaled(int(std::ceil(upright.width() * cover)), int(std::ceil(upright.height() * cover)));
    scaled = scaled.boundedTo(target * maxCoverFactor).expandedTo(target);
    reader.setScaledSize(turned ? scaled.transposed() : scaled);
    const QImage read = reader.read();
    if (read.isNull())
        return {};

    const QImage cropped = read.copy(QRect(QPoint((read.width() - target.width()) / 2,
                                               (read.height() - target.height()) / 2),
        target));
    if (roundness <= 0)
        return cropped.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage rounded(target, QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(cropped));
    const double radius = roundness * std::min(target.width(), target.height());
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(target)), radius, radius);
    return rounded;
}
