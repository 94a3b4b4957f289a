#pragma once
#include <string>

// The texts the social stand-in answers with, in the envelope the game routes by:
// {"to_group":G,"calling_method_name":H,"calling_method_params":{...}}, compact, non-ASCII escaped.
namespace socialreplies {

// FbStatusCallBack with {"callBack":{"mState":state}}.
std::string status(const std::string& group, int state);
// FbUserCallBack with {"callBack":{"mUserId":..,"mUser":..,"path":..}}.
std::string user(const std::string& group, const std::string& userId, const std::string& userName,
                 const std::string& picturePath);
// FbMsgCallBack with {"list":[...]}; listJson is a JSON array text, copied element by element.
// Anything else gives an empty list.
std::string messageList(const std::string& group, const std::string& listJson);

} // namespace socialreplies
