// The desktop app layer answering the game's bridge: the game's own exit prompt, leaderboard and
// notes asked for, advertisements logged, the local leaderboard, and the offline social service
// whose replies come from its own thread and reach the game on the main thread at the next frame.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "applayer/DesktopAppLayer.h"
#include "applayer/SocialReplies.h"
#include "bridge/FaceBookUtil.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "support/bridge_mixin.h"
#include "support/bridge_support.h"
#include "support/headless.h"

namespace {

using bridgetest::LogCapture;
using bridgetest::RecordingMixin;

// Drives a real app layer through the bridge in place of the running game. A test sends an action
// through a RecordingMixin, waits with letServiceAnswer() if the social service has to reply, then
// runs a frame with step() or postedToTheGame() so that queued messages are delivered, and checks
// the recorded events, the log or the stored values. The bridge, FaceBookUtil and UserDefault are
// singletons shared with the layer, so the fixture resets the first two around each test. Stored
// keys that the layer should find at its start must be written before startLayer().
class DesktopAppLayerTest : public headless::HeadlessTest {
protected:
    // The base comes up first; then the two singletons are cleared so that neither a queued
    // message nor a login from an earlier test is seen here.
    void SetUp() override {
        HeadlessTest::SetUp();
        bridgetest::resetBridge();
        FaceBookUtil::resetInstanceForTests();
    }
    // The layer is stopped and destroyed before the singletons are reset, because its service
    // thread may still be posting replies to the bridge. The pointer is null when a test has
    // already destroyed its layer or never started one.
    void TearDown() override {
        if (layer) {
            layer->stop();
        }
        layer.reset();
        FaceBookUtil::resetInstanceForTests();
        bridgetest::resetBridge();
        HeadlessTest::TearDown();
    }
    // The name "tester" given here is the one the login test gets back, as the user name and
    // inside the id "desktop-tester".
    void startLayer() {
        layer = std::make_unique<DesktopAppLayer>(store.folder(), "tester");
        ASSERT_TRUE(layer->start());
    }
    // The messages the layer has posted to the game so far, delivered (to nobody) by one frame.
    std::vector<std::string> postedToTheGame() {
        // Messages delivered by an earlier step() are gone from the queue, so a test that wants
        // them calls this before running another frame.
        std::vector<std::string> posted;
        eng::Bridge::getInstance()->setIncomingObserver(
            [&](const std::string& json) { posted.push_back(json); });
        step();
        // The observer holds a reference to the local vector, so it has to be removed before this
        // function returns.
        eng::Bridge::getInstance()->setIncomingObserver(nullptr);
        return posted;
    }
    // Lets the service answer everything asked so far; the answers wait in the bridge's queue.
    void letServiceAnswer() { layer->socialService().waitUntilIdle(); }
    FaceBookUtil& social() { return *FaceBookUtil::getInstance(); }

