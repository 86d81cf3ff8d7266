#pragma once

#include "core/records.h"

/// The app's price of a listed vehicle for renting or (@p forSale) buying: the regular vehicle whose id or English
/// name is its kind, ignoring case, or 6 to rent and 100 to buy when none is.
double listedVehiclePrice(const ListedVehicle &vehicle, bool forSale);
