// The social state: the message list and its stored string, the login flags, and the player's
// picture on a sprite.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <filesystem>

#include "bridge/FaceBookUtil.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "support/bridge_support.h"
#include "support/headless.h"

namespace {

using bridgetest::LogCapture;

// The five texts of one message, copied out as plain strings so whole lists can be compared member
// by member with ==. The order is that of a stored record, rid first, while MsgInfo::create takes
// rid last.
struct Fields {
    std::string rid, uid, uname, action, heart;
    bool operator==(const Fields&) const = default;
};

// GoogleTest finds this operator through the type's own namespace and uses it to print the texts
// when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Fields& f) {
    return out << "{" << f.rid << "," << f.uid << "," << f.uname << "," << f.action << "," << f.heart << "}";
}

// The texts are copied, so the result does not depend on the messages still being alive. That
// matters for calls on the list of a state that a later restart() replaces.
std::vector<Fields> fieldsOf(const eng::RefVector<MsgInfo>& list) {
    std::vector<Fields> out;
    for (const MsgInfo* msg : list) {
        out.push_back({msg->rid, msg->uid, msg->uname, msg->action, msg->heart});
    }
    return out;
}

// The elements go between the brackets as raw JSON, with their commas supplied by the caller, so a
// test can also pass elements that are not objects.
std::string msgList(const std::string& elements) {
    return R"({"to_group":"group_1","calling_method_name":"FbMsgCallBack","calling_method_params":{"list":[)" +
           elements + "]}}";
}

// The start of the line logged for each save. saveCount() counts saves by it, and the stored
// string follows it directly.
const std::string SAVE_LINE = "FaceBookUtil::saveStringMsg-----strMsg is ";

class SocialStateTest : public ::testing::Test {
protected:
    // The state is a singleton that would carry over from the previous test. Dropping it here
    // makes the first social() call build one that reads this test's store.
    void SetUp() override { FaceBookUtil::resetInstanceForTests(); }
    // GoogleTest runs this before the fixture's members are destroyed, so the store still exists
    // while the state and the director go away.
    void TearDown() override {
        FaceBookUtil::resetInstanceForTests();
        eng::Director::destroyInstance();
    }
    // One frame of the game, in which a changed list is saved.
    void frame() { eng::Director::getInstance()->mainLoop(1.0f / 60); }

    FaceBookUtil& social() { return *FaceBookUtil::getInstance(); }
    // The state as a new process finds it.
    FaceBookUtil& restart() {
        // What was held only in memory is lost here and what was stored is loaded again. A
        // reference taken from social() before this call must not be used after it.
        FaceBookUtil::resetInstanceForTests();
        return social();
    }
    std::string storedMessages() {
        // The default tells a key that was never written from one that holds an empty string:
        // deleting the last message leaves "", while a list that never changed leaves "<absent>".
        return eng::UserDefault::getInstance()->getStringForKey("loadMsg", "<absent>");
    }
    size_t saveCount(const LogCapture& log) {
        size_t n = 0;
        for (const std::string& line : log.lines()) {
            // rfind with position 0 can match only at the start of the line, so a line that merely
            // contains the text is not counted. The comparison adds 1 or 0.
            n += line.rfind(SAVE_LINE, 0) == 0;
        }
        return n;
    }

    bridgetest::TempStore store;
};

TEST_F(SocialStateTest, ANewStateIsLoggedOutAndEmpty) {
    FaceBookUtil& s = social();
    EXPECT_FALSE(s.getIsFbLogin());
    EXPECT_EQ(s.getFaceBookState(), 0);
    EXPECT_EQ(s.getMyUserInfo(), nullptr);
    EXPECT_TRUE(s.getUserInfoGroup().empty());
    EXPECT_TRUE(s.getMsgLsit().empty());
    EXPECT_FALSE(s.getFaceBookEverLogin());
    EXPECT_FALSE(s.IsFbNeedToAutoLogin());
    // Asking for the state must not write anything: no getter above may leave a default value
    // behind in the store.
    EXPECT_TRUE(eng::UserDefault::getInstance()->entries().empty());
}

