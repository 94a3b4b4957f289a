#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "GameInput.h"
#include "Options.h"

namespace host {

// What a recording starts from; written at its head so that a replay starts from the same place.
struct RecordingStart {
    std::string commandLine;
    long seed = 0;
    FrameSize frame;
    std::optional<LevelChoice> level;
    // The map file played outside the worlds (--map), which a replay must be given again.
    std::string mapPath;
    std::optional<int> mapSeconds;
    // The store's contents before launch.
    struct StoreValue {
        std::string key, type, value;
    };
    std::vector<StoreValue> store;
};

// Writes a session as a driver script while it is played: a header, the set-up lines (seed,
// frame, level, the store's starting contents), then every input as driver commands separated by
// "frames N". Input that arrives between two simulation steps belongs to the step after it; when
// several inputs share a step, all but the last are written "queue ..." so that the replay hands
// them to the game in the same frame. Lines are flushed as they are written, so a session that
// crashes still leaves a file that replays up to the crash. Every write is checked: once one
// fails (a full disk), the recording stops with one log line and the session goes on.
class Recorder : public InputObserver {
public:
    // A recording stops (with one log line; the session goes on) before it grows past this: many
    // hours of play, and a peer that sends megabyte messages cannot fill the disk with it. It stays
    // under the most a script may have (MAX_SCRIPT_BYTES), so that it replays.
    static constexpr size_t MAX_BYTES = 60 << 20;

    Recorder() = default;
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Creates the file and writes the head through to it. False, with the reason, when it cannot
    // be written; a file it created is then removed.
    bool open(const std::string& path, const RecordingStart& start, std::string& error);
    // One simulation step (a driver frame) has run.
    void stepDone();
    // Writes what is still pending and closes the file. Safe to call twice.
    void close();

    void touch(eng::TouchPhase phase, const eng::Vec2& location) override;
    void keyReleased(int keyCode) override;
    void background() override;
    void foreground() override;
    void bridgeIncoming(const std::string& json) override;
    void boardSet(const std::vector<std::string>& rowsTopFirst) override;
    void storeSet(const std::string& key, const std::string& type, const std::string& value) override;
    void storeReset() override;
    void tilesSeeded(long seed) override;

    // The driver line that sets a store value ("store set KEY TYPE VALUE", strings as JSON), or
    // "" when the key cannot be written on one line.
    static std::string storeLine(const std::string& key, const std::string& type, const std::string& value);

private:
    struct Pending {
        std::string line;
        // Written plainly, the command lets one frame pass after it; such a line can be queued.
        bool takesFrame = false;
    };
    void add(std::string line, bool takesFrame);
    void writeLine(const std::string& line);
    void writeIdleFrames();
    // Hands what is buffered to the file; false once the recording has failed.
    bool flush();
    // A write failed: the file is closed and nothing more is recorded.
    void fail();

    std::FILE* m_file = nullptr;
    std::string m_path;
    // Bytes written so far.
    size_t m_bytes = 0;
    std::string m_failure;
    // The head was written: a later failure is logged rather than returned.
    bool m_opened = false;
    std::vector<Pending> m_pending;
    long m_idleSteps = 0;
};

} // namespace host
