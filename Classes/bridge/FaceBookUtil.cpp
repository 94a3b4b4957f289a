#include "bridge/FaceBookUtil.h"

#include <string_view>
#include <unordered_set>

#include "app/SavedKeys.h"
#include "bridge/CallbackJson.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

namespace {

FaceBookUtil* g_instance = nullptr;

constexpr int FIELDS_PER_RECORD = 5;
const char* const SAVE_TIMER = "FaceBookUtil::saveStringMsg";

// A stored field never holds its separators: "%", "|" and ";" are written as "%25", "%7C" and
// "%3B", so a name can carry any of them.
std::string escapedField(const std::string& field) {
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        switch (c) {
        case '%':
            out += "%25";
            break;
        case '|':
            out += "%7C";
            break;
        case ';':
            out += "%3B";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Only the three escapes written above are read back; any other "%" stays as it is, so strings
// stored before fields were escaped read as they always did.
std::string unescapedField(const std::string& field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        std::string_view next = std::string_view(field).substr(i, 3);
        if (next == "%25" || next == "%7C" || next == "%3B") {
            out += next == "%25" ? '%' : next == "%7C" ? '|' : ';';
            i += 2;
        } else {
            out += field[i];
        }
    }
    return out;
}

// A picture name must stay inside the writable folder: relative, no ".." step, no NUL.
bool isPlainRelativeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// One element of a message list. The required members must be strings; "heart" and "rid" may be
// absent (read as empty) but not of another type.
MsgInfo* messageFromElement(const rapidjson::Value& element) {
    using eng::json::findMember;
    using eng::json::readString;
    if (!findMember(element, "action") || !findMember(element, "uid") || !findMember(element, "uname")) {
        return nullptr;
    }
    std::string action, uid, uname, heart, rid;
    if (!readString(element, "action", action) || !readString(element, "uid", uid) ||
        !readString(element, "uname", uname)) {
        eng::log("FaceBookUtil::parseMsg skipped a message: \"action\", \"uid\" and \"uname\" must be texts");
        return nullptr;
    }
    if ((findMember(element, "heart") && !readString(element, "heart", heart)) ||
        (findMember(element, "rid") && !readString(element, "rid", rid))) {
        eng::log("FaceBookUtil::parseMsg skipped a message: \"heart\" and \"rid\" must be texts");
        return nullptr;
    }
    for (const std::string* field : {&action, &uid, &uname, &heart, &rid}) {
        if (field->size() > FaceBookUtil::MAX_FIELD_BYTES) {
            eng::log("FaceBookUtil::parseMsg skipped a message: a text is longer than %zu bytes",
                     FaceBookUtil::MAX_FIELD_BYTES);
            return nullptr;
        }
    }
    return MsgInfo::create(uid, uname, action, heart, rid);
}

} // namespace

FaceBookUtil* FaceBookUtil::getInstance() {
    if (!g_instance) {
        g_instance = new FaceBookUtil();
    }
    return g_instance;
}

void FaceBookUtil::resetInstanceForTests() {
    delete g_instance;
    g_instance = nullptr;
}

FaceBookUtil::FaceBookUtil() {
    loadMsg();
    faceBookEverLogin = eng::UserDefault::getInstance()->getBoolForKey(savedkeys::EVER_LOGGED_IN);
}

FaceBookUtil::~FaceBookUtil() {
    if (eng::Director* director = eng::Director::peekInstance()) {
        director->getScheduler()->unschedule(SAVE_TIMER, this);
    }
    if (unsavedMessages) {
        saveStringMsg();
    }
}

void FaceBookUtil::loadMsg() {
    std::string stored = eng::UserDefault::getInstance()->getStringForKey(savedkeys::MESSAGES, "");
    if (!stored.empty()) {
        parseMsgCountInfoString(stored);
        keepNewestMessages();
    }
}

void FaceBookUtil::saveStringMsg() {
    unsavedMessages = false;
    std::string text = getMsgCountInfoString();
    // The whole list: the log cuts a line past its bound, and the list is capped.
    eng::log("FaceBookUtil::saveStringMsg-----strMsg is %s", text.c_str());
    eng::UserDefault::getInstance()->setStringForKey(savedkeys::MESSAGES, text);
}

void FaceBookUtil::saveSoon() {
    unsavedMessages = true;
    // Once in the frame, after its messages were delivered, however many changed the list.
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled(SAVE_TIMER, this)) {
        scheduler->scheduleOnce(
            [this](float) {
                if (unsavedMessages) {
                    saveStringMsg();
                }
            },
            this, 0, SAVE_TIMER);
    }
}

void FaceBookUtil::keepNewestMessages() {
    if (msgList.size() <= MAX_MESSAGES) {
        return;
    }
    size_t dropped = msgList.size() - MAX_MESSAGES;
    eng::RefVector<MsgInfo> kept;
    for (size_t i = dropped; i < msgList.size(); ++i) {
        kept.pushBack(msgList[i]);
    }
    msgList = std::move(kept);
    eng::log("FaceBookUtil: the message list keeps its newest %zu messages; %zu older ones dropped",
             MAX_MESSAGES, dropped);
}