TEST_F(SocialStateTest, NewMessagesAreSavedOnceInTheFrame) {
    LogCapture log;
    // The second and third elements share rid "r2". The first of them wins, so Bob stays and Cy is
    // dropped, even though both arrive in the same list.
    social().parseMsg(msgList(R"({"action":"ask","uid":"u1","uname":"Ann","heart":"1","rid":"r1"},)"
                              R"({"action":"give","uid":"u2","uname":"Bob","heart":"5","rid":"r2"},)"
                              R"({"action":"give","uid":"u3","uname":"Cy","heart":"2","rid":"r2"})"));
    // A second list before any frame has run. It is appended to the first, and both changes must
    // end up in a single save.
    social().parseMsg(msgList(R"({"action":"ask","uid":"u4","uname":"Di","heart":"1","rid":"r4"})"));
    EXPECT_EQ(fieldsOf(social().getMsgLsit()), (std::vector<Fields>{{"r1", "u1", "Ann", "ask", "1"},
                                                                    {"r2", "u2", "Bob", "give", "5"},
                                                                    {"r4", "u4", "Di", "ask", "1"}}));
    // parseMsg only changes the list in memory. The write waits for the next frame, which is why
    // the count is still 0 here and 1 after frame().
    EXPECT_EQ(saveCount(log), 0u);
    frame();
    EXPECT_EQ(saveCount(log), 1u);
    EXPECT_EQ(storedMessages(), "r1|u1|Ann|ask|1;r2|u2|Bob|give|5;r4|u4|Di|ask|1;");
    // The log line holds the string stored.
    EXPECT_TRUE(log.has(SAVE_LINE + "r1|u1|Ann|ask|1;r2|u2|Bob|give|5;r4|u4|Di|ask|1;"));
    frame();
    EXPECT_EQ(saveCount(log), 1u) << "nothing changed";

    // Listed again later: nothing added, nothing saved.
    social().parseMsg(msgList(R"({"action":"x","uid":"x","uname":"x","heart":"x","rid":"r1"})"));
    frame();
    EXPECT_EQ(social().getMsgLsit().size(), 3u);
    EXPECT_EQ(saveCount(log), 1u);
}

TEST_F(SocialStateTest, TheListKeepsItsNewestMessages) {
    // More messages in one list than are kept, some with texts too long to be a name.
    std::string elements;
    // With a bound of 300 this sends 350 messages. Those numbered 7, 107, 207 and 307 get a name
    // one byte too long and are skipped, which leaves 346, so 46 have to be dropped to get down to
    // 300.
    const size_t sent = FaceBookUtil::MAX_MESSAGES + 50;
    for (size_t i = 0; i < sent; ++i) {
        std::string name = i % 100 == 7 ? std::string(FaceBookUtil::MAX_FIELD_BYTES + 1, 'n') : "Friend";
        elements += (i ? "," : "") + std::string(R"({"action":"ask","uid":"u","uname":")") + name +
                    R"(","heart":"1","rid":"r)" + std::to_string(i) + R"("})";
    }
    LogCapture log;
    social().parseMsg(msgList(elements));
    frame();
    eng::RefVector<MsgInfo> kept = social().getMsgLsit();
    ASSERT_EQ(kept.size(), FaceBookUtil::MAX_MESSAGES);
    // The last one sent is r349. It has a short name, so it is not among those skipped.
    EXPECT_EQ(kept[kept.size() - 1]->rid, "r" + std::to_string(sent - 1)) << "the newest is last";
    EXPECT_EQ(log.count("FaceBookUtil::parseMsg skipped a message: a text is longer than 1024 bytes"), 4u);
    // The 46 counts only messages that were accepted. The dropped ones are r0 to r46 without the
    // already skipped r7, so the oldest one kept is r47.
    EXPECT_TRUE(
        log.has("FaceBookUtil: the message list keeps its newest 300 messages; 46 older ones dropped"));
    EXPECT_EQ(saveCount(log), 1u);
    // The whole list is some 3 KB over the log's bound: its line is the first 4 KB and says so.
    const std::string whole = SAVE_LINE + storedMessages();
    // This has to hold before the next statement, because the sizes are unsigned and the
    // subtraction would wrap round to a huge number if the line were within the bound.
    ASSERT_GT(whole.size(), eng::MAX_LOG_LINE);
    const std::string cut = whole.substr(0, eng::MAX_LOG_LINE) +
                            eng::format(" [%zu more bytes not logged]", whole.size() - eng::MAX_LOG_LINE);
    EXPECT_TRUE(log.has(cut)) << cut.substr(0, 200);

    // One more: the oldest goes; a stored list longer than the bound is cut as it loads.
    std::string oldest = kept[0]->rid;
    // The list is full, so this addition pushes out exactly one message: the size stays at the
    // bound and the first rid changes.
    social().addLMsg(MsgInfo::create("u", "Late", "ask", "1", "late"));
    EXPECT_EQ(social().getMsgLsit().size(), FaceBookUtil::MAX_MESSAGES);
    EXPECT_NE(social().getMsgLsit()[0]->rid, oldest);
    // Lets the save caused by the added message happen before the test overwrites the same key by
    // hand.
    frame();
    std::string stored;
    for (size_t i = 0; i < sent; ++i) {
        // Builds 350 short records, r0 to r349. Keeping the newest 300 of them drops r0 to r49, so
        // the loaded list starts at r50.
        stored += "r" + std::to_string(i) + "|u|n|a|h;";
    }
    eng::UserDefault::getInstance()->setStringForKey("loadMsg", stored);
    eng::RefVector<MsgInfo> loaded = restart().getMsgLsit();
    ASSERT_EQ(loaded.size(), FaceBookUtil::MAX_MESSAGES);
    EXPECT_EQ(loaded[0]->rid, "r50");
}

