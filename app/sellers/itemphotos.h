#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQmlIntegration>

class KivoState;
class PhotoStore;
class QJSEngine;
class QQmlEngine;

/// @brief Where QML finds the photos of items: an image address for an item's photo, or for a photo by its key
/// (the add-item screen's draft). The bytes never pass through QML; the image provider reads them from the store.
class ItemPhotos : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    ItemPhotos(KivoState *state, PhotoStore *store, QObject *parent = nullptr);
    static ItemPhotos *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// The key of the photo of the item with @p itemId; empty when there is no such item.
    Q_INVOKABLE QString itemKey(const QString &itemId) const;
    /// The address of the photo of @p key with its corners rounded by @p roundness times the shorter side
    /// (8 / 72 for an 8-pixel radius on a 72-pixel square); empty for an empty key.
    Q_INVOKABLE QUrl source(const QString &key, double roundness) const;

private:
    QPointer<KivoState> m_state;
    PhotoStore *m_store;
};
