/*
 * Holds the market's fixed configuration: cities, payment rails and vehicle offers, each in a
 * function-local static table built on first use. Lookups scan these tables linearly by id. City
 * returns an optional copy, while railById returns a reference and falls back to the first rail.
 * regularVehicles currently hands out the whole vehicle table.
 */
#include "marketconfig.h"

using namespace Qt::Literals::StringLiterals;

const QList<City> &MarketConfig::cities()
{
    // Each city gives an id, a Khmer name, an English name, latitude and longitude. The first
    // entry's coordinates equal defaultLat and defaultLng in geo.h. Kitchens' cityId values refer
    // to these ids.
    static const QList<City> table {
        { u"phnom_penh"_s, u"ភ្នំពេញ"_s, u"Phnom Penh"_s, 11.5564, 104.9282 },
        { u"siem_reap"_s, u"សៀមរាប"_s, u"Siem Reap"_s, 13.3633, 103.8564 },
        { u"banteay_meanchey"_s, u"បន្ទាយមានជ័យ"_s, u"Banteay Meanchey"_s, 13.753, 102.9896 },
        { u"battambang"_s, u"បាត់ដំបង"_s, u"Battambang"_s, 13.0957, 103.2022 },
        { u"kampong_cham"_s, u"កំពង់ចាម"_s, u"Kampong Cham"_s, 11.9934, 105.4635 },
        { u"kampong_chhnang"_s, u"កំពង់ឆ្នាំង"_s, u"Kampong Chhnang"_s, 12.25, 104.6667 },
        { u"kampong_speu"_s, u"កំពង់ស្ពឺ"_s, u"Kampong Speu"_s, 11.4536, 104.5208 },
        { u"kampong_thom"_s, u"កំពង់ធំ"_s, u"Kampong Thom"_s, 12.7111, 104.8887 },
        { u"kampot"_s, u"កំពត"_s, u"Kampot"_s, 10.6104, 104.1815 },
        { u"kandal"_s, u"កណ្ដាល"_s, u"Kandal"_s, 11.4833, 104.95 },
        { u"kep"_s, u"កែប"_s, u"Kep"_s, 10.4829, 104.3167 },
        { u"koh_kong"_s, u"កោះកុង"_s, u"Koh Kong"_s, 11.6153, 102.9839 },
        { u"kratie"_s, u"ក្រចេះ"_s, u"Kratie"_s, 12.4889, 106.0189 },
        { u"mondulkiri"_s, u"មណ្ឌលគិរី"_s, u"Mondulkiri"_s, 12.4558, 107.1881 },
        { u"oddar_meanchey"_s, u"ឧត្តរមានជ័យ"_s, u"Oddar Meanchey"_s, 14.1818, 103.517 },
        { u"pailin"_s, u"ប៉ៃលិន"_s, u"Pailin"_s, 12.8492, 102.6093 },
        { u"preah_sihanouk"_s, u"ព្រះសីហនុ"_s, u"Preah Sihanouk"_s, 10.6278, 103.5224 },
        { u"preah_vihear"_s, u"ព្រះវិហារ"_s, u"Preah Vihear"_s, 13.8073, 104.974 },
        { u"prey_veng"_s, u"ព្រៃវែង"_s, u"Prey Veng"_s, 11.4868, 105.3253 },
        { u"pursat"_s, u"ពោធិ៍សាត់"_s, u"Pursat"_s, 12.5388, 103.9192 },
        { u"ratanakiri"_s, u"រតនគិរី"_s, u"Ratanakiri"_s, 13.7394, 106.9873 },
        { u"stung_treng"_s, u"ស្ទឹងត្រែង"_s, u"Stung Treng"_s, 13.5259, 105.9683 },
        { u"svay_rieng"_s, u"ស្វាយរៀង"_s, u"Svay Rieng"_s, 11.0878, 105.7993 },
        { u"takeo"_s, u"តាកែវ"_s, u"Takeo"_s, 10.9908, 104.785 },
        { u"tboung_khmum"_s, u"ត្បូងឃ្មុំ"_s, u"Tboung Khmum"_s, 11.9833, 105.65 },
    };
    // Returned by reference, so the list is built once and shared.
    return table;
}

