/*
 * Connects an object to the app layer through eng::Bridge: actions go out as "userActions"
 * messages and replies come back as JSON texts to handlers registered under the object's own
 * group. The constructor registers those handlers and the destructor removes the group, so replies
 * reach an object during its lifetime. Handlers unpack the "callBack" object, store the result in
 * the FaceBookUtil singleton and then call a virtual hook. Login state is therefore shared by all
 * such objects, while autoLoginPending and the group name belong to one. An automatic login spans
 * two messages: a state request, then a login request once the state reply arrives.
 */
#include "bridge/SorvantileUtil.h"

#include <map>

#include "bridge/CallbackJson.h"
#include "bridge/FaceBookUtil.h"
#include "bridge/UserInfo.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"

namespace {

// Serial number of the last mixin built in this process; numbers are never reused.
int g_groupSerial = 0;

// Ad events carry this group instead of the object's own, together with no callback name.
const char* const AD_GROUP = "AdsNormalGroup";

// Keeps a null pointer away from the %s of a log format.
const char* nullAsEmpty(const char* text) {
    return text ? text : "";
}

// The range also takes in 22, which has no enumerator; userActionName(22) gives null, and
// addFaceBookEvent() stops there.
bool isFaceBookAction(USER_ACTION action) {
    return action >= FB_LOGIN && action <= FB_DEL_MSG;
}

// The "callBack" object of a status or user-record message, after the handler's first log lines;
// null for an empty text, a text that is not JSON or one without that object.
const rapidjson::Value* callBackObject(const char* handler, const std::string& data,
                                       rapidjson::Document& document) {
    eng::log("SorvantileUtil::%s", handler);
    if (data.empty()) {
        eng::log("SorvantileUtil::%s------data size is 0=======", handler);
        return nullptr;
    }
    eng::log("SorvantileUtil::%s------ data is:%s", handler, eng::payloadExcerpt(data).c_str());
    // The values found live inside document, so the caller declares it and keeps it alive for as
    // long as it reads the result.
    const rapidjson::Value* params = callbackParams(document, data);
    return params ? eng::json::findObject(*params, "callBack") : nullptr;
}

} // namespace

void sendUserActions(const char* toGroup, const char* eventCode, const char* toBeCalled, const char* info) {
    // Tested before the map is built, because a std::string must not be constructed from a null
    // pointer.
    if (!toGroup || !eventCode) {
        eng::log("sendUserActions: no group or event code, nothing sent");
        return;
    }
    std::map<std::string, std::string> params{{"to_group", toGroup}, {"eventcode", eventCode}};
    // Null leaves the key out, but an empty text that is not null would be sent as an empty value.
    // sendUserActionsOpt() turns empty texts into null for this reason.
    if (toBeCalled) {
        params["to_be_called"] = toBeCalled;
    }
    if (info) {
        params["info"] = info;
    }
    eng::Bridge::getInstance()->send("userActions", params);
}

void AddSelector(const std::string& group, const std::string& name, std::function<void(std::string)> handler,
                 eng::Bridge::Delivery delivery) {
    eng::Bridge::getInstance()->addHandler(group, name, std::move(handler), delivery);
}

void RemoveSelector(const std::string& group) {
    eng::Bridge::getInstance()->removeGroup(group);
}

// The serial is raised before use, so the first object gets "group_1". The handlers capture this
// and call virtual methods through it, so an override in a derived class receives the message.
SorvantileUtil::SorvantileUtil() : groupName(eng::format("group_%d", ++g_groupSerial)) {
    AddSelectorOpt("FbStatusCallBack", [this](std::string data) { FbStatusCallBack(data); });
    AddSelectorOpt("FbLoginCallBack", [this](std::string data) { FbLoginCallBack(data); });
    AddSelectorOpt("FbLogoutCallBack", [this](std::string data) { FbLogoutCallBack(data); });
    AddSelectorOpt("FbMsgCallBack", [this](std::string data) { FbMsgCallBack(data); });
    AddSelectorOpt("FbUserCallBack", [this](std::string data) { FbUserCallBack(data); });
}

