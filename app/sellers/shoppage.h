#pragma once

#include "core/statebound.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

/// @brief Backs a business's shop page: whether the business is known, its lines, and the page's actions on its
/// items and on the business. The items themselves come from a ShopItemListModel.
class ShopPage : public StateBound<QObject>
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString businessId READ businessId WRITE setBusinessId NOTIFY businessIdChanged)
    /// The state lists a business with this id (it may be gone after sign-out).
    Q_PROPERTY(bool known READ known NOTIFY pageChanged)
    Q_PROPERTY(QString name READ name NOTIFY pageChanged)
    /// «pharmacy · phnom_penh»: the kind and the city id as stored.
    Q_PROPERTY(QString kindLine READ kindLine NOTIFY pageChanged)
    /// «Dara · 012 345 678»; empty when the business has no seller name.
    Q_PROPERTY(QString sellerLine READ sellerLine NOTIFY pageChanged)

public:
    explicit ShopPage(QObject *parent = nullptr);

    const QString &businessId() const { return m_businessId; }
    void setBusinessId(const QString &id);
    bool known() const { return m_page.known; }
    const QString &name() const { return m_page.name; }
    const QString &kindLine() const { return m_page.kindLine; }
    const QString &sellerLine() const { return m_page.sellerLine; }

    /// Makes the live item @p itemId the order to pay (a goods booking); false when it is not on the page.
    Q_INVOKABLE bool order(const QString &itemId);
    Q_INVOKABLE void takeDown(const QString &itemId);
    /// Files a complaint about the business, with the text typed.
    Q_INVOKABLE void complain(const QString &text);

Q_SIGNALS:
    void businessIdChanged();
    void pageChanged();

private:
    void refresh() override;

    struct Page
    {
        bool known = false;
        QString name;
        QString kindLine;
        QString sellerLine;
        bool operator==(const Page &) const = default;
    };

    QString m_businessId;
    Page m_page;
};