// Each rail gives an id, two display names, a RailKind, an optional handle and an optional bank
// name. In this table only the khqr rails set the last two; the cash and stripe rails leave both
// as nullopt.
const QList<PaymentRail> &MarketConfig::rails()
{
    // Bank rails carry the merchant handle at the bank's KHQR participant code.
    static const QList<PaymentRail> table {
        { u"aba"_s, u"ABA Pay"_s, u"ABA Pay"_s, RailKind::khqr, u"kivo.kh@abaa"_s, u"ABA Bank"_s },
        { u"bakong"_s, u"Bakong KHQR"_s, u"Bakong KHQR"_s, RailKind::khqr, u"kivo.kh@bakong"_s, u"Bakong"_s },
        { u"acleda"_s, u"ACLEDA"_s, u"ACLEDA"_s, RailKind::khqr, u"kivo.kh@aclb"_s, u"ACLEDA Bank"_s },
        { u"wingbank"_s, u"Wing Bank"_s, u"Wing Bank"_s, RailKind::khqr, u"kivo.kh@wing"_s, u"Wing Bank"_s },
        { u"cash"_s, u"សាច់ប្រាក់"_s, u"Cash"_s, RailKind::cash, std::nullopt, std::nullopt },
        { u"visa"_s, u"Visa"_s, u"Visa"_s, RailKind::stripe, std::nullopt, std::nullopt },
        { u"mastercard"_s, u"Mastercard"_s, u"Mastercard"_s, RailKind::stripe, std::nullopt, std::nullopt },
        { u"discover"_s, u"Discover"_s, u"Discover"_s, RailKind::stripe, std::nullopt, std::nullopt },
        { u"unionpay"_s, u"UnionPay"_s, u"UnionPay"_s, RailKind::stripe, std::nullopt, std::nullopt },
        { u"alipay"_s, u"Alipay"_s, u"Alipay"_s, RailKind::stripe, std::nullopt, std::nullopt },
    };
    return table;
}

const QList<VehicleOffer> &MarketConfig::vehicles()
{
    // Each offer gives an id, a Khmer and an English name, one required number and two optional
    // ones. Two entries leave both optional values unset, so readers must handle nullopt.
    static const QList<VehicleOffer> table {
        { u"motorcycle"_s, u"ម៉ូតូ"_s, u"Motorcycle"_s, 1.2, 8.0, 900.0 },
        { u"tuktuk"_s, u"ទូកទូក"_s, u"Tuktuk"_s, 1.8, 12.0, 2500.0 },
        { u"bicycle"_s, u"កង់"_s, u"Bicycle"_s, 0.8, 3.0, 80.0 },
        { u"remorque"_s, u"រម៉ក"_s, u"Remorque"_s, 1.8, std::nullopt, std::nullopt },
        { u"car"_s, u"ឡាន"_s, u"Car"_s, 2.5, 28.0, 12000.0 },
        { u"van6"_s, u"ឡាន ៦ នាក់"_s, u"6-person car"_s, 3.0, std::nullopt, std::nullopt },
    };
    return table;
}

// Returns a copy, or nullopt for an unknown id. The first match wins if ids repeat.
std::optional<City> MarketConfig::city(const QString &id)
{
    for (const City &city : cities()) {
        if (city.id() == id)
            return city;
    }
    return std::nullopt;
}

// Always returns a rail. An unknown or empty id silently gives the first entry, so callers cannot
// tell a miss from a match.
const PaymentRail &MarketConfig::railById(const QString &id)
{
    for (const PaymentRail &rail : rails()) {
        if (rail.id() == id)
            return rail;
    }
    // The table literal is never empty, so first() has an element to return.
    return rails().first();
}

// The same reference as vehicles(): every offer, in table order.
const QList<VehicleOffer> &MarketConfig::regularVehicles()
{
    return vehicles();
}
