/*
 * Sends JSON errors and reads JSON bodies for the route handlers. When a body is not a JSON
 * object, readBody answers 400 through sendError, so a caller that gets false only has to return.
 */
#include "api/HttpJson.h"

namespace server {

void sendError(httplib::Response& res, int status, const std::string& word, const std::string& message) {
    sendObject(res, status, [&](JsonWriter& w) {
        writeText(w, "error", word);
        writeText(w, "message", message);
    });
}

bool readBody(const httplib::Request& req, httplib::Response& res, rapidjson::Document& body, bool emptyIsObject) {
    if (req.body.empty() && emptyIsObject) {
        body.SetObject();
        return true;
    }
    // Iterative parsing keeps deeply nested input from using up the call stack.
    body.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(req.body.data(),
                                                                                       req.body.size());
    if (body.HasParseError() || !body.IsObject()) {
        sendError(res, 400, "bad_json", "the body must be a JSON object");
        return false;
    }
    return true;
}

} // namespace server
