// The desktop app layer answering the game's bridge: the exit prompt, advertisements, the local
// leaderboard, and the offline social service whose replies come from its own thread and reach
// the game on the main thread at the next frame.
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

// Answers every question as told and remembers what it was shown.
class ScriptedDialogs : public Dialogs {
public:
    explicit ScriptedDialogs(bool answer) : m_answer(answer) {}
    bool askYesNo(const std::string& title, const std::string& question) override {
        shown.push_back(title + ": " + question);
        return m_answer;
    }
    void showText(const std::string& title, const std::string& text) override {
        shown.push_back(title + ": " + text);
    }
    std::vector<std::string> shown;

private:
    bool m_answer;
};

class DesktopAppLayerTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        bridgetest::resetBridge();
        FaceBookUtil::resetInstanceForTests();
    }
    void TearDown() override {
        if (layer) {
            layer->stop();
        }
        layer.reset();
        FaceBookUtil::resetInstanceForTests();
        bridgetest::resetBridge();
        HeadlessTest::TearDown();
    }
    // Headless unless dialogs are given.
    void startLayer(std::unique_ptr<Dialogs> dialogs = nullptr) {
        layer = std::make_unique<DesktopAppLayer>(std::move(dialogs), store.folder(), "tester");
        ASSERT_TRUE(layer->start());
    }
    // Lets the service answer everything asked so far; the answers wait in the bridge's queue.
    void letServiceAnswer() { layer->socialService().waitUntilIdle(); }
    FaceBookUtil& social() { return *FaceBookUtil::getInstance(); }

    bridgetest::TempStore store;
    std::unique_ptr<DesktopAppLayer> layer;
};

TEST(SocialRepliesTest, RepliesHaveTheShapesTheGameReads) {
    EXPECT_EQ(
        socialreplies::status("group_4", 1),
        R"({"to_group":"group_4","calling_method_name":"FbStatusCallBack","calling_method_params":{"callBack":{"mState":1}}})");
    EXPECT_EQ(
        socialreplies::user("group_2", "desktop-zo\xC3\xAB", "zo\xC3\xAB", "fb_userpic.png"),
        R"({"to_group":"group_2","calling_method_name":"FbUserCallBack","calling_method_params":{"callBack":{"mUserId":"desktop-zo\u00EB","mUser":"zo\u00EB","path":"fb_userpic.png"}}})");
    const std::string listPrefix =
        R"({"to_group":"g","calling_method_name":"FbMsgCallBack","calling_method_params":{"list":)";
    struct Case {
        std::string file, list;
    };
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

TEST_F(DesktopAppLayerTest, RepliesFromTheServiceThreadArriveAtTheNextFrameOnTheMainThread) {
    startLayer();
    RecordingMixin mixin;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id deliveredOn;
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
    EXPECT_TRUE(social().setUserPic(sprite.get(), me->picPath));
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 96);

    // Logged in now, the service says so.
    mixin.addFaceBookEvent(FB_GET_STATE, "", "");
    letServiceAnswer();
    step();
    EXPECT_EQ(social().getFaceBookState(), 1);
}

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
    EXPECT_EQ(layer->handledActions(), (std::vector<std::string>{"fb_getState", "fb_login"}));
}

TEST_F(DesktopAppLayerTest, MessagesComeFromTheLocalMessageFile) {
    startLayer();
    RecordingMixin mixin;
    social().setIsFbLogin(true);

    mixin.addFaceBookEvent(FB_GET_MSG_INFO, "", ""); // no file yet
    letServiceAnswer();
    step();
    EXPECT_EQ(mixin.events, (std::vector<std::string>{"getMsgResult"}));
    EXPECT_TRUE(social().getMsgLsit().empty());

    std::ofstream(store.folder() + OfflineSocialService::MESSAGES_FILE)
        << R"([{"action":"ask","uid":"u1","uname":"Ann","heart":"1","rid":"r1"},)"
        << R"({"action":"give","uid":"u2","uname":"Bob","heart":"3","rid":"r2"}])";
    mixin.addFaceBookEvent(FB_GET_MSG_INFO, "", "");
    letServiceAnswer();
    step();
    ASSERT_EQ(social().getMsgLsit().size(), 2u);
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("loadMsg", ""),
              "r1|u1|Ann|ask|1;r2|u2|Bob|give|3;");
}

