#pragma once
#include <rapidjson/document.h>

#include <optional>
#include <string>

#include "runs/Run.h"

namespace server {

// A submitted run: the game's Run and, for the day's level, the day it names.
struct RunBody {
    host::runs::Run run;
    std::optional<int64_t> daily;
};

// Reads a run as the game sends it (host/runs/Run.h, runJson); false with the reason for a body
// that is not one: a missing or mistyped member, an id that is not 32 hexadecimal digits, a level
// outside the worlds, numbers out of their range.
bool readRunBody(const rapidjson::Value& body, RunBody& out, std::string& why);

} // namespace server
