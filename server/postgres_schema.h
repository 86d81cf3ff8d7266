#pragma once

namespace orvo::server {

class PostgresPool;

/// Creates the tables, or brings an older layout up to date, recording the layout's version in orvo_schema.
/// Servers starting at the same moment take turns through an advisory lock. Throws StoreError.
void migratePostgresSchema(PostgresPool& pool);

} // namespace orvo::server