    // Declared before the layer and therefore destroyed after it, so the store outlives the layer
    // that was given its folder.
    bridgetest::TempStore store;
    std::unique_ptr<DesktopAppLayer> layer;
};

// These functions only build text, so they are called directly, without a layer, a bridge or the
// fixture.
TEST(SocialRepliesTest, RepliesHaveTheShapesTheGameReads) {
    EXPECT_EQ(
        socialreplies::status("group_4", 1),
        R"({"to_group":"group_4","calling_method_name":"FbStatusCallBack","calling_method_params":{"callBack":{"mState":1}}})");
    EXPECT_EQ(
        socialreplies::user("group_2", "desktop-zo\xC3\xAB", "zo\xC3\xAB", "fb_userpic.png"),
        R"({"to_group":"group_2","calling_method_name":"FbUserCallBack","calling_method_params":{"callBack":{"mUserId":"desktop-zo\u00EB","mUser":"zo\u00EB","path":"fb_userpic.png"}}})");
    // The prefix leaves two braces open, the message and its parameters; the "}}" added in the
    // loop closes them.
    const std::string listPrefix =
        R"({"to_group":"g","calling_method_name":"FbMsgCallBack","calling_method_params":{"list":)";
    struct Case {
        std::string file, list;
    };
    // Valid arrays come back compact, with the space before the 5 gone but the 5 itself kept,
    // although it is no message object. The rest give an empty list: an object instead of an
    // array, text that is not JSON, a C3 byte with no continuation byte after it, and arrays
    // nested twenty deep.
    const Case cases[] = {
        {R"([{"action":"ask","uid":"u1","uname":"Ann","heart":"1","rid":"r1"}, 5])",
         R"([{"action":"ask","uid":"u1","uname":"Ann","heart":"1","rid":"r1"},5])"},
        {"[]", "[]"},
        {R"({"list":[]})", "[]"},
        {"not json", "[]"},
        {"[\"bad \xC3 text\"]", "[]"},
        {std::string(20, '[') + std::string(20, ']'), "[]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(socialreplies::messageList("g", c.file), listPrefix + c.list + "}}") << c.file;
    }
}

// Checks both sides of the hand-over: after the service has answered, the reply is counted as
// pending but the mixin has heard nothing, and one frame later it has arrived.
TEST_F(DesktopAppLayerTest, RepliesFromTheServiceThreadArriveAtTheNextFrameOnTheMainThread) {
    startLayer();
    RecordingMixin mixin;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id deliveredOn;
    // Notes the thread on which the message is delivered, which must be the one running step() and
    // not the service's.
    eng::Bridge::getInstance()->setIncomingObserver(
        [&](const std::string&) { deliveredOn = std::this_thread::get_id(); });

    mixin.addFaceBookEvent(FB_GET_STATE, "", "");
    letServiceAnswer();
    EXPECT_EQ(eng::Bridge::getInstance()->pendingCount(), 1u);
    EXPECT_TRUE(mixin.events.empty()); // nothing before the frame
    step();
    EXPECT_EQ(mixin.events, (std::vector<std::string>{"getFbState 0"}));
    EXPECT_EQ(deliveredOn, mainThread);
    EXPECT_EQ(social().getFaceBookState(), 0);
}

TEST_F(DesktopAppLayerTest, LoginGivesTheAccountsUserRecordAndPicture) {
    startLayer();
    RecordingMixin mixin;
    mixin.addFaceBookEvent(FB_LOGIN, "", "");
    letServiceAnswer();
    step();
    // An assertion that ends the test, since the user record read below exists only after a login.
    ASSERT_TRUE(social().getIsFbLogin());
    UserInfo* me = social().getMyUserInfo();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->userName, "tester");
    EXPECT_EQ(me->userId, "desktop-tester");
    EXPECT_EQ(me->picPath, OfflineSocialService::PICTURE_FILE);
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("FaceBookEverLogin"));
    EXPECT_EQ(mixin.events, (std::vector<std::string>{"setUserPic"}));

    // The picture path names a real picture in the writable folder.
    eng::RefPtr<eng::Sprite> sprite = eng::Sprite::create();
    // Uses the path exactly as the reply gave it, which shows that the file can be loaded and not
    // just that its name is right.
    EXPECT_TRUE(social().setUserPic(sprite.get(), me->picPath));
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 96);

    // Logged in now, the service says so.
    mixin.addFaceBookEvent(FB_GET_STATE, "", "");
    letServiceAnswer();
    step();
    EXPECT_EQ(social().getFaceBookState(), 1);
}

