#pragma once
#include <string>

// One "userActions" message as the game sends it.
struct UserActionRequest {
    std::string eventCode;
    std::string toGroup;
    std::string toBeCalled;
    std::string info;
    bool hasInfo = false;
};

// Reads an outgoing bridge text. False (with a log line) for anything that is not a
// "userActions" message with a text "eventcode".
bool parseUserActionRequest(const std::string& json, UserActionRequest& out);
