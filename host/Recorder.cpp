#include "Recorder.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "driver/KeyNames.h"
#include "engine/base/Log.h"

namespace host {
namespace {

// Nine significant digits bring a float back exactly.
std::string coordinate(float v) {
    // Enough for the longest result, such as -1.17549435e-38 with 15 characters. 0.1f is written
    // as 0.100000001.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

std::string jsonString(const std::string& s) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    // The length is passed along so that a zero byte inside the value does not cut it short. The
    // writer adds the quotes and escapes line breaks, which keeps the value on one line.
    writer.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
    return std::string(out.GetString(), out.GetSize());
}

// Tells whether a key can stand bare on a script line: not empty, no white space that would split
// it, and no first character that starts a comment or a quoted string.
bool isPlainWord(const std::string& s) {
    if (s.empty() || s.front() == '#' || s.front() == '"') {
        return false;
    }
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            return false;
        }
    }
    return true;
}

} // namespace

Recorder::~Recorder() {
    close();
}

bool Recorder::open(const std::string& path, const RecordingStart& start, std::string& error) {
    struct stat before {};
    const bool existed = lstat(path.c_str(), &before) == 0;
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    m_path = path;
    writeLine("# match3 " MATCH3_VERSION " recording; replay: match3 --replay FILE (in a window) or");
    writeLine("# match3 --headless --replay FILE");
    std::string commandLine = start.commandLine;
    for (char& c : commandLine) {
        c = (c == '\n' || c == '\r') ? ' ' : c;
    }
    writeLine("# command line: match3" + commandLine);
    if (!start.mapPath.empty()) {
        // The script has no line for it: the map file comes from the replay's command line.
        std::string map = " --map " + start.mapPath;
        for (char& c : map) {
            c = (c == '\n' || c == '\r') ? ' ' : c;
        }
        if (start.mapSeconds) {
            map += " --time " + std::to_string(*start.mapSeconds);
        }
        writeLine("# a map file was played: replay with match3" + map +
                  " --replay FILE (or --headless --replay FILE)");
    }
    writeLine("# seed " + std::to_string(start.seed) + ", frame " + std::to_string(start.frame.width) + "x" +
              std::to_string(start.frame.height));
    writeLine("seed " + std::to_string(start.seed));
    writeLine("frame " + std::to_string(start.frame.width) + "x" + std::to_string(start.frame.height));
    // The answers of the app layer are part of the recording; nothing answers the replay again.
    writeLine("app-layer none");
    if (start.level) {
        writeLine("level " + std::to_string(start.level->world) + "-" + std::to_string(start.level->level));
    }
    writeLine("# the store at the start");
    writeLine("store reset");
    for (const RecordingStart::StoreValue& v : start.store) {
        std::string line = storeLine(v.key, v.type, v.value);
        if (line.empty()) {
            writeLine("# key " + jsonString(v.key) + " cannot be written on a script line; left out");
        } else {
            writeLine(line);
        }
    }
    writeLine("# the session");
    // The head goes out at once, so that a disk that is full or a device that takes nothing is
    // found before the game starts.
    if (!flush()) {
        error = "cannot write the recording " + path + ": " + m_failure;
        // A recording that never started leaves nothing behind (a device or FIFO that was there
        // stays).
        struct stat made {};
        if (!existed && lstat(path.c_str(), &made) == 0 && S_ISREG(made.st_mode)) {
            std::remove(path.c_str());
        }
        return false;
    }
    m_opened = true;
    return true;
}

std::string Recorder::storeLine(const std::string& key, const std::string& type, const std::string& value) {
    if (!isPlainWord(key)) {
        return "";
    }
    return "store set " + key + " " + type + " " + (type == "string" ? jsonString(value) : value);
}

void Recorder::add(std::string line, bool takesFrame) {
    // Once the recording has stopped, nothing more is kept for it.
    if (m_file) {
        m_pending.push_back({std::move(line), takesFrame});
    }
}

void Recorder::writeLine(const std::string& line) {
    if (!m_file) {
        return;
    }
    // Room is left for the line that says where the recording stops.
    static const std::string STOPPED = "# the recording stops here: it reached its size limit";
    if (m_bytes + line.size() + 1 > MAX_BYTES - STOPPED.size() - 1) {
        std::fputs((STOPPED + "\n").c_str(), m_file);
        const bool written = std::fflush(m_file) == 0;
        std::fclose(m_file);
        m_file = nullptr;
        eng::warn("record: the recording %s reached %zu MiB%s; the rest of the session is not recorded",
                  m_path.c_str(), MAX_BYTES >> 20, written ? "" : " (its last line is lost)");
        return;
    }
    if (std::fputs(line.c_str(), m_file) < 0 || std::fputc('\n', m_file) == EOF) {
        fail();
        return;
    }
    m_bytes += line.size() + 1;
}

