#pragma once

#include "server_clock.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace orvo::server {

class PgLease;

/// @brief A table of short-lived rows (phone codes, pending sign-ins) bounded in total and per address block, the
/// PostgreSQL twin of ExpiringEntries. Names are constants of this program, never input.
struct PgExpiringTable {
    std::string_view table;
    std::string_view key; // the primary key column
    std::string_view order; // column numbered from `sequence` as rows are made
    std::string_view sequence;
};

/// Deletes at most two expired rows, oldest first: once per request, that keeps pace with the insertions.
void dropExpiredRows(PgLease& lease, const PgExpiringTable& table, TimePoint now);

/// Inside a transaction: serialises the block across servers, deletes its oldest rows until one more fits, and
/// returns the order number for the new row.
long long makeRoomInBlock(PgLease& lease, const PgExpiringTable& table, const std::string& block, std::size_t perBlock);

/// Deletes the rows made `capacity` or more rows before `newest`: at most `capacity` rows stay, the oldest go.
void evictBeyondCapacity(PgLease& lease, const PgExpiringTable& table, long long newest, std::size_t capacity);

} // namespace orvo::server
