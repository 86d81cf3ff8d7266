/*
 * Keeps photo bytes under stable keys, guarded by one mutex. keyFor runs on the UI thread;
 * bytesFor runs on decode threads. Each hand-out first prunes entries that no one else references.
 */
#include "photostore.h"

using namespace Qt::Literals::StringLiterals;

QString PhotoStore::keyFor(const QByteArray &bytes)
{
    // Empty bytes get no key, so ItemPhotos::source yields no address for them.
    if (bytes.isEmpty())
        return QString();
    const QMutexLocker lock(&m_mutex);
    // Pruning first matters: freed bytes could leave their address to a new photo, which would
    // then match the old entry and get the old photo's key.
    dropUnusedLocked();
    // Copies of a photo share its data, so the data's address names the photo while the store holds a copy.
    if (const auto known = m_keys.constFind(bytes.constData()); known != m_keys.cend())
        return *known;
    // The counter only grows (p1, p2, …), so a key is never given to two photos.
    const QString key = u"p"_s + QString::number(++m_next);
    m_bytes.insert(key, bytes);
    m_keys.insert(bytes.constData(), key);
    return key;
}

std::optional<QByteArray> PhotoStore::bytesFor(const QString &key) const
{
    const QMutexLocker lock(&m_mutex);
    const auto found = m_bytes.constFind(key);
    if (found == m_bytes.cend())
        return std::nullopt;
    // The returned copy shares the data, which keeps the entry alive while a decode holds it.
    return *found;
}

void PhotoStore::dropUnused()
{
    const QMutexLocker lock(&m_mutex);
    dropUnusedLocked();
}

int PhotoStore::size() const
{
    const QMutexLocker lock(&m_mutex);
    return int(m_bytes.size());
}

void PhotoStore::dropUnusedLocked()
{
    for (auto it = m_bytes.begin(); it != m_bytes.end();) {
        // Detached means the store's copy is the last reference to these bytes.
        if (it->isDetached()) {
            m_keys.remove(it->constData());
            it = m_bytes.erase(it);
        } else {
            ++it;
        }
    }
}
