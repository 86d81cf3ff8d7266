#pragma once

#include "core/records.h"

#include <QList>

/// The partners who take rides when the user's own profile cannot: one for each regular vehicle, motorcycle first.
const QList<RidePartner> &demoPartners();