// The registered handlers hold a plain pointer to this object, so the group has to be gone before
// the object is.
SorvantileUtil::~SorvantileUtil() {
    eng::log("SorvantileUtil::RemoveSelector,Group Name is %s", groupName.c_str());
    RemoveSelector(groupName);
}

// A handler added here uses the default delivery, Every, and is removed with the rest of the group
// by the destructor.
void SorvantileUtil::AddSelectorOpt(const std::string& name, std::function<void(std::string)> handler) {
    AddSelector(groupName, name, std::move(handler));
}

// A null eventStr is logged as an empty text and then refused by sendUserActions().
void SorvantileUtil::sendUserActionsOpt(const char* eventStr, const std::string& funName,
                                        const std::string& info) {
    eng::log("SorvantileUtil::sendUserActionsOpt-----EventStr:%s,FunName:%s,info:%s", nullAsEmpty(eventStr),
             funName.c_str(), eng::payloadExcerpt(info).c_str());
    // An empty text is never sent: its key is left out.
    sendUserActions(groupName.c_str(), eventStr, funName.empty() ? nullptr : funName.c_str(),
                    info.empty() ? nullptr : info.c_str());
}

// GOOGLE_SB_LEADER (11) also lies in the ad range of 1 to 12, so it must be tested first;
// otherwise it would go to the ad group without its info. For the other values up to 12, info is
// dropped. A value such as 13 or 20 sends nothing.
void SorvantileUtil::addAdEvent(USER_ACTION action, const std::string& info) {
    if (action == GOOGLE_SB_LEADER || action == RELAXED_WIN) {
        // The leaderboard value (and a relaxed clock's win, which carries it) goes to this object's own group, so a reply could find it.
        sendUserActionsOpt(userActionName(action), "", info);
        return;
    }
    if (action >= SHOW_ADMOB_B && action <= SHOW_CHARTBOOST_I) {
        sendUserActions(AD_GROUP, userActionName(action), nullptr, nullptr);
    }
}

void SorvantileUtil::addFaceBookEvent(USER_ACTION action, const std::string& callBackMethod,
                                      const std::string& actionInfo) {
    eng::log("SorvantileUtil::addFaceBookEvent,uAction:%d,callBackMethod:%s,actionInfo:%s", int(action),
             callBackMethod.c_str(), eng::payloadExcerpt(actionInfo).c_str());
    // Only the login and the state request may go out while logged out.
    if (action != FB_GET_STATE && action != FB_LOGIN && !FaceBookUtil::getInstance()->getIsFbLogin()) {
        eng::log("SorvantileUtil::addFaceBookEvent,NO LOGIN");
        return;
    }
    eng::log("SorvantileUtil::addFaceBookEvent,will SendUserActionsOpt");
    // The range test keeps out actions that do have a wire name but belong elsewhere: SHOW_FULL
    // (3) gets null here although userActionName() knows it.
    const char* name = isFaceBookAction(action) ? userActionName(action) : nullptr;
    if (!name) {
        eng::log("---->>>>>> addFaceBookEvent err ");
        return;
    }
    sendUserActionsOpt(name, callBackMethod, actionInfo);
}

// Asks for the state and leaves a mark; FbStatusCallBack() sends the login itself when the reply
// comes. With a login active, or none remembered from before, nothing is sent and the mark keeps
// its value.
void SorvantileUtil::autoLoginFaceBook() {
    eng::log("SorvantileUtil::autoLoginFaceBook");
    if (FaceBookUtil::getInstance()->IsFbNeedToAutoLogin()) {
        addFaceBookEvent(FB_GET_STATE, "", "");
        autoLoginPending = true;
    }
}

