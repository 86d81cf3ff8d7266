#pragma once

#include "core/state.h"

/// @brief Puts records straight into a state's lists, for tests of what shows them. Each change ends with
/// notify(), as the state's own operations end with one notification.
class StateRecords
{
public:
    explicit StateRecords(KivoState &state)
        : m_state(state)
    {
    }

    QList<BusinessListing> &businesses() { return m_state.m_businesses; }
    QList<ListedVehicle> &vehicles() { return m_state.m_vehicles; }
    QList<ShopItem> &shopItems() { return m_state.m_shopItems; }
    QList<ChatMessage> &messages() { return m_state.m_messages; }
    std::optional<RidePartner> &ridePartner() { return m_state.m_ridePartner; }
    // Nothing in the app makes a driver profile; its rules are tested through this.
    std::optional<DriverProfile> &driverProfile() { return m_state.m_driverProfile; }
    void notify() { Q_EMIT m_state.changed(); }

private:
    KivoState &m_state;
};
