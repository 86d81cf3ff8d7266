#pragma once

#include "qrmatrix.h"

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQmlIntegration>

class QPainter;

/// @brief Paints a QR code: 280 logical pixels square on white with a 22-pixel quiet zone, square modules
/// without gaps in one colour, inside a 2-pixel border of that colour with 16-pixel rounded corners.
class QrCodeItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QrMatrix matrix READ matrix WRITE setMatrix NOTIFY matrixChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    static constexpr int codeSide = 280;
    static constexpr int quietZone = 22;
    static constexpr int border = 2;
    static constexpr int cornerRadius = 16;
    /// The code and its border.
    static constexpr int side = codeSide + 2 * border;

    explicit QrCodeItem(QQuickItem *parent = nullptr);

    const QrMatrix &matrix() const { return m_matrix; }
    void setMatrix(const QrMatrix &matrix);
    const QColor &color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

    /// Paints @p matrix into @p bounds (normally side × side logical pixels). Module edges fall on whole device
    /// pixels, so neighbouring modules meet without a seam at any scale.
    static void paintCode(QPainter &painter, const QRectF &bounds, const QrMatrix &matrix, const QColor &color);
    /// The code as it appears on screen, as an image at @p devicePixelRatio.
    static QImage render(const QrMatrix &matrix, const QColor &color, qreal devicePixelRatio = 1);

Q_SIGNALS:
    void matrixChanged();
    void colorChanged();

private:
    QrMatrix m_matrix;
    QColor m_color = Qt::black;
};