void FaceBookUtil::parseMsg(std::string data) {
    if (data.empty()) {
        eng::log("FaceBookUtil::parseMsg 0");
        return;
    }
    eng::log("FaceBookUtil::parseMsg-- %s", eng::payloadExcerpt(data).c_str());
    rapidjson::Document document;
    const rapidjson::Value* params = callbackParams(document, data);
    const rapidjson::Value* list = params ? eng::json::findArray(*params, "list") : nullptr;
    if (!list) {
        return;
    }
    // One pass with a set of the rids listed, so that a list of thousands costs no more than
    // reading it.
    std::unordered_set<std::string> listed;
    for (const MsgInfo* msg : msgList) {
        listed.insert(msg->rid);
    }
    size_t added = 0;
    for (const rapidjson::Value& element : list->GetArray()) {
        MsgInfo* msg = messageFromElement(element);
        if (msg && listed.insert(msg->rid).second) {
            msgList.pushBack(msg);
            ++added;
        }
    }
    if (added > 0) {
        keepNewestMessages();
        saveSoon();
    }
}

void FaceBookUtil::addLMsg(MsgInfo* msg) {
    if (!msg) {
        return;
    }
    for (MsgInfo* listed : msgList) {
        if (listed->rid == msg->rid) {
            return;
        }
    }
    msgList.pushBack(msg);
    keepNewestMessages();
    saveSoon();
}

void FaceBookUtil::delLMsg(std::string rid) {
    eng::RefVector<MsgInfo> kept;
    for (MsgInfo* listed : msgList) {
        if (listed->rid != rid) {
            kept.pushBack(listed);
        }
    }
    msgList = std::move(kept);
    saveSoon();
}

std::string FaceBookUtil::getMsgCountInfoString() const {
    std::string text;
    for (const MsgInfo* msg : msgList) {
        text += escapedField(msg->rid) + "|" + escapedField(msg->uid) + "|" + escapedField(msg->uname) + "|" +
                escapedField(msg->action) + "|" + escapedField(msg->heart) + ";";
    }
    return text;
}

void FaceBookUtil::parseMsgCountInfoString(std::string text) {
    while (!text.empty()) {
        // A last record without its ";" is kept as a message rather than lost.
        size_t end = text.find(';');
        std::string record = text.substr(0, end);
        text = end == std::string::npos ? std::string() : text.substr(end + 1);

        // Fields come in the order rid, uid, uname, action, heart; a short record repeats its
        // last piece into the fields left, a long one drops what follows the fifth.
        std::string fields[FIELDS_PER_RECORD + 1];
        for (int countdown = FIELDS_PER_RECORD; countdown > 0 && !record.empty(); --countdown) {
            size_t bar = record.find('|');
            fields[countdown] = unescapedField(record.substr(0, bar));
            if (bar != std::string::npos) {
                record.erase(0, bar + 1);
            }
        }
        msgList.pushBack(MsgInfo::create(fields[4], fields[3], fields[2], fields[1], fields[5]));
    }
}

void FaceBookUtil::setFaceBookEverLogin(bool everLogin) {
    faceBookEverLogin = everLogin;
    eng::UserDefault::getInstance()->setBoolForKey(savedkeys::EVER_LOGGED_IN, everLogin);
}

bool FaceBookUtil::setUserPic(eng::Sprite* sprite, std::string name) {
    // A NUL would silently cut the name short on its way to a C string.
    if (name.find('\0') != std::string::npos) {
        eng::log("FaceBookUtil::setUserPic refused a picture name with a NUL character");
        return false;
    }
    return updateSpriteWithTexture(sprite, name.c_str());
}

bool FaceBookUtil::updateSpriteWithTexture(eng::Sprite* sprite, const char* name) {
    if (!sprite) {
        return false;
    }
    if (!name || !isPlainRelativeName(name)) {
        eng::log("FaceBookUtil::updateSpriteWithTexture refused picture name \"%s\": it must be a plain "
                 "relative name inside the writable folder",
                 eng::payloadExcerpt(name ? name : "").c_str());
        return false;
    }
    std::string fullPath = eng::FileUtils::getInstance()->getWritablePath() + name;
    eng::log("path:%s", eng::payloadExcerpt(fullPath).c_str());
    eng::FileStamp stamp;
    if (!eng::FileUtils::getInstance()->isFileExist(fullPath) ||
        !eng::FileUtils::getFileStamp(fullPath, stamp)) {
        return false;
    }
    // Each picture is cached under its own path; one rewritten since it was cached is read again.
    eng::TextureCache* cache = eng::Director::getInstance()->getTextureCache();
    eng::Texture2D* texture = cache->getTextureForKey(fullPath);
    auto known = pictureStamps.find(fullPath);
    if (!texture || known == pictureStamps.end() || known->second != stamp) {
        eng::RefPtr<eng::Texture2D> loaded = eng::Texture2D::createWithFile(fullPath);
        if (!loaded) {
            return false;
        }
        cache->addTexture(loaded.get(), fullPath);
        pictureStamps[fullPath] = stamp;
        texture = loaded.get();
    }
    sprite->setTexture(texture);
    return true;
}
