#include "itemphotoprovider.h"

#include "photodecode.h"

#include <QQmlEngine>
#include <QRunnable>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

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
        if (m_bytes && !m_cancelled)
            m_image = decodePhoto(*m_bytes, m_size, m_roundness);
        m_bytes.reset();
        Q_EMIT finished();
    }

    void cancel() override { m_cancelled = true; }
    QString errorString() const override { return m_image.isNull() ? u"not a readable image"_s : QString(); }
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
    m_pool.setMaxThreadCount(2);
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
