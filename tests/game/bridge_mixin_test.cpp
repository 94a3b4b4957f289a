// The bridge mixin: handler groups, the action messages on the wire, the login gate, the five
// handlers and the automatic login.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bridge/FaceBookUtil.h"
#include "bridge/SorvantileUtil.h"
#include "engine/core/Director.h"
#include "engine/platform/UserDefault.h"
#include "support/bridge_mixin.h"
#include "support/bridge_support.h"

namespace {

using bridgetest::LogCapture;
using bridgetest::RecordingMixin;

int serialOf(const SorvantileUtil& mixin) {
    // "group_" is six characters long, so the number is read from index 6 on: "group_12" gives 12.
    // Where no digits stand there atoi gives 0 instead of failing, so the lifetime test also
    // compares the whole name.
    return std::atoi(mixin.getGroupName().c_str() + 6);
}

// The argument is the inside of a JSON object without its braces. Results are compared as exact
// text, so a caller must write the keys in the sorted order the bridge sends them in: eventcode,
// info, to_be_called, to_group.
std::string userActions(const std::string& params) {
    return R"({"calling_method_name":"userActions","calling_method_params":{)" + params + "}}";
}

// Unlike in userActions, the last argument is a complete JSON value with its own braces. Group and
// handler are pasted in unescaped, so they must be plain names without quotes or backslashes.
std::string incoming(const std::string& group, const std::string& handler, const std::string& params) {
    return R"({"to_group":")" + group + R"(","calling_method_name":")" + handler +
           R"(","calling_method_params":)" + params + "}";
}

// The lifetime test walks this list twice, once to find every handler registered and once to find
// every one gone. A handler added to the mixin is covered there only when its name is added here
// as well.
const char* const HANDLER_NAMES[] = {"FbStatusCallBack", "FbLoginCallBack", "FbLogoutCallBack",
                                     "FbMsgCallBack", "FbUserCallBack"};

// Each test starts with a reset bridge and no FaceBookUtil left from the test before, since
// handlers, sent messages and login state live in singletons that outlast a single test.
class BridgeMixinTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridgetest::resetBridge();
        FaceBookUtil::resetInstanceForTests();
    }
    // Mixins local to a test body are destroyed before this runs, so they take their groups off a
    // bridge that is still set up. The singletons go afterwards.
    void TearDown() override {
        FaceBookUtil::resetInstanceForTests();
        eng::Director::destroyInstance();
        bridgetest::resetBridge();
    }
    const std::vector<std::string>& sent() const { return eng::Bridge::getInstance()->sentMessages(); }
    void clearSent() { eng::Bridge::getInstance()->clearSent(); }
    // The singleton is fetched anew at each call, never kept, so the tests may call
    // resetInstanceForTests halfway and go on using this.
    FaceBookUtil& social() { return *FaceBookUtil::getInstance(); }

    // As a member it is built before SetUp and destroyed after TearDown, so it is there for as
    // long as the singletons of the test are in use.
    bridgetest::TempStore store;
};

