#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

/// @brief The photos that image requests may name, each by a key of its own. Keys are handed out on the UI thread;
/// the image loader reads the bytes on its threads.
///
/// A key stands for one photo's bytes as long as the store holds them, so a cached decode is never shown for
/// another photo (item ids start again after sign-out; keys do not). A photo nobody else holds any more (its item
/// gone at sign-out, a draft dropped) leaves the store at the next hand-out or clean-up.
class PhotoStore
{
public:
    /// The key of @p bytes: the same key for the same bytes while they are held; empty for no bytes.
    QString keyFor(const QByteArray &bytes);
    /// The bytes of @p key; none for a key the store does not hold.
    std::optional<QByteArray> bytesFor(const QString &key) const;
    /// Lets go of the photos that only the store still holds.
    void dropUnused();
    int size() const;

private:
    void dropUnusedLocked();

    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_bytes;
    QHash<const char *, QString> m_keys;
    quint64 m_next = 0;
};
