/*
 * Holds the schema as a list of numbered SQL steps and applies those a database lacks. migrate()
 * walks the whole list and gives each step its own transaction, in which it takes the migration
 * lock, reads the recorded version and runs the step only if that version is lower. The script and
 * the row in schema_version belong to the same transaction, so the recorded version and the tables
 * move together.
 */
#include "storage/Migrations.h"

#include <ctime>

namespace server {

const std::vector<Migration>& migrations() {
    // Versions must rise through the list: the last one counts as the newest, and a step at or
    // below the recorded version is skipped. A change to a step therefore does not reach a
    // database that already has it; a new step does. In step 1, accounts comes before the tables
    // that refer to it.
    static const std::vector<Migration> steps = {
        {1, R"(
CREATE TABLE accounts (
  id TEXT PRIMARY KEY,
  secret_hash TEXT NOT NULL,
  name TEXT NOT NULL,
  friend_code TEXT NOT NULL UNIQUE,
  created BIGINT NOT NULL
);
CREATE TABLE friends (
  owner TEXT NOT NULL REFERENCES accounts(id),
  friend TEXT NOT NULL REFERENCES accounts(id),
  since BIGINT NOT NULL,
  PRIMARY KEY (owner, friend)
);
CREATE TABLE friend_requests (
  from_id TEXT NOT NULL REFERENCES accounts(id),
  to_id TEXT NOT NULL REFERENCES accounts(id),
  created BIGINT NOT NULL,
  PRIMARY KEY (from_id, to_id)
);
CREATE INDEX friend_requests_to ON friend_requests (to_id);
CREATE TABLE messages (
  rid TEXT PRIMARY KEY,
  to_id TEXT NOT NULL REFERENCES accounts(id),
  from_id TEXT NOT NULL REFERENCES accounts(id),
  action TEXT NOT NULL,
  heart TEXT NOT NULL,
  created BIGINT NOT NULL
);
CREATE INDEX messages_to ON messages (to_id, created);
CREATE INDEX messages_from ON messages (from_id, created);
)"},
        {2, R"(
CREATE TABLE runs (
  id TEXT PRIMARY KEY,
  account TEXT NOT NULL REFERENCES accounts(id),
  board TEXT NOT NULL,
  won INTEGER NOT NULL,
  stars INTEGER NOT NULL,
  score BIGINT NOT NULL,
  seconds_left INTEGER NOT NULL,
  time_limit INTEGER NOT NULL,
  ranked INTEGER NOT NULL,
  digest TEXT NOT NULL,
  created BIGINT NOT NULL
);
CREATE INDEX runs_account ON runs (account, created);
CREATE TABLE best (
  board TEXT NOT NULL,
  account TEXT NOT NULL REFERENCES accounts(id),
  value BIGINT NOT NULL,
  stars INTEGER NOT NULL,
  seconds_left INTEGER NOT NULL,
  achieved BIGINT NOT NULL,
  PRIMARY KEY (board, account)
);
CREATE INDEX best_rank ON best (board, value DESC, seconds_left DESC, achieved, account);
CREATE TABLE daily_levels (
  day BIGINT PRIMARY KEY,
  recipe TEXT NOT NULL,
  map TEXT NOT NULL,
  seconds INTEGER NOT NULL,
  created BIGINT NOT NULL
);
)"},
    };
    return steps;
}

int migrate(SqlSession& session) {
    session.script("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, applied BIGINT NOT NULL)");
    auto current = [&session] {
        // MAX over an empty table is NULL, which COALESCE turns into 0, below step 1.
        SqlRows rows = session.query("SELECT COALESCE(MAX(version), 0) FROM schema_version");
        return rows.empty() ? 0 : std::stoi(rows[0][0]);
    };
    const int newest = migrations().back().version;
    for (const Migration& step : migrations()) {
        bool applied = inTransaction(session, [&] {
            session.lockForMigration();
            // Another server may have taken this step while this one waited for the lock.
            int at = current();
            if (at > newest) {
                throw StorageError("the database's schema (" + std::to_string(at) +
                                   ") is newer than this server's (" + std::to_string(newest) + ")");
            }
            // A database at 1 skips step 1, runs step 2 and ends at 2.
            if (at >= step.version) {
                return false;
            }
            session.script(step.sql);
            session.query("INSERT INTO schema_version (version, applied) VALUES (?, ?)",
                          {int64_t(step.version), int64_t(std::time(nullptr))});
            return true;
        });
        (void)applied;
    }
    return current();
}

} // namespace server