// Run in a process of its own: nothing else may have built a mixin before.
TEST(BridgeMixinFirstGroup, TheFirstMixinOfAProcessHasGroupOne) {
    // The test plays two parts. Started normally it finds no variable and launches its own program
    // again; the copy finds the variable, builds the first two mixins of its process and returns
    // before it could launch another.
    if (std::getenv("MATCH3_FIRST_MIXIN_CHILD")) {
        SorvantileUtil first;
        SorvantileUtil second;
        EXPECT_EQ(first.getGroupName(), "group_1");
        EXPECT_EQ(second.getGroupName(), "group_2");
        return;
    }
    // readlink writes no terminating NUL. The zeroed buffer and the size one short of it leave one
    // at the end, and a failure gives -1, which the assertion stops.
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The single quotes keep a path with spaces in one piece for the shell. The filter must spell
    // this test's own suite and name: if it matched nothing, the child would build no mixin and
    // prove nothing. It also keeps other tests from building mixins first.
    std::string command =
        std::string("MATCH3_FIRST_MIXIN_CHILD=1 '") + self +
        "' --gtest_filter=BridgeMixinFirstGroup.TheFirstMixinOfAProcessHasGroupOne >/dev/null 2>&1";
    // The child's output is thrown away, so a failed expectation in it shows here only as a status
    // other than 0. Run the command by hand with the variable set to see which one failed.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(BridgeMixinTest, EachObjectOwnsANewGroupForItsLifetime) {
    LogCapture log;
    auto first = std::make_unique<SorvantileUtil>();
    // Earlier tests in the same process may have used up numbers, so the rest is measured from
    // this one: if it is 7, the next two objects must get 8 and 9, although 7 is free again by
    // then.
    int serial = serialOf(*first);
    EXPECT_EQ(first->getGroupName(), "group_" + std::to_string(serial));
    EXPECT_FALSE(first->autoLoginPending);
    for (const char* name : HANDLER_NAMES) {
        EXPECT_TRUE(eng::Bridge::getInstance()->hasHandler(first->getGroupName(), name)) << name;
    }
    // Copied out while the object lives; the checks after the reset need the name of a group whose
    // owner is gone.
    std::string firstGroup = first->getGroupName();
    first.reset();
    EXPECT_TRUE(log.has("SorvantileUtil::RemoveSelector,Group Name is " + firstGroup));
    for (const char* name : HANDLER_NAMES) {
        EXPECT_FALSE(eng::Bridge::getInstance()->hasHandler(firstGroup, name)) << name;
    }
    // Rebuilt, a screen gets the next number; numbers are never reused.
    SorvantileUtil again;
    EXPECT_EQ(serialOf(again), serial + 1);
    SorvantileUtil another;
    EXPECT_EQ(serialOf(another), serial + 2);
}

TEST_F(BridgeMixinTest, MessagesReachOnlyTheirGroupAndNeverAGoneObject) {
    auto a = std::make_unique<RecordingMixin>();
    RecordingMixin b;
    std::string groupA = a->getGroupName();
    eng::Bridge* bridge = eng::Bridge::getInstance();
    // Posting only queues the text; the handler runs inside deliverPending. The second mixin has a
    // handler of the same name in its own group, so a text routed by name alone could show up in
    // its events.
    bridge->postIncoming(incoming(groupA, "FbStatusCallBack", R"({"callBack":{"mState":3}})"));
    bridge->deliverPending();
    EXPECT_EQ(a->events, (std::vector<std::string>{"getFbState 3"}));
    EXPECT_TRUE(b.events.empty());

    // Destroying the mixin takes its handlers off the bridge. The next text is then dropped with a
    // log line, and the stored state stays 3 instead of becoming 4, which shows that no handler
    // ran.
    a.reset();
    LogCapture log;
    bridge->postIncoming(incoming(groupA, "FbStatusCallBack", R"({"callBack":{"mState":4}})"));
    bridge->deliverPending();
    EXPECT_TRUE(b.events.empty());
    EXPECT_EQ(social().getFaceBookState(), 3);
    EXPECT_TRUE(
        log.hasPrefix("bridge: dropped message: no handler \"FbStatusCallBack\" in group \"" + groupA));
}

