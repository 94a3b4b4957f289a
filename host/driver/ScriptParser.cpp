/*
 * Turns script text into Command values, one line at a time, and stops at the first error with its
 * line number. ScriptReader cuts off a line, looks up its command word in a table and hands the
 * remaining words to that entry's argument reader, which fills the Command or returns an error
 * text. Only then come the checks on dialect and order, because an argument reader may still
 * change the command's kind. checkScript and parseScript both loop over this reader; the first
 * keeps just the error, the second the commands too.
 */
#include "driver/ScriptParser.h"

#include <rapidjson/document.h>

#include <cctype>
#include <functional>
#include <map>

#include "Options.h"
#include "TextParse.h"
#include "driver/KeyNames.h"

namespace host::driver {
namespace {

constexpr int MAX_FRAMES = 100'000'000;
constexpr double MAX_WAIT_SECONDS = 1'000'000;
constexpr int MAX_DRAG_STEPS = 10'000;
constexpr int BOARD_ROWS = 10;
constexpr int BOARD_COLUMNS = 8;

// A newline is not in the list because ScriptReader::read has already cut the text at newlines.
// '\r' counts as blank, so lines that end in "\r\n" read the same as those that end in "\n".
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Words of one line. A '#' at the start of a word begins a comment that runs to the end of the
// line; inside a word it is an ordinary character (paths may hold one).
class LineReader {
public:
    // The reader and the words it returns are views into the line, so the script text must outlive
    // them; what a Command keeps is copied into strings.
    explicit LineReader(std::string_view line) : m_rest(line) {}

    // Gives nothing at the end of the line or at a comment. The comment is not consumed, so
    // further calls give nothing too, while restVerbatim still sees it.
    std::optional<std::string_view> word() {
        skipSpace();
        if (m_rest.empty() || m_rest.front() == '#') {
            return std::nullopt;
        }
        size_t end = 0;
        while (end < m_rest.size() && !isSpace(m_rest[end])) {
            ++end;
        }
        std::string_view w = m_rest.substr(0, end);
        m_rest.remove_prefix(end);
        return w;
    }

    std::vector<std::string_view> remainingWords() {
        std::vector<std::string_view> words;
        while (std::optional<std::string_view> w = word()) {
            words.push_back(*w);
        }
        return words;
    }