TEST_F(SocialStateTest, OddListElements) {
    struct Case {
        const char* what;
        std::string element;
        // Empty when the element is expected to be skipped.
        std::vector<Fields> added;
    };
    // A missing heart or rid is read as an empty text, but a missing uname or action rejects the
    // message. A member that is present with the wrong type, null included, also rejects the whole
    // message rather than counting as missing.
    const Case cases[] = {
        {"no uname: skipped", R"({"action":"a","uid":"u","heart":"1","rid":"r"})", {}},
        {"no action: skipped", R"({"uid":"u","uname":"n","heart":"1","rid":"r"})", {}},
        {"no heart: kept, heart empty",
         R"({"action":"a","uid":"u","uname":"n","rid":"r"})",
         {{"r", "u", "n", "a", ""}}},
        {"no rid: kept, rid empty",
         R"({"action":"a","uid":"u","uname":"n","heart":"2"})",
         {{"", "u", "n", "a", "2"}}},
        {"numeric uid: skipped", R"({"action":"a","uid":7,"uname":"n","heart":"1","rid":"r"})", {}},
        {"numeric heart: skipped", R"({"action":"a","uid":"u","uname":"n","heart":1,"rid":"r"})", {}},
        {"null rid: skipped", R"({"action":"a","uid":"u","uname":"n","heart":"1","rid":null})", {}},
        {"not an object: skipped", R"("r1|u|n|a|h")", {}},
        {"array: skipped", R"(["a","u","n"])", {}},
        {"extra members ignored",
         R"({"action":"a","uid":"u","uname":"n","heart":"1","rid":"r","x":[1]})",
         {{"r", "u", "n", "a", "1"}}},
    };
    for (const Case& c : cases) {
        // Each case needs a list of its own: several elements use the rid "r", and one kept from
        // an earlier case would make a later one look like a duplicate.
        FaceBookUtil& s = restart();
        s.setMsgLsit({});
        s.parseMsg(msgList(c.element));
        EXPECT_EQ(fieldsOf(s.getMsgLsit()), c.added) << c.what;
    }
}

TEST_F(SocialStateTest, ListsThatAreNotListsAddNothing) {
    // Messages are taken only from an array named "list" inside "calling_method_params". The last
    // text has a proper array, but at the top level, and the fifth has a single message object
    // where the array belongs.
    const std::string cases[] = {
        "",
        "not json",
        "[]",
        R"({"calling_method_params":"list"})",
        R"({"calling_method_params":{"list":{"action":"a","uid":"u","uname":"n"}}})",
        R"({"calling_method_params":{}})",
        R"({"list":[{"action":"a","uid":"u","uname":"n"}]})",
    };
    for (const std::string& text : cases) {
        // A new capture for each text, so a save counted below can only come from that text.
        LogCapture log;
        social().parseMsg(text);
        frame();
        EXPECT_TRUE(social().getMsgLsit().empty()) << text;
        EXPECT_EQ(saveCount(log), 0u) << text;
    }
    LogCapture log;
    social().parseMsg("");
    // The whole log is compared, so an empty text must produce this one line and no complaint
    // about bad JSON.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"FaceBookUtil::parseMsg 0"}));
    // After all these texts and frames the key has still not been written, not even with an empty
    // string.
    EXPECT_EQ(storedMessages(), "<absent>");
}