// Needs two round trips. The stored flag makes the mixin ask for the state, and the login request
// goes out only while that reply is being delivered, so its answer takes a second wait and a
// second frame.
TEST_F(DesktopAppLayerTest, AnEarlierLoginIsRenewedAutomatically) {
    eng::UserDefault::getInstance()->setBoolForKey("FaceBookEverLogin", true);
    startLayer();
    RecordingMixin mixin;
    mixin.autoLoginFaceBook();
    letServiceAnswer();
    step(); // the state arrives; the mixin asks for the login
    EXPECT_FALSE(mixin.autoLoginPending);
    EXPECT_FALSE(social().getIsFbLogin());
    letServiceAnswer();
    step(); // the user record arrives
    EXPECT_TRUE(social().getIsFbLogin());
    // The order matters: the state is asked for first, and the login follows from the answer.
    EXPECT_EQ(layer->handledActions(), (std::vector<std::string>{"fb_getState", "fb_login"}));
}

TEST_F(DesktopAppLayerTest, MessagesComeFromTheLocalMessageFile) {
    startLayer();
    RecordingMixin mixin;
    // Sets the login flag by hand, which spares a login round trip and keeps its event out of the
    // list checked below.
    social().setIsFbLogin(true);

    mixin.addFaceBookEvent(FB_GET_MSG_INFO, "", ""); // no file yet
    letServiceAnswer();
    step();
    EXPECT_EQ(mixin.events, (std::vector<std::string>{"getMsgResult"}));
    EXPECT_TRUE(social().getMsgLsit().empty());

    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the next request makes the service read it.
    std::ofstream(store.folder() + OfflineSocialService::MESSAGES_FILE)
        << R"([{"action":"ask","uid":"u1","uname":"Ann","heart":"1","rid":"r1"},)"
        << R"({"action":"give","uid":"u2","uname":"Bob","heart":"3","rid":"r2"}])";
    mixin.addFaceBookEvent(FB_GET_MSG_INFO, "", "");
    letServiceAnswer();
    step();
    ASSERT_EQ(social().getMsgLsit().size(), 2u);
    // Each message is stored as rid|uid|uname|action|heart with a semicolon after it, an order
    // that differs from the one in the file.
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("loadMsg", ""),
              "r1|u1|Ann|ask|1;r2|u2|Bob|give|3;");
}

TEST_F(DesktopAppLayerTest, RepliesGoOnlyToTheSenderAndNeverToAGoneObject) {
    startLayer();
    // Held by pointer so that it can be destroyed while its second request is still unanswered or
    // undelivered.
    auto sender = std::make_unique<RecordingMixin>();
    RecordingMixin bystander;
    sender->addFaceBookEvent(FB_GET_STATE, "", "");
    letServiceAnswer();
    step();
    EXPECT_EQ(sender->events.size(), 1u);
    EXPECT_TRUE(bystander.events.empty());

    sender->addFaceBookEvent(FB_GET_STATE, "", "");
    sender.reset();
    // Whether the service answers before or after the sender is destroyed makes no difference:
    // delivery waits for the step() below, and by then the handler is gone.
    letServiceAnswer();
    LogCapture log;
    step();
    EXPECT_TRUE(bystander.events.empty());
    EXPECT_TRUE(log.hasPrefix("bridge: dropped message: no handler \"FbStatusCallBack\""));
}

