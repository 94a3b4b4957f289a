#pragma once
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace eng {

// The key-value store: typed get-with-default and set for int, bool and string, on SQLite (one
// table, one row per key, WAL). Every set is its own committed transaction, so nothing is lost
// when the process dies right after it returns. A damaged or unreadable file is renamed aside
// with a log line and a fresh store is started. Opens "UserDefault.sqlite" in the writable
// folder on first use unless open() named another file.
class UserDefault {
public:
    static UserDefault* getInstance();
    static void destroyInstance();

    // Opens (or creates) the store at path; closes any store already open. A damaged file is moved
    // aside and a fresh store started there (true). False when no store can be made at path: the
    // values then live in memory until the program ends.
    bool open(const std::string& path);
    void close();
    const std::string& getPath() const { return m_path; }

    int getIntegerForKey(const char* key, int defaultValue = 0);
    bool getBoolForKey(const char* key, bool defaultValue);
    // Absent reads as false.
    bool getBoolForKey(const char* key);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");
    void setIntegerForKey(const char* key, int value);
    void setBoolForKey(const char* key, bool value);
    void setStringForKey(const char* key, const std::string& value);

    // Every key with its stored type ("int", "bool", "string") and value as text, sorted by key.
    struct Entry {
        std::string key, type, value;
    };
    std::vector<Entry> entries();
    void removeKey(const char* key);
    // Removes every key.
    void reset();

    ~UserDefault();

private:
    UserDefault() = default;
    bool ensureOpen();
    // The stored type and text of key; false when absent.
    bool readValue(const char* key, std::string& type, std::string& value);
    void writeValue(const char* key, const char* type, const std::string& value);
    sqlite3* m_db = nullptr;
    std::string m_path;
};

} // namespace eng
