/*
 * Reads a photo file and reports its bytes or why they could not be read, checking the size both
 * before and after the read.
 */
#include "photofile.h"

#include <QFile>
#include <QFileInfo>

PhotoPicker::Pick readPhotoFile(const QString &path)
{
    using Outcome = PhotoPicker::Outcome;
    const QFileInfo info(path);
    if (!info.isFile())
        return { Outcome::unreadable, {} };
    if (info.size() > PhotoPicker::maxBytes)
        return { Outcome::tooLarge, {} };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { Outcome::unreadable, {} };
    // Reading one byte more than maxBytes lets a file that grew after the size check still be
    // caught as too large.
    QByteArray bytes = file.read(PhotoPicker::maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return { Outcome::unreadable, {} };
    if (bytes.size() > PhotoPicker::maxBytes)
        return { Outcome::tooLarge, {} };
    return { Outcome::picked, bytes };
}
