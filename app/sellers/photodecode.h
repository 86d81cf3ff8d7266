#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

/// The photo in @p bytes decoded straight at @p size (device pixels), cropped around its centre to fill it, its
/// corners rounded by @p roundness times the shorter side (0: square corners). The decoder scales while it reads
/// where the format allows (JPEG, PNG), so a large photo never lies whole in memory. Without a valid size the photo
/// comes at most 1024 pixels on its longer side. A null image when the bytes are no readable image.
QImage decodePhoto(const QByteArray &bytes, QSize size, double roundness);

/// What stands in for a photo that is no readable image: a neutral tile of @p size with a faint picture sign, its
/// corners rounded like a photo's.
QImage photoPlaceholder(QSize size, double roundness);
