/*
 * Gives QML image addresses for item photos. An item id maps to its photo's store key, and a key
 * plus a roundness becomes a URL that the image provider parses back. The singleton uses the store
 * of the provider installed in the same engine, and prunes that store on each state change.
 */
#include "itemphotos.h"

#include "core/kivoscope.h"
#include "core/state.h"
#include "itemphotoprovider.h"

#include <QJSEngine>
#include <QQmlEngine>

using namespace Qt::Literals::StringLiterals;

ItemPhotos::ItemPhotos(KivoState *state, PhotoStore *store, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_store(store)
{
    // Photos of items gone at sign-out leave the store with the next change.
    if (m_state && m_store)
        connect(m_state, &KivoState::changed, this, [this] { m_store->dropUnused(); });
}

ItemPhotos *ItemPhotos::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    PhotoStore *store = ItemPhotoProvider::storeOf(qmlEngine);
    // The provider has to be installed before QML first touches this singleton; without its store
    // no address could ever resolve.
    if (!store)
        qFatal("No item photo provider was installed in this QML engine (prepareEngine)");
    return new ItemPhotos(KivoScope::stateFor(qmlEngine), store);
}

QString ItemPhotos::itemKey(const QString &itemId) const
{
    if (!m_state)
        return QString();
    for (const ShopItem &item : m_state->shopItems()) {
        // keyFor also registers the bytes, so the provider can find them by this key.
        if (item.id() == itemId)
            return m_store->keyFor(item.photo());
    }
    return QString();
}

QUrl ItemPhotos::source(const QString &key, double roundness) const
{
    if (key.isEmpty())
        return QUrl();
    return QUrl(u"image://"_s + QString::fromLatin1(ItemPhotoProvider::name) + u'/' + key + u'/'
        + QString::number(roundness, 'f', 4));
}
