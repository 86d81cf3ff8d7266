#pragma once

#include "core/statebound.h"
#include "kitchenlistmodel.h"
#include "market/catalog.h"

#include <QObject>
#include <QStringList>
#include <QtQmlIntegration>

#include <functional>

/// @brief Backs the home desk: owns its search text and its catalogue load, and gives the kitchens to list.
///
/// The catalogue is loaded once when the desk appears and again on retry(); the city, the radius and the search
/// text only filter what was loaded.
class DeskController : public StateBound<QObject>
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(LoadState loadState READ loadState NOTIFY loadStateChanged)
    Q_PROPERTY(KitchenListModel *kitchens READ kitchenModel CONSTANT)
    /// Loaded, but no kitchen passes the radius and the search.
    Q_PROPERTY(bool nothingMatches READ nothingMatches NOTIFY nothingMatchesChanged)
    Q_PROPERTY(QStringList cityNames READ cityNames NOTIFY citiesChanged)
    Q_PROPERTY(int cityIndex READ cityIndex NOTIFY citiesChanged)

public:
    enum class LoadState { Loading, Failed, Loaded };
    Q_ENUM(LoadState)

    /// Starts one catalogue load. Exactly one of @p loaded and @p failed is called later, or neither when
    /// @p context is gone by then.
    using Loader = std::function<void(
        QObject *context, std::function<void(const QList<Kitchen> &)> loaded, std::function<void()> failed)>;

    explicit DeskController(QObject *parent = nullptr);

    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    LoadState loadState() const { return m_loadState; }
    const QList<Kitchen> &kitchens() const { return m_shown.kitchens(); }
    KitchenListModel *kitchenModel() { return &m_shown; }
    bool nothingMatches() const { return m_nothingMatches; }
    QStringList cityNames() const;
    int cityIndex() const;

    /// Starts a new load; the loading state shows again and an earlier load still running is ignored.
    Q_INVOKABLE void retry();
    /// Delivers to the city at @p index of the city table.
    Q_INVOKABLE void chooseCity(int index);

    /// Replaces how the catalogue is loaded (tests reach the failure path with it). Takes effect at the next load.
    void setLoader(Loader loader);

Q_SIGNALS:
    void searchTextChanged();
    void loadStateChanged();
    void kitchensChanged();
    void nothingMatchesChanged();
    void citiesChanged();

private:
    void startLoad();
    void finishLoad(const QList<Kitchen> &kitchens);
    void failLoad();
    void setLoadState(LoadState state);
    void refresh() override;
    /// A desk that gets its state starts its first load.
    void stateAttached() override;

    Loader m_loader;
    QString m_searchText;
    LoadState m_loadState = LoadState::Loading;
    bool m_nothingMatches = false;
    quint64 m_loadNumber = 0;
    bool m_started = false;
    QList<Kitchen> m_loaded;
    KitchenListModel m_shown;
    QString m_languageCode;
    QString m_cityId;
};
