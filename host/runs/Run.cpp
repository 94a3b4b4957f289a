/*
 * Puts a run into words: a short line about its end, and a JSON object with the whole submission.
 * The JSON leaves out mapPath, so a map file's run is told apart only by the day the caller passes
 * in.
 */
#include "runs/Run.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Log.h"

namespace host::runs {

std::string describe(const RunEnd& end) {
    if (!end.won) {
        return eng::format("lost with score %lld", static_cast<long long>(end.score));
    }
    return eng::format("won with %d star%s, score %lld, %d seconds left", end.stars, end.stars == 1 ? "" : "s",
                       static_cast<long long>(end.score), end.secondsLeft);
}

std::string runJson(const Run& run, std::optional<int64_t> daily) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    // Passing the size keeps a value whole even if it holds a zero byte; the writer escapes the
    // line breaks of a recording.
    auto text = [&w](const char* key, const std::string& value) {
        w.Key(key);
        w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    };
    w.StartObject();
    text("id", run.id);
    // The day wins over a level. World 2, level 5 becomes "2-5"; with neither, the object names no
    // level at all.
    if (daily) {
        w.Key("daily");
        w.Int64(*daily);
    } else if (run.level) {
        text("level", std::to_string(run.level->world) + "-" + std::to_string(run.level->level));
    }
    w.Key("seed");
    w.Int64(run.seed);
    text("digest", run.mapDigest);
    w.Key("timeLimit");
    w.Int(run.timeLimit);
    w.Key("end");
    w.StartObject();
    w.Key("won");
    w.Bool(run.end.won);
    w.Key("stars");
    w.Int(run.end.stars);
    w.Key("score");
    w.Int64(run.end.score);
    w.Key("secondsLeft");
    w.Int(run.end.secondsLeft);
    w.EndObject();
    text("recording", run.recording);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace host::runs
