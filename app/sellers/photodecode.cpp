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

// The tile behind a photo while it loads, and in its place when it cannot be read.
const QColor tileColor(0xED, 0xE4, 0xD8);
const QColor signColor(0x5C, 0x50, 0x48, 0x99);

QImage rounded(const QImage &square, QSize size, double roundness)
{
    QImage shaped(size, QImage::Format_ARGB32_Premultiplied);
    shaped.fill(Qt::transparent);
    QPainter painter(&shaped);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(square));
    const double radius = roundness * std::min(size.width(), size.height());
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    return shaped;
}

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

    const QImage cropped
        = read.copy(QRect(QPoint((read.width() - target.width()) / 2, (read.height() - target.height()) / 2), target));
    if (roundness <= 0)
        return cropped.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return rounded(cropped, target, roundness);
}

QImage photoPlaceholder(QSize size, double roundness)
{
    if (!size.isValid() || size.isEmpty())
        size = QSize(72, 72);
    QImage tile(size, QImage::Format_ARGB32_Premultiplied);
    tile.fill(tileColor);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    // A framed hill under a sun, a third of the tile's shorter side, drawn rather than taken from a font: the
    // decoder's threads have no business with fonts.
    const double side = std::min(size.width(), size.height()) / 3.0;
    const QRectF frame(QPointF((size.width() - side) / 2, (size.height() - side) / 2), QSizeF(side, side));
    QPen pen(signColor, std::max(1.0, side / 12));
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, side / 8, side / 8);
    painter.setBrush(signColor);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(frame.left() + side * 0.68, frame.top() + side * 0.32), side / 10, side / 10);
    const QPointF hill[] = { { frame.left() + side * 0.12, frame.bottom() - side * 0.14 },
        { frame.left() + side * 0.4, frame.top() + side * 0.45 },
        { frame.left() + side * 0.62, frame.top() + side * 0.68 },
        { frame.left() + side * 0.74, frame.top() + side * 0.56 },
        { frame.right() - side * 0.12, frame.bottom() - side * 0.14 } };
    painter.drawPolygon(hill, 5);
    painter.end();
    return roundness > 0 ? rounded(tile, size, roundness) : tile;
}
