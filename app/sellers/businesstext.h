#pragma once

#include "core/records.h"

#include <QString>

/// «pharmacy · phnom_penh»: a business's kind and its city id as stored, as its shop page and the account screen
/// show it.
QString businessKindLine(const BusinessListing &business);