TEST_F(BridgeMixinTest, AdActionsOnTheWire) {
    SorvantileUtil mixin;
    const std::string own = mixin.getGroupName();
    struct Case {
        int action;
        const char* info;
        std::string expected; // empty: nothing is sent
    };
    // Plain ad actions go to the fixed group "AdsNormalGroup" and carry no info. The two rows that
    // name the mixin's own group instead are written out in the table.
    auto ad = [](const char* name) {
        return userActions(std::string(R"("eventcode":")") + name + R"(","to_group":"AdsNormalGroup")");
    };
    // Actions 2 and 12 are given an info that must not appear in the text. Action 11 comes twice:
    // an empty info leaves the key out, "37" adds it. The last five send nothing, among them 20
    // and 27, which addFaceBookEvent does send.
    const Case cases[] = {
        {1, "", ad("showAdmobB")},
        {2, "ignored", ad("showAdmobI")},
        {3, "", ad("showFull")},
        {4, "", ad("showExit")},
        {5, "", ad("hideAdmobB")},
        {6, "", ad("hideAdmobI")},
        {7, "", ad("More")},
        {8, "", ad("Rating")},
        {9, "", ad("ShowStar")},
        {10, "", ad("GoogleJia")},
        {12, "x", ad("showChartboostI")},
        {11, "", userActions(R"("eventcode":"GoogleSbLeader","to_group":")" + own + "\"")},
        {11, "37", userActions(R"("eventcode":"GoogleSbLeader","info":"37","to_group":")" + own + "\"")},
        {14, "37;2", userActions(R"("eventcode":"RelaxedWin","info":"37;2","to_group":")" + own + "\"")},
        {0, "", ""},
        {13, "", ""},
        {19, "", ""},
        {20, "", ""},
        {27, "", ""},
    };
    for (const Case& c : cases) {
        // The list of sent texts grows over the whole test, so it is emptied for each row;
        // otherwise the size of 1 below would hold for the first row only.
        clearSent();
        LogCapture log;
        mixin.addAdEvent(USER_ACTION(c.action), c.info);
        if (c.expected.empty()) {
            // An action this method does not handle is passed over in silence, without even a log
            // line, whereas addFaceBookEvent logs every call and every refusal.
            EXPECT_TRUE(sent().empty()) << c.action;
            EXPECT_TRUE(log.lines().empty()) << c.action;
        } else {
            // A fatal check, because the next line reads element 0 and must not run on an empty
            // list.
            ASSERT_EQ(sent().size(), 1u) << c.action;
            EXPECT_EQ(sent()[0], c.expected) << c.action;
        }
    }
    LogCapture log;
    mixin.addAdEvent(GOOGLE_SB_LEADER, "61");
    // "FunName:" is followed by nothing because addAdEvent takes no callback method, only an
    // action and its info.
    EXPECT_TRUE(log.has("SorvantileUtil::sendUserActionsOpt-----EventStr:GoogleSbLeader,FunName:,info:61"));
}

