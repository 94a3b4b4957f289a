/*
 * Turns a run's result into one JSON line and such a line back into a result. Writing is left to
 * writeRun, while reading looks up each member by name, so the two must agree on names and number
 * types. Outcomes travel as words through one table that serves both directions. A missing or
 * mistyped member other than the note makes the whole line unreadable.
 */
#include "bot/RunResult.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "bot/RunJson.h"

namespace host::bot {
namespace {

// Indexed by the value of Outcome, so the words must stand in the enum's order: Won is 0 and gives
// "won", Failed is 3 and gives "failed". The loop in outcomeNamed counts to the same length.
constexpr const char* OUTCOME_NAMES[] = {"won", "lost", "hang", "failed"};

bool readInt(const rapidjson::Value& object, const char* name, int& into) {
    auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsInt()) {
        return false;
    }
    into = member->value.GetInt();
    return true;
}

} // namespace

const char* outcomeName(Outcome outcome) {
    return OUTCOME_NAMES[static_cast<int>(outcome)];
}

std::optional<Outcome> outcomeNamed(const std::string& name) {
    for (int i = 0; i < 4; ++i) {
        if (name == OUTCOME_NAMES[i]) {
            return static_cast<Outcome>(i);
        }
    }
    return std::nullopt;
}

std::string runLine(const RunResult& r) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
    writeRun(out, r);
    return buffer.GetString();
}

std::optional<RunResult> parseRunLine(const std::string& line) {
    rapidjson::Document d;
    d.Parse(line.c_str(), line.size());
    if (d.HasParseError() || !d.IsObject()) {
        return std::nullopt;
    }
    RunResult r;
    auto seed = d.FindMember("seed");
    auto outcome = d.FindMember("outcome");
    auto frames = d.FindMember("frames");
    // The type is tested before the value is read, because rapidjson's getters require a value of
    // the matching type.
    if (seed == d.MemberEnd() || !seed->value.IsInt64() || outcome == d.MemberEnd() ||
        !outcome->value.IsString() || frames == d.MemberEnd() || !frames->value.IsInt64()) {
        return std::nullopt;
    }
    r.seed = long(seed->value.GetInt64());
    r.frames = long(frames->value.GetInt64());
    std::optional<Outcome> named = outcomeNamed(outcome->value.GetString());
    if (!named) {
        return std::nullopt;
    }
    r.outcome = *named;
    // Pairs each member name with the address of its field, so one loop fills all the int fields
    // and the first bad one ends the parse.
    for (auto [name, into] : {std::pair{"world", &r.world},
                              {"level", &r.level},
                              {"run", &r.run},
                              {"timeLimit", &r.timeLimit},
                              {"timeLeft", &r.timeLeft},
                              {"stars", &r.stars},
                              {"score", &r.score},
                              {"moves", &r.moves},
                              {"replacements", &r.replacements}}) {
        if (!readInt(d, name, *into)) {
            return std::nullopt;
        }
    }
    // The note may be absent or of another type; the result then keeps its empty note.
    auto note = d.FindMember("note");
    if (note != d.MemberEnd() && note->value.IsString()) {
        r.note = note->value.GetString();
    }
    return r;
}

} // namespace host::bot
