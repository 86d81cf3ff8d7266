#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

/// @brief Lets the user choose one image file and reads its bytes.
class PhotoPicker
{
public:
    struct Photo
    {
        QString fileName;
        QByteArray bytes;
    };
    /// None when the user cancelled or the file could not be read.
    using Done = std::function<void(std::optional<Photo> photo)>;

    virtual ~PhotoPicker() = default;
    virtual void pick(QObject *context, Done done) = 0;
};