TEST_F(SocialStateTest, DeletingRemovesEveryCopyAndAlwaysSaves) {
    // Two messages with the rid "r1" can only be set up through the stored string, since parseMsg
    // refuses the second one.
    eng::UserDefault::getInstance()->setStringForKey("loadMsg", "r1|a|b|c|d;r2|e|f|g|h;r1|i|j|k|l;");
    FaceBookUtil& s = restart();
    ASSERT_EQ(s.getMsgLsit().size(), 3u); // a stored string is read without the duplicate test

    LogCapture log;
    s.delLMsg("r1");
    frame();
    EXPECT_EQ(fieldsOf(s.getMsgLsit()), (std::vector<Fields>{{"r2", "e", "f", "g", "h"}}));
    EXPECT_EQ(storedMessages(), "r2|e|f|g|h;");
    EXPECT_EQ(saveCount(log), 1u);

    // No message has this rid, so the list stays as it is, yet the save count still rises to 2.
    // Deleting differs in this from parseMsg, which saves only when something was added.
    s.delLMsg("nobody");
    frame();
    EXPECT_EQ(s.getMsgLsit().size(), 1u);
    EXPECT_EQ(saveCount(log), 2u);
    s.delLMsg("r2");
    frame();
    // An empty list is stored as an empty string. The key itself stays, otherwise "<absent>" would
    // come back.
    EXPECT_EQ(storedMessages(), "");
}

TEST_F(SocialStateTest, StoredStringsAreReadBack) {
    struct Case {
        const char* what;
        std::string stored;
        std::vector<Fields> loaded;
    };
    // A record is split at its bars, and a field with no piece of its own takes the last piece.
    // "a|b;" gives a and b, then b three more times. "r|u|;" has an empty third piece, so that
    // empty text fills the remaining fields. An empty string holds no record, but a lone semicolon
    // ends one whose only piece is empty.
    const Case cases[] = {
        {"empty", "", {}},
        {"one full record", "r|u|n|a|h;", {{"r", "u", "n", "a", "h"}}},
        {"two records",
         "r1|u1|n1|a1|h1;r2|u2|n2|a2|h2;",
         {{"r1", "u1", "n1", "a1", "h1"}, {"r2", "u2", "n2", "a2", "h2"}}},
        {"short record repeats its last piece", "a|b;", {{"a", "b", "b", "b", "b"}}},
        {"one piece fills every field", "a;", {{"a", "a", "a", "a", "a"}}},
        {"long record keeps five pieces", "a|b|c|d|e|f;", {{"a", "b", "c", "d", "e"}}},
        {"a lone semicolon is one empty message", ";", {{"", "", "", "", ""}}},
        {"two semicolons in a row", "a|b|c|d|e;;", {{"a", "b", "c", "d", "e"}, {"", "", "", "", ""}}},
        {"empty pieces stay empty", "r||n||h;", {{"r", "", "n", "", "h"}}},
        {"a trailing bar ends the record", "r|u|;", {{"r", "u", "", "", ""}}},
        {"last record without its semicolon is kept",
         "r1|u|n|a|h;r2|v|m|b|g",
         {{"r1", "u", "n", "a", "h"}, {"r2", "v", "m", "b", "g"}}},
    };
    for (const Case& c : cases) {
        // The string has to be in the store before restart(), because only a new state reads it.
        eng::UserDefault::getInstance()->setStringForKey("loadMsg", c.stored);
        EXPECT_EQ(fieldsOf(restart().getMsgLsit()), c.loaded) << c.what;
    }
}