TEST_F(BridgeMixinTest, FacebookActionsPassTheLoginGate) {
    SorvantileUtil mixin;
    const std::string own = mixin.getGroupName();
    auto fb = [&](const char* name) {
        return userActions(std::string(R"("eventcode":")") + name + R"(","to_group":")" + own + "\"");
    };
    // A row with empty expected text must name a refusal: the check compares it with a
    // std::string, which a null pointer must never reach. Rows that send leave it null, as it is
    // not read for them.
    struct Case {
        int action;
        bool loggedIn;
        std::string expected; // empty: nothing is sent
        const char* refusal;  // the last log line when refused
    };
    // Rows must use these two constants and not retype their text, because the loop compares the
    // pointers to tell which refusal a row expects.
    const char* const noLogin = "SorvantileUtil::addFaceBookEvent,NO LOGIN";
    const char* const err = "---->>>>>> addFaceBookEvent err ";
    // Logged out, only 20 and 27 pass: they are how a login is started and how its state is asked
    // for. Action 22 has no event of its own and shows the order of the checks: logged out it is
    // refused for the missing login, logged in as an unknown action.
    const Case cases[] = {
        {20, false, fb("fb_login"), nullptr},
        {27, false, fb("fb_getState"), nullptr},
        {21, false, "", noLogin},
        {23, false, "", noLogin},
        {24, false, "", noLogin},
        {25, false, "", noLogin},
        {26, false, "", noLogin},
        {28, false, "", noLogin},
        {22, false, "", noLogin},
        {20, true, fb("fb_login"), nullptr},
        {21, true, fb("fb_logout"), nullptr},
        {23, true, fb("fb_sendSheart"), nullptr},
        {24, true, fb("fb_askLives"), nullptr},
        {25, true, fb("fb_getMsgInfo"), nullptr},
        {26, true, fb("fb_inviteFb"), nullptr},
        {27, true, fb("fb_getState"), nullptr},
        {28, true, fb("fb_delMsg"), nullptr},
        {22, true, "", err},
        {19, true, "", err},
        {3, true, "", err},
    };
    for (const Case& c : cases) {
        // The flag alone decides at the gate; no user record is needed. It is set for each row, so
        // the rows do not depend on their order.
        social().setIsFbLogin(c.loggedIn);
        clearSent();
        LogCapture log;
        mixin.addFaceBookEvent(USER_ACTION(c.action), "", "");
        std::vector<std::string> lines = log.lines();
        // Guards front() and back() below, which must not be called on an empty vector.
        ASSERT_FALSE(lines.empty());
        // This line is written before the gate is looked at, so refused calls leave it too. With
        // both strings empty, its last two fields are empty.
        EXPECT_EQ(lines.front(), "SorvantileUtil::addFaceBookEvent,uAction:" + std::to_string(c.action) +
                                     ",callBackMethod:,actionInfo:");
        if (c.expected.empty()) {
            EXPECT_TRUE(sent().empty()) << c.action;
            EXPECT_EQ(lines.back(), c.refusal) << c.action;
            // A call stopped at the gate must not go on to the unknown-action line as well, so
            // that line is counted: once when it is the expected refusal, otherwise not at all.
            EXPECT_EQ(log.count(err), c.refusal == err ? 1u : 0u) << c.action;
        } else {
            ASSERT_EQ(sent().size(), 1u) << c.action;
            EXPECT_EQ(sent()[0], c.expected) << c.action;
            EXPECT_TRUE(log.has("SorvantileUtil::addFaceBookEvent,will SendUserActionsOpt")) << c.action;
        }
    }
    // The caller's method and info go along when given.
    social().setIsFbLogin(true);
    clearSent();
    // In the table both strings were empty and neither key was sent. Given, the method travels as
    // "to_be_called" and the info as "info", each in its sorted place.
    mixin.addFaceBookEvent(FB_DEL_MSG, "onDeleted", "r1");
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0],
              userActions(R"("eventcode":"fb_delMsg","info":"r1","to_be_called":"onDeleted","to_group":")" +
                          own + "\""));
}

TEST_F(BridgeMixinTest, AutomaticLoginAsksForTheStateThenLogsInOnce) {
    // Plays a login from an earlier run. Without this stored flag autoLoginFaceBook sends nothing,
    // as the next test shows.
    eng::UserDefault::getInstance()->setBoolForKey("FaceBookEverLogin", true);
    RecordingMixin mixin;
    const std::string own = mixin.getGroupName();
    mixin.autoLoginFaceBook();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], userActions(R"("eventcode":"fb_getState","to_group":")" + own + "\""));
    // The first message only asks for the state. This flag carries the wish to log in over to the
    // answer, where FbStatusCallBack acts on it.
    EXPECT_TRUE(mixin.autoLoginPending);

    LogCapture log;
    clearSent();
    // deliver routes the text at once, without the queue. With the flag set, state 2 is stored,
    // one login request goes out and the flag is cleared.
    eng::Bridge::getInstance()->deliver(incoming(own, "FbStatusCallBack", R"({"callBack":{"mState":2}})"));
    EXPECT_EQ(social().getFaceBookState(), 2);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], userActions(R"("eventcode":"fb_login","to_group":")" + own + "\""));
    EXPECT_FALSE(mixin.autoLoginPending);
    EXPECT_EQ(mixin.events, (std::vector<std::string>{"getFbState 2"}));
    EXPECT_TRUE(log.has("SorvantileUtil::FbStatusCallBack-------State : 2"));
    EXPECT_TRUE(log.has("SorvantileUtil::getFbState,state is 2"));

    clearSent();
    // The flag is cleared by now, so a second status only updates the stored state, here to 0.
    // Were it still set, every status could send another login request.
    eng::Bridge::getInstance()->deliver(incoming(own, "FbStatusCallBack", R"({"callBack":{"mState":0}})"));
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(social().getFaceBookState(), 0);
}

