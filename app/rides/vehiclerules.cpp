// Vehicle kinds and the documents a partner needs for each.

#include "cambodiarules.h"

using namespace Qt::Literals::StringLiterals;

// Lowercases, then drops white space, '_' and '-': "Tuk-Tuk" and "tuk_tuk" both become "tuktuk".
QString CambodiaRules::normKind(const QString &text)
{
    // Any white space counts, the no-break space included, so "tuk\u00A0tuk" is a tuk-tuk like "tuk tuk".
    const QString lower = text.toLower();
    QString kind;
    kind.reserve(lower.size());
    for (const QChar c : lower) {
        if (!c.isSpace() && c != u'_' && c != u'-')
            kind.append(c);
    }
    return kind;
}

bool CambodiaRules::isBicycle(const QString &kind)
{
    const QString k = normKind(kind);
    return k == u"bicycle" || k == u"bike" || k == u"cycle";
}

bool CambodiaRules::isMotorcycle(const QString &kind)
{
    const QString k = normKind(kind);
    return k == u"motorcycle" || k == u"motorbike" || k == u"moto";
}

bool CambodiaRules::isTricycle(const QString &kind)
{
    const QString k = normKind(kind);
    return k == u"tuktuk" || k == u"tuk" || k == u"remorque" || k == u"tricycle";
}

bool CambodiaRules::isMotorcycleWithTrailer(const QString &kind)
{
    const QString k = normKind(kind);
    // Substring test: "Motorcycle with trailer" normalises to "motorcyclewithtrailer" and matches,
    // while isMotorcycle, being exact, does not.
    return (k.contains(u"motorcycle") && k.contains(u"trailer")) || k == u"motortrailer";
}

bool CambodiaRules::needsMotorFile(const QString &kind)
{
    return !isBicycle(kind);
}

bool CambodiaRules::needsInspection(const QString &kind)
{
    // Inspection applies to every kind outside the bicycle, motorcycle and motorcycle-with-trailer
    // groups; a tuk-tuk needs it, a moto does not.
    return !isBicycle(kind) && !isMotorcycle(kind) && !isMotorcycleWithTrailer(kind);
}

bool CambodiaRules::needsDomesticCert(const QString &kind)
{
    // Example: "car" needs inspection and this certificate; "remorque" needs inspection only.
    return needsInspection(kind) && !isTricycle(kind);
}

bool CambodiaRules::refOk(const QString &text)
{
    // Characters, not UTF-16 units: a reference of three Khmer letters or emoji is still three.
    const QString trimmed = text.trimmed();
    qsizetype characters = 0;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        // A surrogate pair counts once, by its high half; more than three means at least four
        // characters, so "ABC" fails and "ABCD" passes.
        if (!trimmed.at(i).isLowSurrogate())
            ++characters;
    }
    return characters > 3;
}

bool CambodiaRules::documentsReady(const DriverProfile &profile)
{
    if (!profile.baseCheckA() || !profile.baseCheckB())
        return false;
    const QString &kind = profile.vehicleKind();
    // A bicycle needs only the two base checks.
    if (!needsMotorFile(kind))
        return true;
    // The plate goes through the same count, so a one-character plate such as the dash fails.
    if (!refOk(profile.motorRefA()) || !refOk(profile.plate()) || !refOk(profile.motorRefB())
        || !refOk(profile.motorRefC()) || !profile.motorCheck())
        return false;
    if (needsInspection(kind) && !refOk(profile.inspectionRef()))
        return false;
    if (needsDomesticCert(kind) && !refOk(profile.domesticCertRef()))
        return false;
    return true;
}