TEST_F(SocialStateTest, TheStoredStringRoundTrips) {
    // The arguments run uid, uname, action, heart, rid, while the stored record begins with the
    // rid.
    social().addLMsg(MsgInfo::create("u1", "Ann", "ask", "1", "r1"));
    social().addLMsg(MsgInfo::create("u2", "Zo\xC3\xAB", "give", "", "r2"));
    // A message whose texts are all empty must survive as well. It is stored as four bars and a
    // semicolon, which splits back into five empty pieces.
    social().addLMsg(MsgInfo::create("", "", "", "", ""));
    frame();
    std::string stored = storedMessages();
    EXPECT_EQ(stored, "r1|u1|Ann|ask|1;r2|u2|Zo\xC3\xAB|give|;||||;");
    EXPECT_EQ(fieldsOf(restart().getMsgLsit()), (std::vector<Fields>{{"r1", "u1", "Ann", "ask", "1"},
                                                                     {"r2", "u2", "Zo\xC3\xAB", "give", ""},
                                                                     {"", "", "", "", ""}}));
    // Loading and writing out again gives the same string, so repeated restarts do not alter what
    // is stored.
    EXPECT_EQ(restart().getMsgCountInfoString(), stored);
}

TEST_F(SocialStateTest, SeparatorsInsideFieldsAreEscapedAndComeBackWhole) {
    struct Case {
        Fields message;
        std::string stored;
    };
    // Inside a text ";" is stored as %3B, "|" as %7C and "%" as %25. The percent sign needs its
    // own escape: a name that really reads "%7C" is stored as "%257C" and comes back as typed
    // instead of turning into a bar.
    const Case cases[] = {
        {{"r1", "u1", "Ann;Bob", "ask", "1"}, "r1|u1|Ann%3BBob|ask|1;"},
        {{"r2", "u|2", "A|n|n", "give", "2"}, "r2|u%7C2|A%7Cn%7Cn|give|2;"},
        {{"r3", "u3", "100% Ann", "ask", "%"}, "r3|u3|100%25 Ann|ask|%25;"},
        {{"r;4", "u4", "%7C%3B%25", "a|b;c", "9"}, "r%3B4|u4|%257C%253B%2525|a%7Cb%3Bc|9;"},
        // A name made to look like a second record stays one name.
        {{"r5", "u5", "x|x|x|x;forged|u|n|a|h", "ask", "1"},
         "r5|u5|x%7Cx%7Cx%7Cx%3Bforged%7Cu%7Cn%7Ca%7Ch|ask|1;"},
    };
    for (const Case& c : cases) {
        // Clears the message saved by the previous case. Without this restart() would load it, and
        // the stored string would hold two records.
        eng::UserDefault::getInstance()->reset();
        FaceBookUtil& s = restart();
        const Fields& f = c.message;
        s.addLMsg(MsgInfo::create(f.uid, f.uname, f.action, f.heart, f.rid));
        frame();
        EXPECT_EQ(storedMessages(), c.stored) << f;
        EXPECT_EQ(fieldsOf(restart().getMsgLsit()), (std::vector<Fields>{f})) << c.stored;
    }
}

TEST_F(SocialStateTest, StringsStoredWithoutEscapesReadAsBefore) {
    // A "%" that starts none of the three escapes is an ordinary character.
    struct Case {
        std::string stored;
        std::vector<Fields> loaded;
    };
    // The escapes are recognised in upper case only, so %7c and %3b stay as they are, and %41 is
    // not one of the three. In the third case the bare ";" ends a record: r, u, Ann is filled up
    // with Ann, and Bob, ask, 1 becomes a second message filled up with 1.
    const Case cases[] = {
        {"r|u|50% off|a|h;", {{"r", "u", "50% off", "a", "h"}}},
        {"r|u|%7c %3b %41 %|a|h;", {{"r", "u", "%7c %3b %41 %", "a", "h"}}},
        {"r|u|Ann;Bob|ask|1;", {{"r", "u", "Ann", "Ann", "Ann"}, {"Bob", "ask", "1", "1", "1"}}},
        {"r1|u1|Ann|ask|1;r2|u2|Bob|give|5;",
         {{"r1", "u1", "Ann", "ask", "1"}, {"r2", "u2", "Bob", "give", "5"}}},
    };
    for (const Case& c : cases) {
        eng::UserDefault::getInstance()->setStringForKey("loadMsg", c.stored);
        EXPECT_EQ(fieldsOf(restart().getMsgLsit()), c.loaded) << c.stored;
    }
}

