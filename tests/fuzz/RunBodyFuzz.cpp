// A run as a game submits it to the service: any body is read as a run or refused with a
// reason, never a crash; a run that is read names a level of the worlds or a day.
#include <rapidjson/document.h>

#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "runs/RunBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rapidjson::Document body;
    body.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(
        reinterpret_cast<const char*>(data), size);
    if (body.HasParseError() || !body.IsObject()) {
        return 0;
    }
    server::RunBody run;
    std::string why;
    if (!server::readRunBody(body, run, why)) {
        if (why.empty()) {
            std::abort();
        }
        return 0;
    }
    if (!run.daily && !(run.run.level && run.run.level->world >= 1 && run.run.level->world <= 3)) {
        std::abort();
    }
    return 0;
}