TEST_F(BridgeMixinTest, NoAutomaticLoginWithoutAnEarlierOne) {
    RecordingMixin mixin;
    LogCapture log;
    mixin.autoLoginFaceBook();
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(mixin.autoLoginPending);
    // The whole log is compared, so this also shows that the call stopped after its first line.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"SorvantileUtil::autoLoginFaceBook"}));
}

TEST_F(BridgeMixinTest, AUserRecordLogsInAndOpensTheGate) {
    RecordingMixin mixin;
    const std::string own = mixin.getGroupName();
    LogCapture log;
    eng::Bridge::getInstance()->deliver(
        incoming(own, "FbUserCallBack",
                 R"({"callBack":{"mUserId":"1001","mUser":"Zo\u00eb","path":"pic/1001.png"}})"));
    UserInfo* me = social().getMyUserInfo();
    // Fatal, since the record is read through this pointer from here on; before a login it is
    // null.
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->userId, "1001");
    EXPECT_EQ(me->userName, "Zo\xC3\xAB");
    EXPECT_EQ(me->picPath, "pic/1001.png");
    EXPECT_TRUE(me->filled);
    EXPECT_TRUE(social().getIsFbLogin());
    // The user record moves the state to 1 by itself; no status message came before it.
    EXPECT_EQ(social().getFaceBookState(), 1);
    EXPECT_TRUE(social().getFaceBookEverLogin());
    // The login is remembered in the object and in the stored defaults. The stored copy is the one
    // that survives into the next start.
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("FaceBookEverLogin"));
    // An earlier login is on record now, but the user is already logged in, so none needs to be
    // started.
    EXPECT_FALSE(social().IsFbNeedToAutoLogin());
    EXPECT_EQ(mixin.events, (std::vector<std::string>{"setUserPic"}));
    for (const char* line :
         {"SorvantileUtil::FbUserCallBack", "SorvantileUtil::FbUserCallBack-------UserId : 1001",
          "SorvantileUtil::FbUserCallBack-------path : pic/1001.png", "UserPic :: setUserPic"}) {
        EXPECT_TRUE(log.has(line)) << line;
    }

    clearSent();
    // Tries the gate with a real action as well as reading the flag: logged out, this same call
    // sends nothing.
    mixin.addFaceBookEvent(FB_GET_MSG_INFO, "", "");
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], userActions(R"("eventcode":"fb_getMsgInfo","to_group":")" + own + "\""));

    // A login message only logs; the flag stays.
    eng::Bridge::getInstance()->deliver(incoming(own, "FbLoginCallBack", "{}"));
    EXPECT_TRUE(social().getIsFbLogin());
    EXPECT_TRUE(log.has("SorvantileUtil :: FbLoginCallBack"));
}

