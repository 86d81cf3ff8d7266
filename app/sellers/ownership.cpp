// Which businesses are the user's own.

#include "core/state.h"

#include <algorithm>

bool KivoState::owns(const QString &businessId) const
{
    // Every listed business was opened by this user in this session.
    return std::any_of(m_businesses.cbegin(), m_businesses.cend(),
        [&businessId](const BusinessListing &business) { return business.id() == businessId; });
}