TEST_F(SocialStateTest, AutomaticLoginIsDueInANewProcessAfterALogin) {
    EXPECT_FALSE(social().IsFbNeedToAutoLogin());
    social().setFaceBookEverLogin(true);
    social().setIsFbLogin(true);
    // Automatic login needs an earlier login and no current one. Both flags are set here, so it is
    // not due.
    EXPECT_FALSE(social().IsFbNeedToAutoLogin());
    // The flag is already in the store although no frame has run, unlike a changed message list.
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("FaceBookEverLogin"));

    // Only the "ever logged in" flag survives the restart. The current login starts out false
    // again, and that combination makes automatic login due.
    FaceBookUtil& next = restart();
    EXPECT_TRUE(next.getFaceBookEverLogin());
    EXPECT_FALSE(next.getIsFbLogin());
    EXPECT_TRUE(next.IsFbNeedToAutoLogin());
}

TEST_F(SocialStateTest, TheOwnRecordIsKeptAndReplaced) {
    UserInfo* first = UserInfo::create();
    first->userId = "1";
    social().setMyUserInfo(first);
    EXPECT_EQ(first->getReferenceCount(), 2u); // the creator's (autoreleased) and the state's
    UserInfo* second = UserInfo::create();
    social().setMyUserInfo(second);
    // The state has let go of the first record when it took the second. The creator's autoreleased
    // reference remains, so the count can still be read through the pointer.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(social().getMyUserInfo(), second);
    EXPECT_EQ(second->userName, "");
    EXPECT_FALSE(second->filled);
    EXPECT_EQ(second->spareNumber, 0);
}

// Pictures need the director's texture cache.
class UserPictureTest : public headless::HeadlessTest {
protected:
    // The base fixture goes first, since pictures need what it sets up. TearDown runs in the
    // opposite order, so the state is gone before the base is taken down.
    void SetUp() override {
        HeadlessTest::SetUp();
        FaceBookUtil::resetInstanceForTests();
    }
    void TearDown() override {
        FaceBookUtil::resetInstanceForTests();
        HeadlessTest::TearDown();
    }
    // Writes a one-colour PNG under the store's folder and creates missing subfolders. The
    // assertions end only this helper when they fail, and the calling test carries on.
    void writePicture(const std::string& name, int width, int height) {
        std::filesystem::create_directories(std::filesystem::path(store.folder() + name).parent_path());
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        // The colour does not matter: the tests tell pictures apart by their size and by which
        // texture object they get.
        SDL_FillRect(surface, nullptr, 0xff00ff00u);
        ASSERT_EQ(IMG_SavePNG(surface, (store.folder() + name).c_str()), 0);
        SDL_FreeSurface(surface);
    }

    bridgetest::TempStore store;
};

TEST_F(UserPictureTest, EachPictureIsCachedUnderItsOwnPath) {
    // The two sizes differ in both directions, so the width or height alone shows which file a
    // texture came from.
    writePicture("pics/me.png", 6, 4);
    writePicture("other.png", 3, 9);
    eng::RefPtr<eng::Sprite> sprite = eng::Sprite::create();
    FaceBookUtil& s = *FaceBookUtil::getInstance();

    LogCapture log;
    // A missing file fails after its full path has been logged, and the sprite is left without a
    // texture.
    EXPECT_FALSE(s.setUserPic(sprite.get(), "missing.png"));
    EXPECT_TRUE(log.has("path:" + store.folder() + "missing.png"));
    EXPECT_EQ(sprite->getTexture(), nullptr);

    EXPECT_TRUE(s.setUserPic(sprite.get(), "pics/me.png"));
    // The cache key is the full path, folder included, not the name passed to setUserPic.
    eng::Texture2D* mine = director()->getTextureCache()->getTextureForKey(store.folder() + "pics/me.png");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(sprite->getTexture(), mine);
    EXPECT_EQ(mine->getPixelsWide(), 6);

    // Another picture shows itself, not the first one loaded.
    eng::RefPtr<eng::Sprite> other = eng::Sprite::create();
    EXPECT_TRUE(s.updateSpriteWithTexture(other.get(), "other.png"));
    ASSERT_NE(other->getTexture(), nullptr);
    EXPECT_NE(other->getTexture(), mine);
    EXPECT_EQ(other->getTexture()->getPixelsWide(), 3);
    EXPECT_EQ(other->getTexture()->getPixelsHigh(), 9);

    // The same picture again is the same texture.
    eng::RefPtr<eng::Sprite> again = eng::Sprite::create();
    EXPECT_TRUE(s.setUserPic(again.get(), "pics/me.png"));
    EXPECT_EQ(again->getTexture(), mine);
    EXPECT_FALSE(s.updateSpriteWithTexture(nullptr, "other.png"));
    // No picture may be cached under one fixed name, since a second picture would then find the
    // first one's texture.
    EXPECT_EQ(director()->getTextureCache()->getTextureForKey("_TEST_TEXTURE"), nullptr);
}