// The test goes through three starts of the program. In the first the user logs in and out, in the
// second no automatic login may follow until a new user record arrives, and in the third that new
// login is renewed.
TEST_F(BridgeMixinTest, ALogoutEndsTheLoginAndNoAutomaticLoginFollows) {
    const std::string user = R"({"callBack":{"mUserId":"1001","mUser":"Ann","path":"pic/1001.png"}})";
    {
        // The block ends this mixin's life before the singleton is reset below, as a real restart
        // would end both.
        RecordingMixin mixin;
        const std::string own = mixin.getGroupName();
        eng::Bridge::getInstance()->deliver(incoming(own, "FbUserCallBack", user));
        ASSERT_TRUE(social().getIsFbLogin());
        LogCapture log;
        eng::Bridge::getInstance()->deliver(incoming(own, "FbLogoutCallBack", "{}"));
        EXPECT_TRUE(log.has("SorvantileUtil :: FbLogoutCallBack"));
        EXPECT_FALSE(social().getIsFbLogin());
        EXPECT_FALSE(social().getFaceBookEverLogin());
        // The default passed is true, so false can only come from a value that was written. A
        // logout that merely left the key missing would fail here.
        EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey("FaceBookEverLogin", true));

        // Logged out, the gate is shut again.
        clearSent();
        mixin.addFaceBookEvent(FB_GET_MSG_INFO, "", "");
        EXPECT_TRUE(sent().empty());
    }

    // The next start asks for no automatic login.
    FaceBookUtil::resetInstanceForTests();
    {
        RecordingMixin mixin;
        clearSent();
        mixin.autoLoginFaceBook();
        EXPECT_TRUE(sent().empty());
        EXPECT_FALSE(mixin.autoLoginPending);

        // Logging in again works as before, and is renewed automatically from then on.
        eng::Bridge::getInstance()->deliver(incoming(mixin.getGroupName(), "FbUserCallBack", user));
        EXPECT_TRUE(social().getIsFbLogin());
    }
    // Another restart, this time after a login that was not followed by a logout, so the request
    // must go out again.
    FaceBookUtil::resetInstanceForTests();
    RecordingMixin mixin;
    clearSent();
    mixin.autoLoginFaceBook();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0],
              userActions(R"("eventcode":"fb_getState","to_group":")" + mixin.getGroupName() + "\""));
}

