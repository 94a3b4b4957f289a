#pragma once
// Store files as another program sees them: SQL run on a file from outside the game, a second
// connection that holds a store's write lock, and a store of three worlds of play.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

namespace storefiles {

// Runs SQL on the file at path (created when missing) as another program would.
inline void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The same store schema the game makes.
inline constexpr const char* GAME_SCHEMA =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL)";

// Makes a store at path of three worlds won with three stars, a best score of 900 + level each
// (180 keys), and returns its bytes.
inline std::string threeWorldsStore(const std::string& path) {
    std::string sql = std::string("PRAGMA journal_mode=WAL; ") + GAME_SCHEMA + "; BEGIN;";
    for (int world = 1; world <= 3; ++world) {
        for (int level = 1; level <= 30; ++level) {
            std::string suffix = std::to_string(world) + "-" + std::to_string(level);
            sql += "INSERT INTO kv VALUES('score" + suffix + "', 'int', '3');";
            sql += "INSERT INTO kv VALUES('bestscore" + suffix + "', 'int', '" + std::to_string(900 + level) +
                   "');";
        }
    }
    runSql(path, sql + "COMMIT;");
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the text of key sits in such a store: in its table row (followed by the row's type) or
// in the key index (followed by a row id); npos when it is not there.
inline size_t keyInStore(const std::string& bytes, const std::string& key, bool inTable) {
    for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
        bool wholeKey = at == 0 || !std::isalnum(static_cast<unsigned char>(bytes[at - 1]));
        if (wholeKey && (bytes.compare(at + key.size(), 3, "int") == 0) == inTable) {
            return at;
        }
    }
    return std::string::npos;
}

// A second connection that holds the store's write lock until released or destroyed.
class WriteLock {
public:
    explicit WriteLock(const std::string& path) {
        sqlite3_open(path.c_str(), &m_db);
        m_held = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() { release(); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool held() const { return m_held; }
    void release() {
        if (m_db) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
            m_db = nullptr;
        }
        m_held = false;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

} // namespace storefiles