TEST_F(DesktopAppLayerTest, OtherActionsAreLogged) {
    startLayer();
    RecordingMixin mixin;
    social().setIsFbLogin(true);
    LogCapture log;
    struct Case {
        int action;
        bool facebook;
        const char* line;
    };
    // Each row gives the action number, whether it goes out as a Facebook event or an ad event,
    // and the exact log line expected.
    const Case cases[] = {
        {1, false, "app: showAdmobB (ad not shown on the desktop)"},
        {2, false, "app: showAdmobI (ad not shown on the desktop)"},
        {3, false, "app: showFull (ad not shown on the desktop)"},
        {5, false, "app: hideAdmobB (ad not shown on the desktop)"},
        {6, false, "app: hideAdmobI (ad not shown on the desktop)"},
        {12, false, "app: showChartboostI (ad not shown on the desktop)"},
        {7, false, "app: More (no more-games page on the desktop)"},
        {8, false, "app: Rating (no store page to rate on the desktop)"},
        {9, false, "app: ShowStar (no store page to rate on the desktop)"},
        {21, true, "app: fb_logout (offline session closed)"},
        {23, true, "app: fb_sendSheart (no social network on the desktop)"},
        {24, true, "app: fb_askLives (no social network on the desktop)"},
        {26, true, "app: fb_inviteFb (no social network on the desktop)"},
        {28, true, "app: fb_delMsg r7 (no social network on the desktop)"},
    };
    for (const Case& c : cases) {
        if (c.facebook) {
            // Action 28 is the one row sent with a parameter, and its "r7" has to turn up again in
            // the log line.
            mixin.addFaceBookEvent(USER_ACTION(c.action), "", c.action == 28 ? "r7" : "");
        } else {
            mixin.addAdEvent(USER_ACTION(c.action), "");
        }
    }
    // Lets the service finish first, so that the log and the pending count are read when nothing
    // more can be added.
    letServiceAnswer();
    for (const Case& c : cases) {
        EXPECT_TRUE(log.has(c.line)) << c.line;
    }
    // An action that is merely logged counts as handled too. The three pending messages below
    // belong to actions 7, 8 and 9.
    EXPECT_EQ(layer->handledActions().size(), std::size(cases));
    // Only the store's services are answered, with a note each (below).
    EXPECT_EQ(eng::Bridge::getInstance()->pendingCount(), 3u);
}

TEST_F(DesktopAppLayerTest, WhatAPhoneOpensInTheStoreIsAnsweredWithANoteInTheGame) {
    startLayer();
    RecordingMixin mixin;
    mixin.addAdEvent(RATING, "");
    mixin.addAdEvent(MORE, "");
    mixin.addAdEvent(SHOW_STAR, "");
    const std::string prefix =
        R"({"to_group":"GamePanels","calling_method_name":"showNotice","calling_method_params":)";
    // Notes keep the order of the requests, and the two with the same text are both delivered.
    // There is no wait for the service here, so the notes must already be queued when addAdEvent()
    // returns.
    EXPECT_EQ(postedToTheGame(), (std::vector<std::string>{
                                     prefix + R"({"text":"Rating opens the store on a phone"}})",
                                     prefix + R"({"text":"More games open in the store on a phone"}})",
                                     prefix + R"({"text":"Rating opens the store on a phone"}})",
                                 }));
}

TEST_F(DesktopAppLayerTest, WithAHomePageAndABrowserRateAndMoreOpenThePageAndShowNoNote) {
    struct Case {
        const char* homePage;
        bool opens; // what the browser answers
        size_t notes;
    };
    // With a page and a working browser there is no note. When the browser fails, the opener is
    // still called twice and both notes appear. With an empty page the opener is not called at
    // all, even though it would succeed.
    const Case cases[] = {
        {"https://example.org/game", true, 0}, {"https://example.org/game", false, 2}, {"", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.homePage) + (c.opens ? " opens" : " fails"));
        // The loop starts a new layer for each case, so the bridge is cleared here as SetUp() does
        // between tests.
        bridgetest::resetBridge();
        startLayer();
        std::vector<std::string> opened;
        layer->setHomePageOpener(c.homePage, [&](const std::string& url) {
            opened.push_back(url);
            return c.opens;
        });
        RecordingMixin mixin;
        mixin.addAdEvent(RATING, "");
        mixin.addAdEvent(MORE, "");
        EXPECT_EQ(postedToTheGame().size(), c.notes);
        // Looks at the first character of the page: an empty string starts with the terminating
        // zero, so no call is expected.
        EXPECT_EQ(opened.size(), *c.homePage ? 2u : 0u);
        // The game's message went out either way.
        EXPECT_EQ(layer->handledActions(), (std::vector<std::string>{"Rating", "More"}));
        // The opener refers to the vector and the case of this pass, so the layer that holds it
        // goes before they do.
        layer->stop();
        layer.reset();
    }
}

