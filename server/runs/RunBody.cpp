/*
 * Checks a submitted run member by member and copies it into a RunBody, stopping at the first bad
 * member with a message for the sender. Numbers are read as 64-bit integers and tested against
 * their ranges before they are narrowed. Since some fields are stored along the way, out is usable
 * only when readRunBody() returns true.
 */
#include "runs/RunBody.h"

#include "engine/bridge/JsonMembers.h"

namespace server {
namespace {

bool readInt64(const rapidjson::Value& object, const char* name, int64_t& out) {
    const rapidjson::Value* v = eng::json::findMember(object, name);
    // A fraction, a string or a number beyond 64 bits fails here and leaves out as it was.
    if (!v || !v->IsInt64()) {
        return false;
    }
    out = v->GetInt64();
    return true;
}

bool isHexId(const std::string& text) {
    if (text.size() != 32) {
        return false;
    }
    for (char c : text) {
        // Upper-case digits are refused, so an id has a single spelling.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace

bool readRunBody(const rapidjson::Value& body, RunBody& out, std::string& why) {
    host::runs::Run& run = out.run;
    if (!eng::json::readString(body, "id", run.id) || !isHexId(run.id)) {
        why = "\"id\" is the run's own id: 32 hexadecimal digits";
        return false;
    }
    std::string level;
    int64_t day = 0;
    // When "level" is a text, "daily" is not looked at and out.daily is left alone.
    if (eng::json::readString(body, "level", level)) {
        int world = 0, number = 0;
        char rest = 0;
        // The %c catches trailing text: "2-5" converts two items and passes, while "2-5x" converts
        // three and "2" one, and both are refused.
        if (std::sscanf(level.c_str(), "%d-%d%c", &world, &number, &rest) != 2 || world < 1 || world > 3 ||
            number < 1 || number > 30) {
            why = "\"level\" is W-L, from 1-1 to 3-30";
            return false;
        }
        run.level = host::LevelChoice{world, number};
    } else if (readInt64(body, "daily", day) && day > 0) {
        out.daily = day;
    } else {
        why = "a run names its \"level\" (W-L) or its \"daily\" day";
        return false;
    }
    int64_t seed = 0, timeLimit = 0, score = 0, stars = 0, left = 0;
    const rapidjson::Value* end = eng::json::findObject(body, "end");
    const rapidjson::Value* won = end ? eng::json::findMember(*end, "won") : nullptr;
    if (!readInt64(body, "seed", seed) || seed < 0 || seed > 0x7fffffff) {
        why = "\"seed\" is a whole number from 0 to 2147483647";
        return false;
    }
    if (!eng::json::readString(body, "digest", run.mapDigest) ||
        !readInt64(body, "timeLimit", timeLimit) || timeLimit < 1 || timeLimit > 3600) {
        why = "a run carries its map's \"digest\" and its \"timeLimit\" (1 to 3600 seconds)";
        return false;
    }
    // timeLimit is already checked at this point and serves as the upper bound of secondsLeft.
    if (!end || !won || !won->IsBool() || !readInt64(*end, "stars", stars) || stars < 0 || stars > 3 ||
        !readInt64(*end, "score", score) || score < 0 || !readInt64(*end, "secondsLeft", left) || left < 0 ||
        left > timeLimit) {
        why = "\"end\" is {\"won\": true|false, \"stars\": 0-3, \"score\": N, \"secondsLeft\": N}";
        return false;
    }
    if (!eng::json::readString(body, "recording", run.recording) || run.recording.empty()) {
        why = "a run carries its \"recording\"";
        return false;
    }
    run.seed = long(seed);
    run.timeLimit = int(timeLimit);
    run.end = host::runs::RunEnd{won->GetBool(), int(stars), score, int(left)};
    return true;
}

} // namespace server
