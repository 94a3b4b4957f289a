#pragma once
#include <functional>
#include <string>

#include "bridge/UserAction.h"
#include "engine/bridge/Bridge.h"

// Sends one "userActions" message: to_group and eventcode always, to_be_called and info only
// when not null.
void sendUserActions(const char* toGroup, const char* eventCode, const char* toBeCalled, const char* info);
// A handler registered for newest-only delivery takes, of several messages waiting for it at
// once, only the newest.
void AddSelector(const std::string& group, const std::string& name, std::function<void(std::string)> handler,
                 eng::Bridge::Delivery delivery = eng::Bridge::Delivery::Every);
void RemoveSelector(const std::string& group);

// The bridge mixin of every object that talks to the app layer. Each object owns the handler
// group "group_%d" (a process-wide serial number) for its lifetime and registers five handlers.
class SorvantileUtil {
public:
    SorvantileUtil();
    ~SorvantileUtil();
    SorvantileUtil(const SorvantileUtil&) = delete;
    SorvantileUtil& operator=(const SorvantileUtil&) = delete;

    virtual void FbStatusCallBack(std::string data);
    virtual void FbLoginCallBack(const std::string& data);
    virtual void FbLogoutCallBack(const std::string& data);
    virtual void FbUserCallBack(std::string data);
    virtual void setUserPic();
    virtual void getMsgResult();
    virtual void getFbState(int state);

    void FbMsgCallBack(const std::string& data);
    void AddSelectorOpt(const std::string& name, std::function<void(std::string)> handler);
    void sendUserActionsOpt(const char* eventStr, const std::string& funName, const std::string& info);
    void addAdEvent(USER_ACTION action, const std::string& info);
    void addFaceBookEvent(USER_ACTION action, const std::string& callBackMethod, const std::string& actionInfo);
    void autoLoginFaceBook();

    const std::string& getGroupName() const { return groupName; }

    bool autoLoginPending = false;
    std::string groupName;
};
