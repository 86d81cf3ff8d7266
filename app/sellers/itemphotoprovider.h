#pragma once

#include "photostore.h"

#include <QQuickAsyncImageProvider>
#include <QThreadPool>

#include <memory>

class QQmlEngine;

/// @brief Serves "image://itemphoto/KEY/ROUNDNESS": the photo of KEY in the PhotoStore, decoded once at the size
/// the Image asks for (its sourceSize), cropped to fill, corners rounded by ROUNDNESS times its shorter side. The
/// decode runs on a pool of its own, so the window never waits for it; the toolkit's cache keeps the result for
/// every Image that shows the same photo at the same size. Bytes that are no readable image, or a key the store
/// does not hold, come as a neutral placeholder tile of the same size.
class ItemPhotoProvider final : public QQuickAsyncImageProvider
{
public:
    static constexpr const char *name = "itemphoto";

    ItemPhotoProvider();
    ~ItemPhotoProvider() override;

    /// Gives @p engine its provider and store.
    static void install(QQmlEngine &engine);
    /// The store of the provider installed in @p engine; null where none is.
    static PhotoStore *storeOf(const QQmlEngine *engine);

    PhotoStore &store() { return *m_store; }
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    std::shared_ptr<PhotoStore> m_store = std::make_shared<PhotoStore>();
    // Each decode holds its photo and its scaled picture; at most two at a time keep that bounded.
    QThreadPool m_pool;
};
