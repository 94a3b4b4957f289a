/*
 * Parses one outgoing bridge text and checks it step by step, logging and returning false at the
 * first failed test, then copies the parameters into the caller's struct.
 */
#include "applayer/UserActionRequest.h"

#include "engine/base/Log.h"
#include "engine/bridge/JsonMembers.h"

bool parseUserActionRequest(const std::string& json, UserActionRequest& out) {
    rapidjson::Document document;
    eng::json::parse(document, json);
    std::string method;
    if (document.HasParseError() || !eng::json::readString(document, "calling_method_name", method)) {
        eng::log("app: ignored an outgoing text that is not a bridge message");
        return false;
    }
    const rapidjson::Value* params = eng::json::findObject(document, "calling_method_params");
    if (method != "userActions" || !params) {
        eng::log("app: ignored the outgoing method \"%s\"", method.c_str());
        return false;
    }
    // Reset only once the method is accepted, so nothing of an earlier request stays; refusals
    // above leave out untouched.
    out = UserActionRequest();
    if (!eng::json::readString(*params, "eventcode", out.eventCode)) {
        eng::log("app: ignored a user action without an event code");
        return false;
    }
    eng::json::readString(*params, "to_group", out.toGroup);
    eng::json::readString(*params, "to_be_called", out.toBeCalled);
    // Unlike the two optional fields above, the result is kept, so a caller can tell a missing
    // info from one that was read.
    out.hasInfo = eng::json::readString(*params, "info", out.info);
    return true;
}
