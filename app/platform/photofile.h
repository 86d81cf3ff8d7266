#pragma once

#include "photopicker.h"

#include <QString>

/// Reads the photo file at @p path: its size is checked before anything is read, and the read stops one byte past
/// the limit should the file grow meanwhile. A path that is no plain file (a folder, a pipe, a device) is
/// unreadable, so a read never blocks or runs without end.
PhotoPicker::Pick readPhotoFile(const QString &path);
