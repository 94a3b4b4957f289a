#pragma once
#include <string>
#include <vector>

#include "storage/SqlSession.h"

namespace server {

// One step of the schema: its number and the statements that take the schema from the step
// before to it. The same steps, in the same SQL, run on both databases.
struct Migration {
    int version;
    std::string sql;
};

// Every step, in order.
const std::vector<Migration>& migrations();

// Brings the database up to the newest step, one step a transaction, recording each in
// "schema_version"; servers that start together wait for each other. Returns the version the
// database is at. Throws StorageError; a database newer than this server is refused.
int migrate(SqlSession& session);

} // namespace server