TEST_F(UserPictureTest, APictureChangedOnDiskIsReadAgain) {
    FaceBookUtil& s = *FaceBookUtil::getInstance();
    eng::RefPtr<eng::Sprite> sprite = eng::Sprite::create();
    writePicture("me.png", 6, 4);
    ASSERT_TRUE(s.setUserPic(sprite.get(), "me.png"));
    // Holding a reference keeps the old texture alive. Were it freed, a new texture could get the
    // same address, and the pointer comparison below would prove nothing.
    eng::RefPtr<eng::Texture2D> first = sprite->getTexture();

    // The app layer downloads a new picture under the same name (a time of its own, so that the
    // test does not rest on the clock's resolution).
    writePicture("me.png", 5, 5);
    auto path = std::filesystem::path(store.folder() + "me.png");
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::hours(1));
    ASSERT_TRUE(s.setUserPic(sprite.get(), "me.png"));
    ASSERT_NE(sprite->getTexture(), first.get());
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 5);

    // Touched with the same size and contents but a new time: read again too; left alone: kept.
    eng::RefPtr<eng::Texture2D> second = sprite->getTexture();
    // Starting from one hour ahead, this puts the time an hour before the file was written. An
    // older time must count as a change too, so testing only for a newer one would not be enough.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(2));
    ASSERT_TRUE(s.setUserPic(sprite.get(), "me.png"));
    EXPECT_NE(sprite->getTexture(), second.get());
    eng::RefPtr<eng::Texture2D> third = sprite->getTexture();
    // Nothing about the file has changed since the last call, so the cached texture must be used
    // again.
    ASSERT_TRUE(s.setUserPic(sprite.get(), "me.png"));
    EXPECT_EQ(sprite->getTexture(), third.get());
}

TEST_F(UserPictureTest, NamesThatLeaveTheWritableFolderAreRefused) {
    // The file exists, so a refusal below cannot be put down to a missing picture.
    writePicture("me.png", 2, 2);
    // "a/.." is refused although it would resolve to the folder itself. The last name is given its
    // length, 11 bytes, because the constructor would otherwise stop at the zero byte and leave
    // the valid name "me.png".
    const std::string refused[] = {
        "", "/etc/passwd", "../me.png", "pics/../../me.png", "..", "a/..", std::string("me.png\0.txt", 11),
    };
    eng::RefPtr<eng::Sprite> sprite = eng::Sprite::create();
    for (const std::string& name : refused) {
        LogCapture log;
        EXPECT_FALSE(FaceBookUtil::getInstance()->setUserPic(sprite.get(), name)) << name;
        EXPECT_TRUE(log.hasPrefix("FaceBookUtil::")) << name;
        // A missing file logs its path, as the first picture test shows. The absence of that line
        // here means the name was turned down before a load was tried.
        EXPECT_FALSE(log.hasPrefix("path:")) << name;
    }
    EXPECT_FALSE(FaceBookUtil::getInstance()->updateSpriteWithTexture(sprite.get(), nullptr));
    EXPECT_EQ(sprite->getTexture(), nullptr);
    // None of the refused names may have left a texture in the cache.
    EXPECT_EQ(director()->getTextureCache()->size(), 0u);
    // Dots inside a name are fine.
    EXPECT_TRUE(FaceBookUtil::getInstance()->setUserPic(sprite.get(), "./me.png"));
}

} // namespace