bool Recorder::flush() {
    if (m_file && std::fflush(m_file) != 0) {
        fail();
    }
    return m_file != nullptr;
}

void Recorder::fail() {
    m_failure = std::strerror(errno);
    std::fclose(m_file);
    m_file = nullptr;
    if (m_opened) {
        eng::warn("record: cannot write the recording %s (%s); the session is no longer recorded",
                  m_path.c_str(), m_failure.c_str());
    }
}

// Has to run before any input line is written, or the input would be replayed too early.
void Recorder::writeIdleFrames() {
    if (m_idleSteps > 0) {
        writeLine("frames " + std::to_string(m_idleSteps));
        m_idleSteps = 0;
    }
}

void Recorder::stepDone() {
    if (m_pending.empty()) {
        ++m_idleSteps;
        return;
    }
    // The steps counted so far ran before this input: three empty steps and then a key give
    // "frames 3" followed by the key's line.
    writeIdleFrames();
    // The last input before the step may carry the step itself; the others wait in the queue.
    bool lastTakesStep = m_pending.back().takesFrame;
    // A "down" and an "up" in one step become "queue down ..." and a plain "up ...", which lets
    // the frame pass. The size is read afresh each round because a failed write empties m_pending.
    for (size_t i = 0; i < m_pending.size(); ++i) {
        bool plain = !m_pending[i].takesFrame || (lastTakesStep && i + 1 == m_pending.size());
        writeLine(plain ? m_pending[i].line : "queue " + m_pending[i].line);
    }
    m_pending.clear();
    // If the last line takes no frame, as with "background", the step just run is still owed and
    // becomes the first of the next "frames" count.
    m_idleSteps = lastTakesStep ? 0 : 1;
    flush();
}

void Recorder::close() {
    if (!m_file) {
        return;
    }
    writeIdleFrames();
    // Input after the last step: queued, so the replay runs no frame the session did not.
    for (const Pending& p : m_pending) {
        writeLine(p.takesFrame ? "queue " + p.line : p.line);
    }
    m_pending.clear();
    writeLine("# end of the session");
    // On failure fail() has already closed the file and logged the reason.
    if (!flush()) {
        return;
    }
    if (std::fclose(m_file) != 0) {
        m_file = nullptr;
        eng::warn("record: cannot write the recording %s (%s); its end is lost", m_path.c_str(),
                  std::strerror(errno));
    }
    // The stream is gone after fclose whether or not it succeeded, so the pointer is dropped
    // either way.
    m_file = nullptr;
}

void Recorder::touch(eng::TouchPhase phase, const eng::Vec2& location) {
    // Any phase other than Began and Moved is written as "up".
    const char* verb = phase == eng::TouchPhase::Began   ? "down"
                       : phase == eng::TouchPhase::Moved ? "move"
                                                         : "up";
    add(std::string(verb) + " " + coordinate(location.x) + " " + coordinate(location.y), true);
}

void Recorder::keyReleased(int keyCode) {
    add(driver::keyCommand(keyCode), true);
}

void Recorder::background() {
    add("background", false);
}

void Recorder::foreground() {
    add("foreground", false);
}

void Recorder::bridgeIncoming(const std::string& json) {
    // JSON allows no raw line break inside a string, and between tokens a blank does as well.
    std::string line = json;
    for (char& c : line) {
        c = (c == '\n' || c == '\r') ? ' ' : c;
    }
    add("bridge " + line, false);
}

void Recorder::boardSet(const std::vector<std::string>& rowsTopFirst) {
    std::string line = "set-board";
    // Rows are parted by blanks: "AB" and "CD" give "set-board AB CD".
    for (const std::string& row : rowsTopFirst) {
        line += " " + row;
    }
    add(line, false);
}

void Recorder::tilesSeeded(long seed) {
    add("reseed " + std::to_string(seed), false);
}

void Recorder::storeSet(const std::string& key, const std::string& type, const std::string& value) {
    std::string line = storeLine(key, type, value);
    if (!line.empty()) {
        add(line, false);
    }
}

void Recorder::storeReset() {
    add("store reset", false);
}

} // namespace host