TEST_F(BridgeMixinTest, OddPayloadsChangeNothing) {
    struct Case {
        const char* handler;
        std::string text;
        const char* logLine; // a line the handler must write, or null
    };
    // The texts go straight to the handlers, so they need no group. The states are refused as a
    // string, as a fraction and as 4294967296, which is 2 to the power 32 and would turn into 0 if
    // cut to 32 bits. A user record with one missing or wrongly typed field is refused whole.
    const Case cases[] = {
        {"FbStatusCallBack", "", "SorvantileUtil::FbStatusCallBack------data size is 0======="},
        {"FbStatusCallBack", "{not json", "GetParseError Missing a name for object member."},
        {"FbStatusCallBack", "[]", nullptr},
        {"FbStatusCallBack", R"({"calling_method_params":[]})", nullptr},
        {"FbStatusCallBack", R"({"calling_method_params":{}})", nullptr},
        {"FbStatusCallBack", R"({"calling_method_params":{"callBack":5}})", nullptr},
        {"FbStatusCallBack", R"({"calling_method_params":{"callBack":{}}})", nullptr},
        {"FbStatusCallBack", R"({"calling_method_params":{"callBack":{"mState":"2"}}})", nullptr},
        {"FbStatusCallBack", R"({"calling_method_params":{"callBack":{"mState":2.5}}})", nullptr},
        {"FbStatusCallBack", R"({"calling_method_params":{"callBack":{"mState":4294967296}}})", nullptr},
        {"FbUserCallBack", "", "SorvantileUtil::FbUserCallBack------data size is 0======="},
        {"FbUserCallBack", "nope", "GetParseError Invalid value."},
        {"FbUserCallBack", R"({"calling_method_params":{"callBack":[]}})", nullptr},
        {"FbUserCallBack", R"({"calling_method_params":{"callBack":{"mUserId":"1","mUser":7,"path":"p"}}})",
         nullptr},
        {"FbUserCallBack", R"({"calling_method_params":{"callBack":{"mUserId":"1","mUser":"n"}}})", nullptr},
        {"FbUserCallBack",
         R"({"calling_method_params":{"callBack":{"mUserId":null,"mUser":"n","path":"p"}}})", nullptr},
        {"FbMsgCallBack", "", nullptr},
        {"FbMsgCallBack", "{} ]", "GetParseError The document root must not be followed by other values."},
        {"FbMsgCallBack", R"({"calling_method_params":{"list":{}}})", nullptr},
    };
    RecordingMixin mixin;
    // Together with state 5 this makes an accepted payload visible: a handler that took a status
    // would change the 5, or clear this flag and send a login request.
    mixin.autoLoginPending = true;
    social().setFaceBookState(5);
    for (const Case& c : cases) {
        LogCapture log;
        // The handler name is a char pointer; wrapping it in a std::string compares the text and
        // not the address.
        if (std::string(c.handler) == "FbStatusCallBack") {
            mixin.FbStatusCallBack(c.text);
        } else if (std::string(c.handler) == "FbUserCallBack") {
            mixin.FbUserCallBack(c.text);
        } else {
            mixin.FbMsgCallBack(c.text);
        }
        const std::string what = std::string(c.handler) + " " + c.text;
        EXPECT_EQ(social().getFaceBookState(), 5) << what;
        EXPECT_FALSE(social().getIsFbLogin()) << what;
        EXPECT_EQ(social().getMyUserInfo(), nullptr) << what;
        EXPECT_TRUE(social().getMsgLsit().empty()) << what;
        EXPECT_TRUE(mixin.autoLoginPending) << what;
        EXPECT_TRUE(sent().empty()) << what;
        if (c.logLine) {
            EXPECT_TRUE(log.has(c.logLine)) << what;
        }
        // Only a message list that was actually read reaches the hook.
        if (std::string(c.handler) == "FbMsgCallBack" && c.text.empty()) {
            EXPECT_EQ(log.lines(), (std::vector<std::string>{"SorvantileUtil :: FbMsgCallBack"}));
        }
    }
    // No refused payload may leave a trace in storage either, such as the flag of an earlier
    // login.
    EXPECT_TRUE(eng::UserDefault::getInstance()->entries().empty());
    // Three rows go to FbMsgCallBack and two reach the hook: a text that is not empty gets there
    // even when no list can be taken from it, and the stored list stays empty.
    EXPECT_EQ(std::count(mixin.events.begin(), mixin.events.end(), "getMsgResult"), 2);
}

TEST_F(BridgeMixinTest, AMessageListIsStoredAndReported) {
    RecordingMixin mixin;
    LogCapture log;
    std::string text =
        incoming(mixin.getGroupName(), "FbMsgCallBack",
                 R"({"list":[{"action":"ask","uid":"u1","uname":"Ann","heart":"1","rid":"r1"}]})");
    // The text passes through the bridge here, so the handler receives the whole message with its
    // group and method name, and not just the list.
    eng::Bridge::getInstance()->deliver(text);
    ASSERT_EQ(social().getMsgLsit().size(), 1u);
    EXPECT_EQ(social().getMsgLsit()[0]->rid, "r1");
    EXPECT_EQ(mixin.events, (std::vector<std::string>{"getMsgResult"}));
    // A peer's message is logged as its start and size, never whole.
    EXPECT_TRUE(log.has("FbMsgCallBack-- " + eng::payloadExcerpt(text)));
    // Keeps the check above meaningful: if the excerpt were as long as the text, a log of the
    // whole message would pass as well.
    EXPECT_LT(eng::payloadExcerpt(text).size(), text.size());
    EXPECT_TRUE(log.has("FbMsgCallBack getMsgResult"));
    // Stored within the frame that delivered it.
    eng::Director::getInstance()->mainLoop(1.0f / 60);
    // The saved form has its own field order, unlike the JSON: rid, uid, uname, action, heart,
    // parted by bars, with a semicolon after each message.
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("loadMsg", ""), "r1|u1|Ann|ask|1;");
}

} // namespace
