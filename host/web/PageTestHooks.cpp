// The test build's hooks (page-test/, opened with ?test=1): the browser tests run the headless
// driver's commands in the page, one fixed frame after another, and switch real time on and off.
// They reach everything a script can, the store included, so the deployed page is built without
// them.
#include <emscripten.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

#include "driver/ScriptParser.h"
#include "driver/ScriptPlayer.h"
#include "driver/StateDump.h"
#include "engine/core/Director.h"
#include "web/PageGame.h"
#include "web/PageRun.h"

namespace {

std::string scriptResult(const std::string& error, const std::vector<std::string>& dumps) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> out(text);
    out.StartObject();
    out.Key("ok");
    out.Bool(error.empty());
    if (!error.empty()) {
        out.Key("error");
        out.String(error.c_str(), static_cast<rapidjson::SizeType>(error.size()));
    }
    out.Key("output");
    out.StartArray();
    for (const std::string& dump : dumps) {
        out.RawValue(dump.c_str(), dump.size(), rapidjson::kObjectType);
    }
    out.EndArray();
    out.EndObject();
    return text.GetString();
}

// Runs driver commands at once, one fixed frame after another. Returns
// {"ok":true,"output":[dumps]} or {"ok":false,"error":"script:LINE: ..."}.
std::string runScript(web::PageGame& game, const std::string& text) {
    host::driver::ParsedScript parsed = host::driver::parseScript(text);
    if (parsed.error) {
        return scriptResult(host::driver::formatScriptError(*parsed.error), {});
    }
    for (const host::driver::Command& c : parsed.commands) {
        if (host::driver::isSetupCommand(c.kind)) {
            return scriptResult(
                host::driver::formatScriptError(
                    {c.line, "set-up lines are for runs that have not started; the page's game runs"}),
                {});
        }
    }
    std::vector<std::string> dumps;
    host::driver::ScriptServices services;
    services.dump = [&game, &dumps](const std::string& path) {
        host::driver::DumpExtras extras;
        extras.log = game.logLines();
        if (path == "-") {
            dumps.push_back(host::driver::buildStateDump(extras, false));
            return std::string();
        }
        return host::driver::writeStateDump(path, extras);
    };
    services.screenshot = [](const std::string&) {
        return std::string("screenshot: take the page's own screenshot of the canvas");
    };
    host::driver::ScriptPlayer player(parsed.commands, game.input(), services);
    eng::Director* director = eng::Director::getInstance();
    std::string error;
    for (bool more = true; more && !director->isEndRequested();) {
        switch (player.beforeFrame()) {
        case host::driver::ScriptPlayer::Next::Frame:
            game.stepNow();
            break;
        case host::driver::ScriptPlayer::Next::Finished:
            more = false;
            break;
        case host::driver::ScriptPlayer::Next::Failed:
            error = player.error();
            more = false;
            break;
        }
    }
    // Only the last state is shown: the frames of one call never reach the screen anyway.
    game.drawIfMissed();
    return scriptResult(error, dumps);
}

} // namespace

extern "C" {

// Before main(): frames run only when the test's driver commands ask for them.
EMSCRIPTEN_KEEPALIVE void match3_drive_by_test() {
    web::driveByTest();
}

// Driver commands, a text of `bytes` bytes; the result (JSON text) stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* match3_run_script(const char* text, size_t bytes) {
    static std::string result;
    web::PageGame* game = web::runningGame();
    if (!game || !web::drivenByTest()) {
        result =
            R"({"ok":false,"error":"the driver's commands are for pages opened with ?test=1","output":[]})";
    } else if (!text) {
        result = R"({"ok":false,"error":"the script could not be copied into the game's memory","output":[]})";
    } else {
        // Files that came since the last frame count before the script's first command.
        game->takeArrivals();
        result = runScript(*game, std::string(text, bytes));
        if (eng::Director::getInstance()->isEndRequested()) {
            web::endGame();
        }
    }
    return result.c_str();
}

EMSCRIPTEN_KEEPALIVE void match3_set_real_time(int on) {
    if (web::PageGame* game = web::runningGame(); game && web::drivenByTest()) {
        game->setRealTime(on != 0);
    }
}

} // extern "C"
