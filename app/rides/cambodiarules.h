#pragma once

#include "core/records.h"

#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

/// @brief The market's rules, static and pure: vehicle kinds and their documents, partner matching, the trip-share
/// text, the seller check and the Khmer rule for item text.
///
/// This header is the index of the rules; each is defined in the unit of its area (rides/, sellers/).
class CambodiaRules
{
public:
    CambodiaRules() = delete;

    // Vehicle kinds, documents and partner matching.
    static QString normKind(const QString &text);
    static bool isBicycle(const QString &kind);
    static bool isMotorcycle(const QString &kind);
    static bool isTricycle(const QString &kind);
    static bool isMotorcycleWithTrailer(const QString &kind);
    static bool needsMotorFile(const QString &kind);
    static bool needsInspection(const QString &kind);
    static bool needsDomesticCert(const QString &kind);
    static bool refOk(const QString &text);
    static bool documentsReady(const DriverProfile &profile);
    static std::optional<RidePartner> match(
        const std::optional<DriverProfile> &profile, const QSet<QString> &suspended, const QString &kind);

    // Trip sharing. The time has microseconds so that a clock finer than the app's (milliseconds) shows them too.
    static QString shareText(std::chrono::sys_time<std::chrono::microseconds> time, const QString &recipient,
        const QString &city, std::optional<double> lat, std::optional<double> lng,
        const std::optional<RidePartner> &partner);

    // Sellers.
    static std::optional<QString> checkSeller(
        const QString &idNumber, const QString &sellerName, const QString &sellerPhone);
    static std::optional<QString> checkItemText(const QString &text);
    static bool containsKhmer(const QString &text);
};
