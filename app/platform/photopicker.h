#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

/// @brief Lets the user choose one image file (jpg, jpeg, png or webp) and reads its bytes.
class PhotoPicker
{
public:
    /// Photos are held whole for the session: a larger file is refused before any of it is read.
    static constexpr qint64 maxBytes = 20 * 1024 * 1024;

    enum class Outcome {
        picked, ///< the file's bytes, as read (possibly none, for an empty file)
        cancelled, ///< the user closed the chooser without a file
        tooLarge, ///< the file is larger than maxBytes
        unreadable, ///< the file vanished, is no plain file, or could not be read
    };
    struct Pick
    {
        Outcome outcome = Outcome::cancelled;
        QByteArray bytes;
    };
    using Done = std::function<void(const Pick &pick)>;

    virtual ~PhotoPicker() = default;
    /// Opens the chooser; @p done runs once, on the UI thread, unless @p context is gone by then.
    virtual void pick(QObject *context, Done done) = 0;
};
