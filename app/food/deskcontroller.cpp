/*
 * Drives the home desk's kitchen list. A catalogue load fills m_loaded, and refresh filters it
 * through deskKitchens, using the state and the search text, into the KitchenListModel. Signals
 * fire only for what actually moved. Loads are numbered, so a result from an older load, or one
 * arriving after the controller is destroyed, is dropped. The first load starts when a state is
 * first attached and later ones only on retry; city, radius, language and search changes just
 * re-filter.
 */
#include "deskcontroller.h"

#include "core/state.h"
#include "deskfilter.h"
#include "market/marketconfig.h"

#include <algorithm>

namespace {
// Lists match when their kitchen ids come in the same order; other fields are ignored, so the
// model is re-shown only when the id sequence differs.
bool sameKitchens(const QList<Kitchen> &a, const QList<Kitchen> &b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const Kitchen &x, const Kitchen &y) { return x.id() == y.id(); });
}
} // namespace

DeskController::DeskController(QObject *parent)
    : StateBound(parent)
{
}

void DeskController::setSearchText(const QString &text)
{
    // Equal text returns early, avoiding a signal and a re-filter.
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    refresh();
}

QStringList DeskController::cityNames() const
{
    // Without a state the names are given in English.
    const bool km = m_state && m_state->isKhmer();
    QStringList names;
    for (const City &city : MarketConfig::cities())
        names.append(km ? city.nameKm() : city.nameEn());
    return names;
}

int DeskController::cityIndex() const
{
    if (!m_state)
        return 0;
    const QList<City> &cities = MarketConfig::cities();
    const auto found = std::find_if(
        cities.begin(), cities.end(), [this](const City &city) { return city.id() == m_state->cityId(); });
    // No state, or a city id missing from the table, gives index 0.
    return found == cities.end() ? 0 : int(found - cities.begin());
}

void DeskController::retry()
{
    startLoad();
}

void DeskController::chooseCity(int index)
{
    const QList<City> &cities = MarketConfig::cities();
    // An index outside the table is ignored.
    if (m_state && index >= 0 && index < cities.size())
        m_state->deliverToCity(cities.at(index).id());
}

void DeskController::stateAttached()
{
    if (!m_state)
        return;
    refresh();
    // m_started stops a later setState from starting another load; only retry reloads.
    if (!m_started)
        startLoad();
}

void DeskController::setLoader(Loader loader)
{
    m_loader = std::move(loader);
}

void DeskController::startLoad()
{
    if (!m_state)
        return;
    m_started = true;
    // Each load takes a new number. If retry starts load 2 while load 1 runs, load 1's callbacks
    // then see m_loadNumber 2 and do nothing.
    const quint64 number = ++m_loadNumber;
    setLoadState(LoadState::Loading);
    refresh();

    // Only the newest load of a desk that is still open may land.
    QPointer<DeskController> self(this);
    auto loaded = [self, number](const QList<Kitchen> &kitchens) {
        if (self && self->m_loadNumber == number)
            self->finishLoad(kitchens);
    };
    auto failed = [self, number] {
        if (self && self->m_loadNumber == number)
            self->failLoad();
    };
    if (m_loader) {
        m_loader(this, std::move(loaded), std::move(failed));
    } else {
        // The default path passes Catalog::load no failure callback, so Failed is reached only
        // through a loader set by setLoader.
        Catalog::load(*m_state->platform().scheduler, this, std::move(loaded));
    }
}

void DeskController::finishLoad(const QList<Kitchen> &kitchens)
{
    m_loaded = kitchens;
    setLoadState(LoadState::Loaded);
    refresh();
}

void DeskController::failLoad()
{
    // A failure drops earlier kitchens, so the list empties.
    m_loaded.clear();
    setLoadState(LoadState::Failed);
    refresh();
}

void DeskController::setLoadState(LoadState state)
{
    if (state == m_loadState)
        return;
    m_loadState = state;
    Q_EMIT loadStateChanged();
}

void DeskController::refresh()
{
    if (!m_state)
        return;
    // Remembering the last language and city makes citiesChanged fire only when the names or the
    // selected index can differ.
    if (m_languageCode != m_state->languageCode() || m_cityId != m_state->cityId()) {
        m_languageCode = m_state->languageCode();
        m_cityId = m_state->cityId();
        Q_EMIT citiesChanged();
    }
    QList<Kitchen> next;
    // While Loading or Failed, next stays empty and the shown list clears.
    if (m_loadState == LoadState::Loaded)
        next = deskKitchens(m_loaded, *m_state, m_searchText);
    if (!sameKitchens(next, kitchens())) {
        m_shown.show(next);
        Q_EMIT kitchensChanged();
    }
    // Kept apart from the list: a load that lands on an empty list changes this without changing the list.
    const bool nothing = m_loadState == LoadState::Loaded && next.isEmpty();
    if (nothing != m_nothingMatches) {
        m_nothingMatches = nothing;
        Q_EMIT nothingMatchesChanged();
    }
}