TEST_F(DesktopAppLayerTest, OnlyAWebAddressIsEverHandedToTheOpener) {
    struct Case {
        const char* homePage;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/game", true},
        {"HTTP://example.org", true},
        {"https://example.org:8443/a?b=c#d", true},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"xterm -e sh", false},
        {"--help", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--option", false},
        {"https://user@example.org/", false},
        {"https://example.org/`id`", false},
        {"https://example.org/a|b", false},
        {"https://example.org/\u00e9t\u00e9", false},
        {"https://example.org/%C3%A9t%C3%A9?a=1&b=(2)", true},
        {"smb://example.org/share", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.homePage);
        bridgetest::resetBridge();
        startLayer();
        std::vector<std::string> opened;
        layer->setHomePageOpener(c.homePage, [&](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        RecordingMixin mixin;
        mixin.addAdEvent(RATING, "");
        EXPECT_EQ(opened, c.opened ? std::vector<std::string>{c.homePage} : std::vector<std::string>{});
        // Refused, the page is as good as none: the note shows.
        EXPECT_EQ(postedToTheGame().size(), c.opened ? 0u : 1u);
        layer->stop();
        layer.reset();
    }
}

TEST_F(DesktopAppLayerTest, ARelaxedWinIsNoLeaderboardEntry) {
    startLayer();
    RecordingMixin mixin;
    mixin.addAdEvent(RELAXED_WIN, "34;2");
    step();
    EXPECT_TRUE(layer->leaderboard().entries().empty());
    // Shows that the action did reach the layer, so the board is not empty merely because the
    // message got lost.
    EXPECT_EQ(layer->handledActions(), (std::vector<std::string>{"RelaxedWin"}));
}

TEST_F(DesktopAppLayerTest, LeaderboardValuesAreKeptInTheStoreWithTheirFirstDay) {
    startLayer();
    RecordingMixin mixin;
    LogCapture log;
    // Seven submissions leave three entries, 61, 45 and 37: the second 37 adds nothing, and "abc",
    // "-5" and the empty value are refused.
    for (const char* value : {"37", "61", "37", "abc", "-5", "", "45"}) {
        mixin.addAdEvent(GOOGLE_SB_LEADER, value);
    }
    const std::string today = LocalLeaderboard::today();
    ASSERT_EQ(today.size(), 10u);
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("leaderboard", ""),
              R"([{"value":61,"date":")" + today + R"("},{"value":45,"date":")" + today +
                  R"("},{"value":37,"date":")" + today + R"("}])");
    EXPECT_TRUE(log.has("app: GoogleSbLeader: ignored \"abc\", not a positive whole number"));
    EXPECT_TRUE(log.has("app: GoogleSbLeader without a value"));
    // Only the best ten stay.
    for (int value = 100; value < 120; ++value) {
        mixin.addAdEvent(GOOGLE_SB_LEADER, std::to_string(value));
    }
    std::vector<int> values;
    for (const LocalLeaderboard::Entry& entry : layer->leaderboard().entries()) {
        values.push_back(entry.value);
    }
    // The twenty values 100 to 119 join 61, 45 and 37, which makes 23 different results; the ten
    // highest are 119 down to 110, so the three older ones drop out.
    EXPECT_EQ(values, (std::vector<int>{119, 118, 117, 116, 115, 114, 113, 112, 111, 110}));
    // A damaged value reads as an empty board and is replaced by the next result.
    eng::UserDefault::getInstance()->setStringForKey("leaderboard", "{oops");
    // The stored text was changed without telling the layer, so this also shows that entries()
    // follows the store and not a copy kept from before.
    EXPECT_TRUE(layer->leaderboard().entries().empty());
    mixin.addAdEvent(GOOGLE_SB_LEADER, "31");
    EXPECT_EQ(layer->leaderboard().entries(), (std::vector<LocalLeaderboard::Entry>{{31, today}}));
}