void SorvantileUtil::FbStatusCallBack(std::string data) {
    rapidjson::Document document;
    const rapidjson::Value* callBack = callBackObject("FbStatusCallBack", data, document);
    if (!callBack) {
        return;
    }
    int state = 0;
    // A reply refused here leaves autoLoginPending set, so a later valid reply still starts the
    // login.
    if (!eng::json::readInt(*callBack, "mState", state)) {
        eng::log("SorvantileUtil::FbStatusCallBack------ignored: \"mState\" is not an integer");
        return;
    }
    FaceBookUtil::getInstance()->setFaceBookState(state);
    eng::log("SorvantileUtil::FbStatusCallBack-------State : %d", state);
    if (autoLoginPending) {
        // The login is asked for whatever the state code says.
        addFaceBookEvent(FB_LOGIN, "", "");
        autoLoginPending = false;
    }
    getFbState(state);
}

// The login does not count as active yet: FbUserCallBack() marks it so when the user record
// arrives.
void SorvantileUtil::FbLoginCallBack(const std::string& /*data*/) {
    eng::log("SorvantileUtil :: FbLoginCallBack");
}

// The user record and the last state code stay as they were.
void SorvantileUtil::FbLogoutCallBack(const std::string& /*data*/) {
    eng::log("SorvantileUtil :: FbLogoutCallBack");
    // A player who logged out stays logged out, in this run and the next: no automatic login.
    FaceBookUtil* social = FaceBookUtil::getInstance();
    social->setIsFbLogin(false);
    social->setFaceBookEverLogin(false);
}

void SorvantileUtil::FbUserCallBack(std::string data) {
    rapidjson::Document document;
    const rapidjson::Value* callBack = callBackObject("FbUserCallBack", data, document);
    if (!callBack) {
        return;
    }
    std::string userId, userName, picPath;
    // All three texts must be readable before anything is stored, so an incomplete reply leaves
    // the present login and record untouched.
    if (!eng::json::readString(*callBack, "mUserId", userId) ||
        !eng::json::readString(*callBack, "mUser", userName) ||
        !eng::json::readString(*callBack, "path", picPath)) {
        eng::log(
            "SorvantileUtil::FbUserCallBack------ignored: \"mUserId\", \"mUser\" and \"path\" must be texts");
        return;
    }
    // The record is autoreleased; the reference taken by setMyUserInfo() keeps it alive
    // afterwards.
    UserInfo* info = UserInfo::create();
    info->userId = userId;
    info->userName = userName;
    info->picPath = picPath;
    info->filled = true;
    eng::log("SorvantileUtil::FbUserCallBack-------UserId : %s", eng::payloadExcerpt(info->userId).c_str());
    eng::log("SorvantileUtil::FbUserCallBack-------mUser : %s", eng::payloadExcerpt(info->userName).c_str());
    eng::log("SorvantileUtil::FbUserCallBack-------path : %s", eng::payloadExcerpt(info->picPath).c_str());

    FaceBookUtil* social = FaceBookUtil::getInstance();
    social->setMyUserInfo(info);
    social->setFaceBookState(1);
    social->setIsFbLogin(true);
    social->setFaceBookEverLogin(true);
    // Called last, so that an override finds the new record and an active login in the singleton.
    setUserPic();
}

// Not virtual itself; a derived class overrides getMsgResult(), which runs after parseMsg() even
// if no message was added.
void SorvantileUtil::FbMsgCallBack(const std::string& data) {
    eng::log("SorvantileUtil :: FbMsgCallBack");
    if (data.empty()) {
        return;
    }
    eng::log("FbMsgCallBack-- %s", eng::payloadExcerpt(data).c_str());
    FaceBookUtil::getInstance()->parseMsg(data);
    getMsgResult();
}

void SorvantileUtil::setUserPic() {
    eng::log("UserPic :: setUserPic");
}

void SorvantileUtil::getMsgResult() {
    eng::log("FbMsgCallBack getMsgResult");
}

// Default hook: it logs and changes nothing. The state is already stored when it runs, and a
// pending login has been requested.
void SorvantileUtil::getFbState(int state) {
    eng::log("SorvantileUtil::getFbState,state is %d", state);
}
