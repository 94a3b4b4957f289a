#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace eng {

// The key-value store: typed get-with-default and set for int, bool and string, on SQLite (one
// table, one row per key, WAL). Every set is its own committed transaction, so nothing is lost
// when the process dies right after it returns. A set that cannot be written (the file locked by
// another process, a full disk, a read-only folder) is kept in memory: it reads back for the rest
// of the session and is written with the next set that succeeds. Opens "UserDefault.sqlite" in
// the writable folder on first use unless open() named another file. A file removed or replaced
// while the game runs is noticed at the next set and made again with everything the session holds.
class UserDefault {
public:
    static UserDefault* getInstance();
    // The store if one exists, without creating one (destructors and clean-up paths).
    static UserDefault* peekInstance();
    static void destroyInstance();

    // Opens (or creates) the store at path; closes any store already open. A damaged file, or one
    // whose kv is not the game's table, is moved aside and a fresh store started there with every
    // row that could still be read. A file that cannot be written is opened read-only: its values
    // read, new ones kept for the session (savingProblem() says why). False when nothing at path
    // can be read or made: the values then live in memory until the program ends.
    bool open(const std::string& path);
    // Opens the store at path for a session that saves nothing (a level map tried out while a game
    // plays on the same folder): its values read, every change lasts for the session only, and
    // nothing is said about saving. The file is never written, moved or created; a missing or
    // damaged one reads as an empty store.
    void openForReading(const std::string& path);
    // Writes what is still unsaved if it can, then closes the file.
    void close();
    const std::string& getPath() const { return m_path; }

    int getIntegerForKey(const char* key, int defaultValue = 0);
    bool getBoolForKey(const char* key, bool defaultValue);
    // Absent reads as false.
    bool getBoolForKey(const char* key);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");
    // Each set, remove and reset returns true when it reached the file (with whatever earlier ones
    // had to keep in memory); false when it is kept in memory only.
    bool setIntegerForKey(const char* key, int value);
    bool setBoolForKey(const char* key, bool value);
    bool setStringForKey(const char* key, const std::string& value);

    // Every key with its stored type ("int", "bool", "string") and value as text, sorted by key.
    struct Entry {
        std::string key, type, value;
    };
    std::vector<Entry> entries();
    bool removeKey(const char* key);
    // Removes every key.
    bool reset();

    // Why values set now do not reach the file ("database is locked", ...); empty while they do.
    const std::string& savingProblem() const { return m_savingProblem; }
    // Called, on the thread that uses the store, each time saving stops working: the file opened
    // read-only or not at all, or a write that failed after writes that worked.
    void setSavingProblemListener(std::function<void(const std::string& reason)> listener) {
        m_listener = std::move(listener);
    }
    // Called after the store was made again at its path because its file or folder went while the
    // game ran: what else the folder held (a lock, say) went with it.
    void setRemadeListener(std::function<void()> listener) { m_remadeListener = std::move(listener); }

    // Called after every change that was committed (a set, a removal, a reset), for every store
    // from now on: the browser copies the file to lasting storage then. Null stops it.
    static void setCommitListener(std::function<void()> listener);

    ~UserDefault();

private:
    struct Value {
        std::string type, value;
    };
    // Changes not yet in the file, by key: a value, or none for a removed key.
    using Unsaved = std::map<std::string, std::optional<Value>>;
    enum class Mode { Closed, Writable, ReadOnly, Memory };

    UserDefault() = default;
    bool ensureOpen();
    bool startFresh(bool foreign, const std::string& reason);
    void useMemory(const std::string& reason);
    // Writes go to the file now open at m_path, whose identity is kept to notice its removal.
    void useFile();
    // Whether the file at m_path is still the one open: one stat, made before each write.
    bool stillAtPath() const;
    // Makes the store again at m_path, with every key the session holds, after its file was
    // removed or another put in its place (that one is kept aside). False with the reason.
    bool remakeAtPath(std::string& reason);
    // The stored type and text of key; false when absent.
    bool readValue(const char* key, std::string& type, std::string& value);
    bool change(const char* key, std::optional<Value> value);
    // Writes every unsaved change in one transaction; false (and the changes kept) when it fails.
    bool writeUnsaved();
    // The transaction of writeUnsaved(); the error, or "" when it was committed.
    std::string commitUnsaved();
    void savingFailed(const std::string& reason);

    sqlite3* m_db = nullptr;
    Mode m_mode = Mode::Closed;
    std::string m_path;
    // The device and inode of the open file, when it is one.
    bool m_fileKnown = false;
    uint64_t m_fileDevice = 0;
    uint64_t m_fileInode = 0;
    Unsaved m_unsaved;
    // A reset not yet in the file: every key the file holds reads as absent.
    bool m_unsavedReset = false;
    std::string m_savingProblem;
    // Opened by openForReading: changes are meant for the session alone.
    bool m_sessionOnly = false;
    std::function<void(const std::string&)> m_listener;
    std::function<void()> m_remadeListener;
};

} // namespace eng