TEST_F(DesktopAppLayerTest, ABoardKeptByAnEarlierVersionIsStillRead) {
    // Written before the layer starts, with plain numbers and dated objects mixed in one array. A
    // plain number becomes an entry with an empty date, and the string "x" is skipped.
    eng::UserDefault::getInstance()->setStringForKey("leaderboard",
                                                     R"([45,37,{"value":33,"date":"2026-01-02"},"x"])");
    startLayer();
    EXPECT_EQ(layer->leaderboard().entries(),
              (std::vector<LocalLeaderboard::Entry>{{45, ""}, {37, ""}, {33, "2026-01-02"}}));
    // A value reached again keeps the day it was first reached.
    layer->leaderboard().submit("33", "2026-05-05");
    // A new value is placed by size, so 40 lands between 45 and 37, while 33 keeps its date of
    // 2026-01-02.
    layer->leaderboard().submit("40", "2026-05-05");
    EXPECT_EQ(
        layer->leaderboard().entries(),
        (std::vector<LocalLeaderboard::Entry>{{45, ""}, {40, "2026-05-05"}, {37, ""}, {33, "2026-01-02"}}));
}

TEST_F(DesktopAppLayerTest, TheRankingButtonHasTheGameShowTheLocalBoard) {
    startLayer();
    RecordingMixin mixin;
    // Asked while the board is empty and again after two results, with no frame in between. Each
    // message carries the board as it was when asked for, so the first still lists nothing when
    // both are delivered.
    mixin.addAdEvent(GOOGLE_JIA, "");
    layer->leaderboard().submit("62", "2026-12-24");
    layer->leaderboard().submit("34", "2026-12-01");
    mixin.addAdEvent(GOOGLE_JIA, "");
    const std::string prefix =
        R"({"to_group":"GamePanels","calling_method_name":"showLeaderboard","calling_method_params":)";
    EXPECT_EQ(
        postedToTheGame(),
        (std::vector<std::string>{
            prefix + R"({"entries":[]}})",
            prefix + R"({"entries":[{"value":62,"date":"2026-12-24"},{"value":34,"date":"2026-12-01"}]}})",
        }));
}

TEST_F(DesktopAppLayerTest, TheExitActionHasTheGameAskInItsOwnPrompt) {
    startLayer();
    RecordingMixin mixin;
    LogCapture log;
    mixin.addAdEvent(SHOW_EXIT, "");
    // Checked before any frame has run: the action itself must not end the game, it only queues
    // the request for the prompt.
    EXPECT_FALSE(eng::Director::getInstance()->isEndRequested()) << "only the player's Yes ends the game";
    EXPECT_EQ(layer->handledActions(), (std::vector<std::string>{"showExit"}));
    EXPECT_TRUE(log.has("app: showExit (the game asks in its own prompt)"));
    EXPECT_EQ(
        postedToTheGame(),
        (std::vector<std::string>{
            R"({"to_group":"GamePanels","calling_method_name":"showExitPrompt","calling_method_params":{}})"}));
}

TEST_F(DesktopAppLayerTest, AStoppedLayerHearsNothing) {
    startLayer();
    RecordingMixin mixin;
    social().setIsFbLogin(true);
    mixin.addFaceBookEvent(FB_GET_STATE, "", "");
    layer->stop(); // answers what was asked, then joins
    // There is no letServiceAnswer() before this, so the pending reply shows that stop() waited
    // for the request already made.
    EXPECT_EQ(eng::Bridge::getInstance()->pendingCount(), 1u);
    mixin.addFaceBookEvent(FB_GET_STATE, "", "");
    mixin.addAdEvent(SHOW_FULL, "");
    // Still one: the two events sent after the stop were not handled.
    EXPECT_EQ(layer->handledActions().size(), 1u);
    // A second stop must do no harm, and TearDown() calls it once more.
    layer->stop();
}

} // namespace
