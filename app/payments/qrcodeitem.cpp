/*
 * Draws a QR matrix either as a QML item (paint) or into an offscreen image (render), and both go
 * through paintCode. paintCode first draws the white card and its border, then fills each
 * horizontal run of dark modules with edges snapped to device pixels. The setters repaint and
 * signal only when the value actually changes.
 */
#include "qrcodeitem.h"

#include <QPainter>

#include <cmath>
#include <vector>

QrCodeItem::QrCodeItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // The implicit size is side, 284 logical pixels: the 280-pixel code plus a 2-pixel border on
    // each side.
    setImplicitSize(side, side);
}

void QrCodeItem::setMatrix(const QrMatrix &matrix)
{
    // An equal value returns here, so it causes no signal and no repaint.
    if (matrix == m_matrix)
        return;
    m_matrix = matrix;
    Q_EMIT matrixChanged();
    update();
}

void QrCodeItem::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void QrCodeItem::paint(QPainter *painter)
{
    paintCode(*painter, QRectF(0, 0, width(), height()), m_matrix, m_color);
}

void QrCodeItem::paintCode(QPainter &painter, const QRectF &bounds, const QrMatrix &matrix, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The pen runs along the middle of the 2-pixel border, so its outer edge has the full corner radius.
    const qreal half = border / 2.0;
    painter.setPen(QPen(color, border));
    painter.setBrush(Qt::white);
    // The radius shrinks by half the pen as well, so the outer edge of the stroke keeps the full
    // 16-pixel radius.
    painter.drawRoundedRect(bounds.adjusted(half, half, -half, -half), cornerRadius - half, cornerRadius - half);

    const int size = matrix.size();
    // An empty matrix (size 0) leaves only the blank card.
    if (size > 0) {
        // With 284-pixel bounds, the 24-pixel inset leaves a 236-pixel square for the modules.
        const qreal inset = border + quietZone;
        const QRectF area = bounds.adjusted(inset, inset, -inset, -inset);
        // Work in device pixels: each module edge rounds to a whole pixel, and a module ends where the next
        // begins, so there are no hairline gaps and no overlaps.
        const QTransform toDevice = painter.deviceTransform();
        const QTransform fromDevice = toDevice.inverted();
        const QRectF device = toDevice.mapRect(area);
        std::vector<int> xs(size + 1);
        std::vector<int> ys(size + 1);
        for (int i = 0; i <= size; ++i) {
            // For example, a 472-device-pixel area (ratio 2) with 29 modules puts edge 1 at 16.28,
            // which rounds to 16.
            xs[i] = int(std::lround(device.left() + device.width() * i / size));
            ys[i] = int(std::lround(device.top() + device.height() * i / size));
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (int y = 0; y < size; ++y) {
            int x = 0;
            while (x < size) {
                // Consecutive dark modules in a row become one rectangle, which runs from
                // xs[start] to xs[x], where x is the first light module after the run.
                if (!matrix.dark(x, y)) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < size && matrix.dark(x, y))
                    ++x;
                const QRectF run(xs[start], ys[y], xs[x] - xs[start], ys[y + 1] - ys[y]);
                // The run is mapped back to logical coordinates because the painter applies its
                // own transform again.
                painter.fillRect(fromDevice.mapRect(run), color);
            }
        }
    }
    painter.restore();
}

QImage QrCodeItem::render(const QrMatrix &matrix, const QColor &color, qreal devicePixelRatio)
{
    // At a ratio of 1.5 this gives round(284 × 1.5) = 426 pixels.
    const int pixels = int(std::lround(side * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // The transparent fill keeps the area outside the rounded corners clear.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintCode(painter, QRectF(0, 0, side, side), matrix, color);
    return image;
}
