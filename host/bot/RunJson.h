#pragma once
// One run as a JSON object, written the same way into a run's line and into the report.
#include <utility>

#include "bot/RunResult.h"

namespace host::bot {

// Works with any rapidjson writer (compact or pretty).
template <class JsonWriter> void writeRun(JsonWriter& out, const RunResult& r) {
    out.StartObject();
    for (auto [name, value] : {std::pair{"world", r.world}, {"level", r.level}, {"run", r.run}}) {
        out.Key(name);
        out.Int(value);
    }
    out.Key("seed");
    out.Int64(r.seed);
    out.Key("outcome");
    out.String(outcomeName(r.outcome));
    for (auto [name, value] : {std::pair{"timeLimit", r.timeLimit},
                               {"timeLeft", r.timeLeft},
                               {"stars", r.stars},
                               {"score", r.score},
                               {"moves", r.moves},
                               {"replacements", r.replacements}}) {
        out.Key(name);
        out.Int(value);
    }
    out.Key("frames");
    out.Int64(r.frames);
    if (!r.note.empty()) {
        out.Key("note");
        out.String(r.note.c_str(), static_cast<unsigned>(r.note.size()));
    }
    out.EndObject();
}

} // namespace host::bot