    // Everything after the current position, comments included, without surrounding blanks.
    std::string_view restVerbatim() const { return trim(m_rest); }

private:
    void skipSpace() {
        while (!m_rest.empty() && isSpace(m_rest.front())) {
            m_rest.remove_prefix(1);
        }
    }
    std::string_view m_rest;
};

// The result of reading one command's arguments: an error text, or "" with the command filled.
using ArgReader = std::function<std::string(LineReader&, Command&)>;

// The caller must have checked that words holds first + count entries and that out has count
// pointers. Coordinates before a bad one are already stored when the error is returned.
std::string readCoordinates(const std::vector<std::string_view>& words, size_t first, size_t count,
                            std::string_view name, float* out[]) {
    for (size_t i = 0; i < count; ++i) {
        std::optional<double> v = parseNumber(words[first + i]);
        if (!v) {
            return std::string(name) + ": " + quoted(words[first + i]) + " is not a number";
        }
        *out[i] = static_cast<float>(*v);
    }
    return "";
}

// Reads exactly `count` words; a different count gives the usage line.
bool takeWords(LineReader& reader, size_t count, std::vector<std::string_view>& words) {
    words = reader.remainingWords();
    return words.size() == count;
}

// The one word of a command read through parse: the usage line unless there is exactly one
// word, "NAME: "WORD" is not EXPECTED" when parse refuses it.
template <typename Parse>
std::string readOneValue(LineReader& reader, const char* name, const char* argument,
                         const std::string& expected, Parse parse) {
    std::vector<std::string_view> words;
    if (!takeWords(reader, 1, words)) {
        return std::string("usage: ") + name + " " + argument;
    }
    // parse does two jobs: it stores the value through its capture and says whether the value is
    // allowed. It runs only once exactly one word is known to be there.
    return parse(words[0]) ? "" : std::string(name) + ": " + quoted(words[0]) + " is not " + expected;
}

// The one word of a command, kept as its text: the usage line unless there is exactly one word
// and accept takes it.
template <typename Accept>
std::string readOneWord(LineReader& reader, Command& c, const char* usage, Accept accept) {
    std::vector<std::string_view> words;
    if (!takeWords(reader, 1, words) || !accept(words[0])) {
        return usage;
    }
    c.text = std::string(words[0]);
    return "";
}

// The usage text is captured by value because the returned reader lives on in the static command
// table. A trailing comment is no word, so "background # note" is accepted.
ArgReader noArguments(std::string usage) {
    return [usage](LineReader& reader, Command&) {
        return reader.remainingWords().empty() ? std::string() : "usage: " + usage;
    };
}

// Makes the readers of down, move, up and tap, which differ only in the name shown in their
// messages.
ArgReader point(std::string name) {
    return [name](LineReader& reader, Command& c) {
        std::vector<std::string_view> words;
        if (!takeWords(reader, 2, words)) {
            return "usage: " + name + " X Y";
        }
        float* out[] = {&c.x, &c.y};
        return readCoordinates(words, 0, 2, name, out);
    };
}

std::string readFrames(LineReader& reader, Command& c) {
    return readOneValue(reader, "frames", "N", "a frame count from 0 to " + std::to_string(MAX_FRAMES),
                        [&c](std::string_view w) {
                            std::optional<int> n = parseInt(w);
                            // The number is stored before its range is checked. A refused one goes
                            // no further, since read drops the whole command on an error.
                            c.count = n.value_or(0);
                            return n && *n >= 0 && *n <= MAX_FRAMES;
                        });
}

std::string readWait(LineReader& reader, Command& c) {
    // The limit is spelled out here by hand, so it has to change together with MAX_WAIT_SECONDS;
    // std::to_string of that double would print "1000000.000000".
    return readOneValue(reader, "wait", "SECONDS", "a number of seconds from 0 to 1000000",
                        [&c](std::string_view w) {
                            std::optional<double> s = parseNumber(w);
                            c.seconds = s.value_or(0);
                            return s && *s >= 0 && *s <= MAX_WAIT_SECONDS;
                        });
}

std::string readDrag(LineReader& reader, Command& c) {
    std::vector<std::string_view> words = reader.remainingWords();
    if (words.size() != 4 && words.size() != 5) {
        return "usage: drag X1 Y1 X2 Y2 [STEPS]";
    }
    float* out[] = {&c.x, &c.y, &c.x2, &c.y2};
    if (std::string error = readCoordinates(words, 0, 4, "drag", out); !error.empty()) {
        return error;
    }
    // With four words the default step count stands; a fifth word replaces it and must be from 1
    // to MAX_DRAG_STEPS, so zero steps are refused.
    c.count = DEFAULT_DRAG_STEPS;
    if (words.size() == 5) {
        std::optional<int> steps = parseInt(words[4]);
        if (!steps || *steps < 1 || *steps > MAX_DRAG_STEPS) {
            return "drag: steps must be from 1 to " + std::to_string(MAX_DRAG_STEPS) + ", not " +
                   quoted(words[4]);
        }
        c.count = *steps;
    }
    return "";
}

std::string readKey(LineReader& reader, Command& c) {
    // The joined name list is a temporary, but it lives until the whole call has returned, so the
    // pointer from c_str stays valid inside readOneValue.
    return readOneValue(reader, "key", (keyNameList() + "|CODE").c_str(), "a key name or a key code",
                        [&c](std::string_view w) {
                            std::optional<int> code = keyCodeForName(w);
                            c.count = code.value_or(0);
                            return code.has_value();
                        });
}

std::string readPad(LineReader& reader, Command& c) {
    return readOneValue(reader, "pad", padNameList().c_str(), "a button (" + padNameList() + ")",
                        [&c](std::string_view w) {
                            std::optional<int> code = padCodeForName(w);
                            c.count = code.value_or(0);
                            return code.has_value();
                        });
}

std::string readBridge(LineReader& reader, Command& c) {
    // The rest of the line is the message as it stands: a '#' inside it is no comment.
    c.text = std::string(reader.restVerbatim());
    // Only an empty message is refused here; whether the text is valid JSON is not checked at this
    // point.
    return c.text.empty() ? "usage: bridge JSON" : "";
}

std::string readDump(LineReader& reader, Command& c) {
    return readOneWord(reader, c, "usage: dump FILE|-", [](std::string_view) { return true; });
}

bool endsWithPng(std::string_view path) {
    // At least one character must come before the extension: "a.png" has five and passes, ".png"
    // alone has four and does not.
    if (path.size() < 5) {
        return false;
    }
    std::string tail(path.substr(path.size() - 4));
    for (char& ch : tail) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which a plain char can hold for non-ASCII bytes.
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return tail == ".png";
}

std::string readScreenshot(LineReader& reader, Command& c) {
    return readOneWord(reader, c, "usage: screenshot FILE.png", endsWithPng);
}

std::string readSetBoard(LineReader& reader, Command& c) {
    std::vector<std::string_view> words = reader.remainingWords();
    if (words.size() != BOARD_ROWS) {
        return "set-board needs ten rows of eight digits 0-6, top row first (got " +
               std::to_string(words.size()) + " words)";
    }
    for (size_t i = 0; i < words.size(); ++i) {
        bool ok = words[i].size() == BOARD_COLUMNS;
        for (char ch : words[i]) {
            // Once false, ok stays false, so one bad character or a wrong length spoils the row.
            ok = ok && ch >= '0' && ch <= '6';
        }
        if (!ok) {
            // Rows come top first but are numbered from the bottom: the first word (i = 0) is
            // reported as row 9 and the last (i = 9) as row 0.
            return "set-board: row " + std::to_string(BOARD_ROWS - 1 - static_cast<int>(i)) + " " +
                   quoted(words[i]) + " is not eight digits 0-6";
        }
        // Appending is enough because read makes a fresh Command for each line, so rows starts out
        // empty.
        c.rows.emplace_back(words[i]);
    }
    return "";
}

// A string value is one bare word or a JSON string literal (which may hold blanks, '#' and any
// character, escaped).
std::string readStringValue(LineReader& reader, Command& c) {
    std::string_view rest = reader.restVerbatim();
    // restVerbatim does not move the reader, so remainingWords below still sees the same text. On
    // this path a '#' at the start of a word begins a comment as usual, and a value that is
    // missing altogether ends in the error.
    if (rest.empty() || rest.front() != '"') {
        std::vector<std::string_view> words = reader.remainingWords();
        if (words.size() != 1) {
            return "store: a string value is one word or a JSON string in double quotes";
        }
        c.value = std::string(words[0]);
        return "";
    }
    // The literal ends at the first unescaped quote; what follows may only be a comment.
    size_t end = 1;
    // A backslash skips the character after it as well, so an escaped quote does not end the
    // literal. For "a\"b" the index goes 1, 2, 4, 5 and stops at the last quote.
    while (end < rest.size() && rest[end] != '"') {
        end += rest[end] == '\\' ? 2 : 1;
    }
    // The test is >= and not ==, because a backslash as the last character makes the index jump
    // one past the end.
    if (end >= rest.size()) {
        return "store: the string value has no closing quote";
    }
    std::string_view after = trim(rest.substr(end + 1));
    if (!after.empty() && after.front() != '#') {
        return "store: unexpected text after the string value";
    }
    rapidjson::Document doc;
    // The literal keeps both its quotes, as the JSON parser needs them to see a string; the parser
    // then decodes the escapes.
    std::string literal(rest.substr(0, end + 1));
    doc.Parse(literal.c_str(), literal.size());
    if (doc.HasParseError() || !doc.IsString()) {
        return "store: the string value is not a valid JSON string";
    }
    // The length is passed along so that an escaped zero character inside the value does not cut
    // it short.
    c.value.assign(doc.GetString(), doc.GetStringLength());
    return "";
}

std::string readStore(LineReader& reader, Command& c) {
    static const std::string usage = "usage: store set KEY int|bool|string VALUE, or store reset";
    std::optional<std::string_view> verb = reader.word();
    // An empty optional equals no text, so a bare "store" passes both verb tests and gets the
    // usage line.
    if (verb == "reset") {
        // The table lists "store" as StoreSet; the real kind is settled here, and the dialect and
        // order checks in read rely on it.
        c.kind = CommandKind::StoreReset;
        return reader.remainingWords().empty() ? "" : usage;
    }
    if (verb != "set") {
        return usage;
    }
    c.kind = CommandKind::StoreSet;
    std::optional<std::string_view> key = reader.word();
    std::optional<std::string_view> type = reader.word();
    if (!key || !type) {
        return usage;
    }
    c.text = std::string(*key);
    c.type = std::string(*type);
    // String values have their own syntax and skip checkStoreValue. Any other type must have
    // exactly one word as its value, and checkStoreValue judges type and value together.
    if (c.type == "string") {
        return readStringValue(reader, c);
    }
    std::vector<std::string_view> words = reader.remainingWords();
    if (words.size() != 1) {
        return usage;
    }
    c.value = std::string(words[0]);
    std::string error = checkStoreValue(c.type, c.value);
    return error.empty() ? "" : "store: " + error;
}

std::string readSeed(LineReader& reader, Command& c) {
    return readOneValue(reader, "seed", "N", "an integer", [&c](std::string_view w) {
        std::optional<long> seed = parseLong(w);
        c.seed = seed.value_or(0);
        return seed.has_value();
    });
}

// Reads its argument just as readSeed does, but the kinds follow different order rules: Seed is a
// setup command, while Reseed may come after the game has begun to run and itself counts as
// running it.
std::string readReseed(LineReader& reader, Command& c) {
    return readOneValue(reader, "reseed", "N", "an integer", [&c](std::string_view w) {
        std::optional<long> seed = parseLong(w);
        c.seed = seed.value_or(0);
        return seed.has_value();
    });
}

std::string readFrame(LineReader& reader, Command& c) {
    return readOneValue(reader, "frame", "WIDTHxHEIGHT", "WIDTHxHEIGHT in pixels (1 to 16384)",
                        [&c](std::string_view w) {
                            std::optional<FrameSize> frame = parseFrameSize(w);
                            // The width travels in count and the height in count2.
                            c.count = frame ? frame->width : 0;
                            c.count2 = frame ? frame->height : 0;
                            return frame.has_value();
                        });
}

std::string readLevel(LineReader& reader, Command& c) {
    return readOneValue(reader, "level", "WORLD-LEVEL", "WORLD-LEVEL (1-1 to 3-30)",
                        [&c](std::string_view w) {
                            std::optional<LevelChoice> level = parseLevelChoice(w);
                            // The world travels in count and the level in count2, so "2-5" gives 2
                            // and 5.
                            c.count = level ? level->world : 0;
                            c.count2 = level ? level->level : 0;
                            return level.has_value();
                        });
}

std::string readAppLayer(LineReader& reader, Command& c) {
    return readOneWord(reader, c, "usage: app-layer desktop|stdio|none",
                       [](std::string_view w) { return w == "desktop" || w == "stdio" || w == "none"; });
}

// The kind is set on the command before read is called, so a reader may replace it, as readStore
// does.
struct CommandEntry {
    CommandKind kind;
    ArgReader read;
};

// std::less<> lets find take a string_view without building a std::string for each lookup. The
// table is built on the first call and shared by all readers.
const std::map<std::string, CommandEntry, std::less<>>& commandTable() {
    static const std::map<std::string, CommandEntry, std::less<>> table = {
        {"frames", {CommandKind::Frames, readFrames}},
        {"wait", {CommandKind::Wait, readWait}},
        {"down", {CommandKind::Down, point("down")}},
        {"move", {CommandKind::Move, point("move")}},
        {"up", {CommandKind::Up, point("up")}},
        {"tap", {CommandKind::Tap, point("tap")}},
        {"drag", {CommandKind::Drag, readDrag}},
        {"key", {CommandKind::Key, readKey}},
        {"pad", {CommandKind::Pad, readPad}},
        {"background", {CommandKind::Background, noArguments("background")}},
        {"foreground", {CommandKind::Foreground, noArguments("foreground")}},
        {"bridge", {CommandKind::Bridge, readBridge}},
        {"dump", {CommandKind::Dump, readDump}},
        {"screenshot", {CommandKind::Screenshot, readScreenshot}},
        {"set-board", {CommandKind::SetBoard, readSetBoard}},
        {"store", {CommandKind::StoreSet, readStore}},
        {"seed", {CommandKind::Seed, readSeed}},
        {"reseed", {CommandKind::Reseed, readReseed}},
        {"frame", {CommandKind::Frame, readFrame}},
        {"level", {CommandKind::Level, readLevel}},
        {"app-layer", {CommandKind::AppLayer, readAppLayer}},
    };
    return table;
}

// "queue" before an input command: the command without its frame.
bool canBeQueued(CommandKind kind) {
    // Tap and Drag are not in the list, so "queue tap 1 2" is refused.
    return kind == CommandKind::Down || kind == CommandKind::Move || kind == CommandKind::Up ||
           kind == CommandKind::Key || kind == CommandKind::Pad;
}

// What the recorder writes (Recorder.cpp), and nothing else: no dump or screenshot (they write
// files), and only the app layer that answers nothing (the recording carries the answers).
bool recordingHolds(const Command& c) {
    switch (c.kind) {
    case CommandKind::Frames:
    case CommandKind::Down:
    case CommandKind::Move:
    case CommandKind::Up:
    case CommandKind::Key:
    case CommandKind::Pad:
    case CommandKind::Background:
    case CommandKind::Foreground:
    case CommandKind::Bridge:
    case CommandKind::SetBoard:
    case CommandKind::StoreSet:
    case CommandKind::StoreReset:
    case CommandKind::Seed:
    case CommandKind::Reseed:
    case CommandKind::Frame:
    case CommandKind::Level:
        return true;
    case CommandKind::AppLayer:
        return c.text == "none";
    // Wait, Tap and Drag end up here along with Dump and Screenshot. A new command kind is refused
    // in recordings too until it is listed above.
    default:
        return false;
    }
}

} // namespace

// These kinds must come before the first line that runs the game. Store lines are not among them:
// read accepts those before and after that point, and they do not count as running the game.
bool isSetupCommand(CommandKind kind) {
    return kind == CommandKind::Seed || kind == CommandKind::Frame || kind == CommandKind::Level ||
           kind == CommandKind::AppLayer;
}

// The text is only viewed, not copied, so it must stay alive as long as the reader. With
// gameRunning true, setup commands are refused from the first line on.
ScriptReader::ScriptReader(std::string_view text, ScriptDialect dialect, bool gameRunning)
    : m_rest(text), m_dialect(dialect), m_gameRunning(gameRunning) {}

// Parses one command ahead and keeps it, so repeated calls give the same command until next takes
// it. False means the end of the text or an error. The line count and the game-running state
// already move on here, not when next hands the command out.
bool ScriptReader::peek(Command& out) {
    if (!m_peeked) {
        Command command;
        if (!read(command)) {
            return false;
        }
        m_peeked = std::move(command);
    }
    // A copy and not a move, because next still has to return this command.
    out = *m_peeked;
    return true;
}

bool ScriptReader::next(Command& out) {
    if (m_peeked) {
        out = std::move(*m_peeked);
        // Moving out of an optional does not empty it; without the reset, the next call would
        // return the moved-from command again.
        m_peeked.reset();
        return true;
    }
    return read(out);
}

bool ScriptReader::read(Command& out) {
    // Records the error and drops the remaining text, so nothing after a bad line is read and
    // later calls return false as well.
    auto fail = [this](std::string message) {
        m_error = ScriptError{m_line, std::move(message), source()};
        m_rest = {};
        return false;
    };
    while (!m_rest.empty() && !m_error) {
        ++m_line;
        size_t newline = m_rest.find('\n');
        std::string_view line = m_rest.substr(0, newline);
        // A last line without a newline gives npos: the line is then all that is left, and the
        // whole rest is removed.
        m_rest.remove_prefix(newline == std::string_view::npos ? m_rest.size() : newline + 1);

        LineReader reader(line);
        std::optional<std::string_view> name = reader.word();
        if (!name) {
            continue;
        }
        // "queue" is a prefix and not a table entry. The word after it becomes the command name,
        // so later messages name that command.
        bool queued = *name == "queue";
        if (queued) {
            name = reader.word();
            if (!name) {
                return fail("usage: queue down|move|up X Y, queue key NAME|CODE or queue pad BUTTON");
            }
        }
        auto entry = commandTable().find(*name);
        if (entry == commandTable().end()) {
            return fail("unknown command " + quoted(*name));
        }
        Command command;
        command.kind = entry->second.kind;
        command.line = m_line;
        command.queued = queued;
        // Checked before the arguments are read, so "queue wait x" is reported as not queueable
        // and not as a bad number.
        if (queued && !canBeQueued(command.kind)) {
            return fail("queue: only down, move, up, key and pad can be queued");
        }
        if (std::string error = entry->second.read(reader, command); !error.empty()) {
            return fail(error);
        }
        // Has to follow the argument reader: an app-layer line is judged by its text, which is
        // filled in only there.
        if (m_dialect == ScriptDialect::Recording && !recordingHolds(command)) {
            return fail(std::string(*name) +
                        ": not a line a recording holds; a replay takes only a recording's head, input, "
                        "frames and app-layer messages");
        }
        bool storeLine = command.kind == CommandKind::StoreSet || command.kind == CommandKind::StoreReset;
        if (isSetupCommand(command.kind) && m_gameRunning) {
            return fail(std::string(*name) +
                        ": seed, frame, level and app-layer lines must come before every line that runs the "
                        "game");
        }
        // Goes from false to true and never back. With "store set", "seed 5", "frames 1", "seed 6"
        // in a row, the frames line sets it, so the second seed is refused while the first passes.
        m_gameRunning = m_gameRunning || !(storeLine || isSetupCommand(command.kind));
        out = std::move(command);
        return true;
    }
    return false;
}

// Reads the text to its end or its first error and throws the commands away; an empty result means
// that every line was accepted.
std::optional<ScriptError> checkScript(std::string_view text, ScriptDialect dialect, bool gameRunning) {
    ScriptReader reader(text, dialect, gameRunning);
    Command command;
    while (reader.next(command)) {
    }
    return reader.error();
}

ParsedScript parseScript(std::string_view text) {
    ParsedScript result;
    ScriptReader reader(text);
    Command command;
    while (reader.next(command)) {
        // Moving the command out is fine because next assigns a whole new one before the loop body
        // runs again.
        result.commands.push_back(std::move(command));
    }
    // On an error, commands still holds the lines before the bad one, so a caller has to look at
    // error before it uses them.
    result.error = reader.error();
    return result;
}

// Gives "SOURCE:LINE: message", for example "SOURCE:12: unknown command ..." for a bad word on the
// twelfth line.
std::string formatScriptError(const ScriptError& error) {
    return error.source + ":" + std::to_string(error.line) + ": " + error.message;
}

} // namespace host::driver
