#include "itemphotoprovider.h"

#include "photodecode.h"

#include <QQmlEngine>
#include <QRunnable>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace {
class PhotoResponse final : public QQuickImageResponse, public QRunnable
{
public:
    PhotoResponse(std::optional<QByteArray> bytes, QSize size, double roundness)
        : m_bytes(std::move(bytes))
        , m_size(size)
        , m_roundness(roundness)
    {
        setAutoDelete(false);
    }

    void run() override
    {
        if (!m_cancelled) {
            if (m_bytes)
                m_image = decodePhoto(*m_bytes, m_size, m_roundness);
            // A failed request would show nothing and print a warning; the tile says "no picture" instead.
            if (m_image.isNull())
                m_image = photoPlaceholder(m_size, m_roundness);
        }
        m_bytes.reset();
        // Said on the response's own thread, never from this worker: whoever hears it may delete the response at
        // once, which must not happen while the worker is still inside the emission, and a listener that connects
        // just after the request must not miss it. A response deleted meanwhile drops the call.
        QMetaObject::invokeMethod(this, [this] { Q_EMIT finished(); }, Qt::QueuedConnection);
    }

    void cancel() override { m_cancelled = true; }
    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

private:
    std::optional<QByteArray> m_bytes;
    QSize m_size;
    double m_roundness;
    std::atomic_bool m_cancelled = false;
    QImage m_image;
};
} // namespace

ItemPhotoProvider::ItemPhotoProvider()
{
    // One core stays with the window (and its render thread) while a page full of photos decodes; Windows also
    // lets the window's threads go first.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 2));
    m_pool.setThreadPriority(QThread::LowPriority);
}

ItemPhotoProvider::~ItemPhotoProvider()
{
    m_pool.waitForDone();
}

void ItemPhotoProvider::install(QQmlEngine &engine)
{
    engine.addImageProvider(QString::fromLatin1(name), new ItemPhotoProvider);
}

PhotoStore *ItemPhotoProvider::storeOf(const QQmlEngine *engine)
{
    if (!engine)
        return nullptr;
    auto *provider = dynamic_cast<ItemPhotoProvider *>(engine->imageProvider(QString::fromLatin1(name)));
    return provider ? &provider->store() : nullptr;
}

QQuickImageResponse *ItemPhotoProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    const qsizetype slash = id.indexOf(u'/');
    const QString key = id.left(slash);
    const double roundness = slash < 0 ? 0 : id.mid(slash + 1).toDouble();
    auto *response = new PhotoResponse(m_store->bytesFor(key), requestedSize, roundness);
    m_pool.start(response);
    return response;
}
