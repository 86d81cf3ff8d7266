/*
 * Joins the kind and city id with a spaced middle dot, untranslated.
 */
#include "businesstext.h"

using namespace Qt::Literals::StringLiterals;

QString businessKindLine(const BusinessListing &business)
{
    return business.kind() + u" · "_s + business.cityId();
}
