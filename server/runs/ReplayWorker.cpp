/*
 * Turns one run's JSON into one line of JSON telling what its replay found. The process first
 * lowers its own limits, then reads standard input to its end, checks the body and replays it with
 * a temporary save folder. Bad input, a failed folder and a finished replay all leave through the
 * same answer function, so the reader of standard output gets one shape of reply.
 */
#include "runs/ReplayWorker.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/resource.h>

#include <cstdio>
#include <iostream>
#include <iterator>

#include "Folders.h"
#include "engine/base/Log.h"
#include "runs/RunBody.h"
#include "runs/RunReplay.h"

namespace server {
namespace {

constexpr rlim_t CPU_SECONDS = 60;
constexpr rlim_t MEMORY_BYTES = rlim_t(1536) << 20;

void limitSelf() {
    // At 60 s of processor time the kernel sends SIGXCPU, which ends the process by default; at 65
    // s it sends SIGKILL, which cannot be caught.
    rlimit cpu{CPU_SECONDS, CPU_SECONDS + 5};
    setrlimit(RLIMIT_CPU, &cpu);
#ifndef __SANITIZE_ADDRESS__
    // (AddressSanitizer maps terabytes of shadow memory: a build with it keeps no such limit.)
    rlimit memory{MEMORY_BYTES, MEMORY_BYTES};
    setrlimit(RLIMIT_AS, &memory);
#endif
    rlimit files{64, 64};
    setrlimit(RLIMIT_NOFILE, &files);
}

int answer(const host::runs::ReplayResult& r) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("replayed");
    w.Bool(r.replayed);
    if (!r.replayed) {
        w.Key("error");
        w.String(r.error.c_str());
    } else {
        w.Key("end");
        w.StartObject();
        w.Key("won");
        w.Bool(r.end.won);
        w.Key("stars");
        w.Int(r.end.stars);
        w.Key("score");
        w.Int64(r.end.score);
        w.Key("secondsLeft");
        w.Int(r.end.secondsLeft);
        w.EndObject();
        w.Key("timeLimit");
        w.Int(r.timeLimit);
        w.Key("digest");
        w.String(r.mapDigest.c_str());
        w.Key("frames");
        w.Int64(r.frames);
    }
    w.EndObject();
    std::fwrite(buffer.GetString(), 1, buffer.GetSize(), stdout);
    std::fputc('\n', stdout);
    // A refused run also returns 0, as the JSON carries the verdict; 1 means that the flush
    // failed.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int runReplayWorker(const std::vector<std::string>& args) {
    limitSelf();
    std::string assets, map;
    int mapSeconds = 0;
    // Options come in pairs from args[1] on; a last name without a value is ignored.
    for (size_t i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--assets") {
            assets = args[i + 1];
        } else if (args[i] == "--map") {
            map = args[i + 1];
        } else if (args[i] == "--map-seconds") {
            mapSeconds = std::atoi(args[i + 1].c_str());
        }
    }
    std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    host::runs::ReplayResult failed;
    rapidjson::Document body;
    // The iterative parser keeps deeply nested input from using up the call stack, and bytes that
    // are not valid UTF-8 count as a parse error.
    body.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(input.data(), input.size());
    RunBody run;
    if (body.HasParseError() || !body.IsObject() || !readRunBody(body, run, failed.error)) {
        if (failed.error.empty()) {
            failed.error = "the run is not a JSON object";
        }
        return answer(failed);
    }
    run.run.mapPath = map;
    // The game's lines are of no use here; what went wrong comes back in the answer.
    eng::setLogSink([](const std::string&) {});
    host::TemporarySaveFolder save;
    if (!save.create(failed.error)) {
        return answer(failed);
    }
    return answer(host::runs::replayRun(run.run, assets, save.path(), mapSeconds));
}

} // namespace server
