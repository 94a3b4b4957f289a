/*
 * The result points into the caller's document rather than to a copy, so document must stay alive
 * and unchanged while it is used.
 */
#include "bridge/CallbackJson.h"

#include <rapidjson/error/en.h>

#include "engine/base/Log.h"

const rapidjson::Value* callbackParams(rapidjson::Document& document, const std::string& text) {
    eng::json::parse(document, text);
    if (document.HasParseError()) {
        eng::log("GetParseError %s\n", rapidjson::GetParseError_En(document.GetParseError()));
        return nullptr;
    }
    return eng::json::findObject(document, "calling_method_params");
}
