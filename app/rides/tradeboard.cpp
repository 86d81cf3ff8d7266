/*
 * Keeps the rental board's rent-or-sale tab and gives QML static price and key helpers for each
 * card, the keys led by the tab's word.
 */
#include "tradeboard.h"

#include "fares.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QString tabWord(bool forSale)
{
    return forSale ? u"sale"_s : u"rent"_s;
}
} // namespace

TradeBoardController::TradeBoardController(QObject *parent)
    : QObject(parent)
{
}

void TradeBoardController::setForSale(bool forSale)
{
    // Setting the same tab again emits nothing.
    if (forSale == m_forSale)
        return;
    m_forSale = forSale;
    Q_EMIT forSaleChanged();
}

double TradeBoardController::regularPrice(const VehicleOffer &offer, bool forSale)
{
    return forSale ? offer.salePriceOrDefault() : offer.rentPriceOrDefault();
}

QString TradeBoardController::regularKey(const QString &offerId, bool forSale)
{
    // The tab word comes first, so the two keys of one offer differ only by tab.
    return tabWord(forSale) + u':' + offerId;
}

double TradeBoardController::listedPrice(const ListedVehicle &vehicle, bool forSale)
{
    return listedVehiclePrice(vehicle, forSale);
}

QString TradeBoardController::listedKey(const QString &vehicleId, bool forSale)
{
    return tabWord(forSale) + u":listed:"_s + vehicleId;
}
