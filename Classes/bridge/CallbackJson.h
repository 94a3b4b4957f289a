#pragma once
#include <string>

#include "engine/bridge/JsonMembers.h"

// Parses the whole text of a message from the app layer into document. A parse error is logged
// as "GetParseError <message>". Returns the "calling_method_params" object, or null when the
// text is not JSON or has no such object.
const rapidjson::Value* callbackParams(rapidjson::Document& document, const std::string& text);
