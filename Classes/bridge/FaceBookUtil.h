#pragma once
#include <string>
#include <unordered_map>

#include "bridge/MsgInfo.h"
#include "bridge/UserInfo.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/platform/FileUtils.h"

namespace eng {
class Sprite;
}

// The player's social login on the game's side: whether a login is active, the last state code,
// the own user record, and the message list that survives restarts (key "loadMsg"). Created on
// first use and kept for the life of the process. Main thread only.
class FaceBookUtil {
public:
    // The message list keeps its newest messages up to this many; older ones are let go.
    static constexpr size_t MAX_MESSAGES = 300;
    // A message with a longer text in any of its members is not taken.
    static constexpr size_t MAX_FIELD_BYTES = 1024;

    static FaceBookUtil* getInstance();
    // Forgets the singleton, so the next getInstance() reads the store again as a new process
    // would. Tests only.
    static void resetInstanceForTests();

    virtual ~FaceBookUtil();
    FaceBookUtil(const FaceBookUtil&) = delete;
    FaceBookUtil& operator=(const FaceBookUtil&) = delete;

    virtual bool getIsFbLogin() const { return isFbLogin; }
    virtual void setIsFbLogin(bool login) { isFbLogin = login; }
    virtual int getFaceBookState() const { return faceBookState; }
    virtual void setFaceBookState(int state) { faceBookState = state; }
    virtual UserInfo* getMyUserInfo() const { return myUserInfo.get(); }
    // Replaces the own record; the singleton keeps a reference to it from then on.
    virtual void setMyUserInfo(UserInfo* info) { myUserInfo = info; }
    virtual eng::RefVector<UserInfo> getUserInfoGroup() const { return userInfoGroup; }
    virtual void setUserInfoGroup(eng::RefVector<UserInfo> group) { userInfoGroup = std::move(group); }
    virtual eng::RefVector<MsgInfo> getMsgLsit() const { return msgList; }
    virtual void setMsgLsit(eng::RefVector<MsgInfo> list) { msgList = std::move(list); }
    virtual bool getFaceBookEverLogin() const { return faceBookEverLogin; }

    // Fills the message list from the store (called once, by the constructor).
    void loadMsg();
    // Writes the message list to the store now.
    void saveStringMsg();
    // Adds the messages of a message-list callback (its whole JSON text) and saves the list later
    // in the frame.
    void parseMsg(std::string data);
    // Appends msg unless a message with its rid is listed already, and saves later in the frame.
    void addLMsg(MsgInfo* msg);
    // Removes every message with that rid and saves later in the frame (also when none was
    // listed).
    void delLMsg(std::string rid);
    // The stored form of the list: "rid|uid|uname|action|heart;" per message, with "%", "|" and
    // ";" inside a field written as "%25", "%7C" and "%3B".
    std::string getMsgCountInfoString() const;
    // Appends the messages of a stored string to the list, without duplicate test or save; the
    // three escapes are decoded, any other "%" is kept.
    void parseMsgCountInfoString(std::string text);
    void setFaceBookEverLogin(bool everLogin);
    // No login now, but one has succeeded before on this device.
    bool IsFbNeedToAutoLogin() const { return !isFbLogin && faceBookEverLogin; }

    // Shows the picture stored under name (a plain relative name inside the writable folder) on
    // sprite. False, and the sprite unchanged, when the name is refused or the picture cannot be
    // loaded. Each picture is cached under its full path and read again once its file changed.
    bool setUserPic(eng::Sprite* sprite, std::string name);
    bool updateSpriteWithTexture(eng::Sprite* sprite, const char* name);

    bool isFbLogin = false;
    int faceBookState = 0;
    eng::RefPtr<UserInfo> myUserInfo;
    eng::RefVector<UserInfo> userInfoGroup;
    eng::RefVector<MsgInfo> msgList;
    bool faceBookEverLogin = false;

private:
    FaceBookUtil();
    // Saves the list once, later in this frame (after the frame's messages were delivered), or
    // when the state goes.
    void saveSoon();
    // Lets go of the oldest messages beyond MAX_MESSAGES.
    void keepNewestMessages();

    bool unsavedMessages = false;

    // The file version each cached picture was read from, by full path.
    std::unordered_map<std::string, eng::FileStamp> pictureStamps;
};