TEST_F(DesktopAppLayerTest, RepliesGoOnlyToTheSenderAndNeverToAGoneObject) {
    startLayer();
    auto sender = std::make_unique<RecordingMixin>();
    RecordingMixin bystander;
    sender->addFaceBookEvent(FB_GET_STATE, "", "");
    letServiceAnswer();
    step();
    EXPECT_EQ(sender->events.size(), 1u);
    EXPECT_TRUE(bystander.events.empty());

    sender->addFaceBookEvent(FB_GET_STATE, "", "");
    sender.reset();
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
            mixin.addFaceBookEvent(USER_ACTION(c.action), "", c.action == 28 ? "r7" : "");
        } else {
            mixin.addAdEvent(USER_ACTION(c.action), "");
        }
    }
    letServiceAnswer();
    for (const Case& c : cases) {
        EXPECT_TRUE(log.has(c.line)) << c.line;
    }
    EXPECT_EQ(layer->handledActions().size(), std::size(cases));
    EXPECT_EQ(eng::Bridge::getInstance()->pendingCount(), 0u); // none of them is answered
}

TEST_F(DesktopAppLayerTest, LeaderboardValuesAreKeptInTheStore) {
    startLayer();
    RecordingMixin mixin;
    for (const char* value : {"37", "61", "37", "abc", "-5", "", "45"}) {
        mixin.addAdEvent(GOOGLE_SB_LEADER, value);
    }
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("leaderboard", ""), "[61,45,37]");
    LogCapture log;
    mixin.addAdEvent(GOOGLE_JIA, "");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"app: leaderboard: 1. 61 (world 2, level 1)",
                                                     "app: leaderboard: 2. 45 (world 1, level 15)",
                                                     "app: leaderboard: 3. 37 (world 1, level 7)"}));
    // Only the best ten stay.
    for (int value = 100; value < 120; ++value) {
        mixin.addAdEvent(GOOGLE_SB_LEADER, std::to_string(value));
    }
    EXPECT_EQ(layer->leaderboard().entries(),
              (std::vector<int>{119, 118, 117, 116, 115, 114, 113, 112, 111, 110}));
    // A damaged value reads as an empty board and is replaced by the next result.
    eng::UserDefault::getInstance()->setStringForKey("leaderboard", "{oops");
    EXPECT_TRUE(layer->leaderboard().entries().empty());
    mixin.addAdEvent(GOOGLE_SB_LEADER, "31");
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("leaderboard", ""), "[31]");
}

TEST_F(DesktopAppLayerTest, TheLeaderboardIsShownInADialogWhenWindowed) {
    auto dialogs = std::make_unique<ScriptedDialogs>(true);
    ScriptedDialogs* shown = dialogs.get();
    startLayer(std::move(dialogs));
    RecordingMixin mixin;
    mixin.addAdEvent(GOOGLE_JIA, "");
    mixin.addAdEvent(GOOGLE_SB_LEADER, "62");
    mixin.addAdEvent(GOOGLE_JIA, "");
    EXPECT_EQ(shown->shown, (std::vector<std::string>{"Local leaderboard: No results yet.\n",
                                                      "Local leaderboard: 1. 62 (world 2, level 2)\n"}));
}

TEST_F(DesktopAppLayerTest, TheExitPromptQuitsOnlyOnYes) {
    struct Case {
        bool windowed, answer, ends;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, false}, Case{true, true, true}}) {
        headless::start();
        ScriptedDialogs* shown = nullptr;
        std::unique_ptr<ScriptedDialogs> dialogs;
        if (c.windowed) {
            dialogs = std::make_unique<ScriptedDialogs>(c.answer);
            shown = dialogs.get();
        }
        if (layer) {
            layer->stop();
        }
        LogCapture log;
        startLayer(std::move(dialogs));
        RecordingMixin mixin;
        mixin.addAdEvent(SHOW_EXIT, "");
        EXPECT_EQ(eng::Director::getInstance()->isEndRequested(), c.ends);
        EXPECT_EQ(layer->handledActions(), (std::vector<std::string>{"showExit"}));
        if (shown) {
            EXPECT_EQ(shown->shown, (std::vector<std::string>{"match3: Quit the game?"}));
        } else {
            EXPECT_TRUE(log.has("app: showExit (headless: no dialog)"));
        }
    }
}

TEST_F(DesktopAppLayerTest, AStoppedLayerHearsNothing) {
    startLayer();
    RecordingMixin mixin;
    social().setIsFbLogin(true);
    mixin.addFaceBookEvent(FB_GET_STATE, "", "");
    layer->stop(); // answers what was asked, then joins
    EXPECT_EQ(eng::Bridge::getInstance()->pendingCount(), 1u);
    mixin.addFaceBookEvent(FB_GET_STATE, "", "");
    mixin.addAdEvent(SHOW_FULL, "");
    EXPECT_EQ(layer->handledActions().size(), 1u);
    layer->stop();
}

} // namespace
