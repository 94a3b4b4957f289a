// The message bridge on its own: the outgoing text, routing of incoming texts by group and
// handler name, and the queue that brings texts from any thread to the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "engine/bridge/Bridge.h"
#include "support/bridge_support.h"

namespace {

using bridgetest::LogCapture;

// The reference is bound once, when the fixture is built, so resetBridge must empty the one bridge
// and not replace it. The reset after each test matters too: handlers and sinks capture locals of
// the test body by reference and must not be called once it has ended.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override { bridgetest::resetBridge(); }
    void TearDown() override { bridgetest::resetBridge(); }
    eng::Bridge& bridge = *eng::Bridge::getInstance();
};

// Both names are pasted in unescaped, so they must need no JSON escapes. The payload is an empty
// object because these tests look at routing only.
std::string message(const std::string& group, const std::string& name) {
    return R"({"to_group":")" + group + R"(","calling_method_name":")" + name +
           R"(","calling_method_params":{}})";
}

// The receiver gets exactly this text, so whole strings are compared, with key order, missing
// spaces and the case of the hex digits.
TEST_F(BridgeTest, OutgoingTextIsCompactSortedAndAsciiOnly) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> params;
        const char* expected;
    };
    // The second row lists its keys unsorted on purpose; they leave in sorted order. The inputs
    // are ordinary literals holding real bytes, the expected texts raw ones holding escapes. The
    // last character of the third row is U+1F600: less 0x10000 it leaves 0xF600, whose upper ten
    // bits 0x3D give D83D and whose lower ten 0x200 give DE00.
    const Case cases[] = {
        {"ad action",
         {{"to_group", "AdsNormalGroup"}, {"eventcode", "showAdmobI"}},
         R"({"calling_method_name":"userActions","calling_method_params":{"eventcode":"showAdmobI","to_group":"AdsNormalGroup"}})"},
        {"all four keys sorted",
         {{"to_group", "group_3"}, {"eventcode", "fb_delMsg"}, {"to_be_called", "cb"}, {"info", "r1"}},
         R"({"calling_method_name":"userActions","calling_method_params":{"eventcode":"fb_delMsg","info":"r1","to_be_called":"cb","to_group":"group_3"}})"},
        {"non-ASCII escaped, astral as a surrogate pair",
         {{"info", "Zo\xC3\xAB \xE2\x98\x83 \xF0\x9F\x98\x80"}},
         R"({"calling_method_name":"userActions","calling_method_params":{"info":"Zo\u00EB \u2603 \uD83D\uDE00"}})"},
        {"quotes, backslashes and control characters escaped",
         {{"info", "a\"b\\c\nd\te"}},
         R"({"calling_method_name":"userActions","calling_method_params":{"info":"a\"b\\c\nd\te"}})"},
        {"empty dictionary", {}, R"({"calling_method_name":"userActions","calling_method_params":{}})"},
    };
    std::vector<std::string> seen;
    // The sink and the bridge's own record must receive the same text, so both are compared for
    // every row.
    bridge.setOutgoingSink([&](const std::string& json) { seen.push_back(json); });
    for (const Case& c : cases) {
        bridge.send("userActions", c.params);
        ASSERT_FALSE(seen.empty()) << c.what;
        EXPECT_EQ(seen.back(), c.expected) << c.what;
        EXPECT_EQ(bridge.sentMessages().back(), c.expected) << c.what;
    }
    // One sink call for each send; the comparison with back() alone would miss a text passed on
    // twice.
    EXPECT_EQ(seen.size(), std::size(cases));
}

TEST_F(BridgeTest, TextThatIsNotUtf8IsNotSent) {
    LogCapture log;
    int calls = 0;
    bridge.setOutgoingSink([&](const std::string&) { ++calls; });
    // The byte C3 opens a two-byte character, but a space follows instead of its second byte. The
    // message is refused whole: neither the sink nor the record gets a repaired text.
    bridge.send("userActions", {{"info", "bad \xC3 byte"}});
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(bridge.sentMessages().empty());
    EXPECT_TRUE(log.has("bridge: not sent: userActions: a name or value is not valid UTF-8"));
}

// Four handlers share a group or a name with the text but only two match both, and of those the
// one added first gets it. The second is not called in addition.
TEST_F(BridgeTest, DeliversToTheFirstHandlerOfExactlyThatGroupAndName) {
    std::vector<std::string> calls;
    bridge.addHandler("group_1", "FbStatusCallBack",
                      [&](std::string text) { calls.push_back("first:" + text); });
    bridge.addHandler("group_1", "FbStatusCallBack", [&](std::string) { calls.push_back("second"); });
    bridge.addHandler("group_2", "FbStatusCallBack", [&](std::string) { calls.push_back("other group"); });
    bridge.addHandler("group_1", "FbUserCallBack", [&](std::string) { calls.push_back("other name"); });

    std::string text = message("group_1", "FbStatusCallBack");
    EXPECT_TRUE(bridge.deliver(text));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "first:" + text); // the whole text, unchanged

    LogCapture log;
    // "group_10" begins with "group_1", so a comparison by prefix would deliver it. The next text
    // has a known group without that handler, the third an unknown group. Each is refused with
    // false and calls nothing.
    EXPECT_FALSE(bridge.deliver(message("group_10", "FbStatusCallBack")));
    EXPECT_FALSE(bridge.deliver(message("group_1", "FbMsgCallBack")));
    EXPECT_FALSE(bridge.deliver(message("AdsNormalGroup", "FbStatusCallBack")));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(log.has("bridge: dropped message: no handler \"FbMsgCallBack\" in group \"group_1\""));
}

TEST_F(BridgeTest, MalformedTextsAreDroppedWithTheReason) {
    bool called = false;
    bridge.addHandler("g", "h", [&](std::string) { called = true; });
    struct Case {
        std::string text;
        // Only the start of the log line is fixed; what follows, such as the names in a line about
        // a missing handler, is left open.
        const char* logPrefix;
    };
    // The rows follow the order of the checks: JSON at all, an object, a text for the group, a
    // text for the method, a known handler. The 100000 nested brackets are well formed and must be
    // refused as not being an object, so their depth must not exhaust the stack.
    const Case cases[] = {
        {"", "bridge: dropped message: not JSON"},
        {"{\"to_group\":\"g\",", "bridge: dropped message: not JSON"},
        {"[\"g\",\"h\"]", "bridge: dropped message: not a JSON object"},
        {"\"g\"", "bridge: dropped message: not a JSON object"},
        {R"({"calling_method_name":"h"})", "bridge: dropped message: no \"to_group\" text"},
        {R"({"to_group":7,"calling_method_name":"h"})", "bridge: dropped message: no \"to_group\" text"},
        {R"({"to_group":"g"})", "bridge: dropped message: no \"calling_method_name\" text"},
        {R"({"to_group":"g","calling_method_name":["h"]})",
         "bridge: dropped message: no \"calling_method_name\" text"},
        // A NUL inside the group must not match the group that ends where the NUL is.
        {R"({"to_group":"g\u0000x","calling_method_name":"h"})", "bridge: dropped message: no handler"},
        {std::string(100000, '[') + std::string(100000, ']'), "bridge: dropped message: not a JSON object"},
        // The first member of a name counts, as a document's look-up finds it; nested ones do not.
        {R"({"to_group":1,"to_group":"g","calling_method_name":"h"})", "bridge: dropped message: no \"to_group\" text"},
        {R"({"calling_method_params":{"to_group":"g"},"calling_method_name":"h"})",
         "bridge: dropped message: no \"to_group\" text"},
        {R"([{"to_group":"g","calling_method_name":"h"}])", "bridge: dropped message: not a JSON object"},
        {R"({"to_group":"g","calling_method_name":"h"} {})", "bridge: dropped message: not JSON"},
        {R"({"to_group":"g","calling_method_name":"h")", "bridge: dropped message: not JSON"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(bridge.deliver(c.text)) << c.text.substr(0, 60);
        EXPECT_TRUE(log.hasPrefix(c.logPrefix)) << c.text.substr(0, 60);
    }
    EXPECT_FALSE(called);
    // Extra members and a missing payload do not stop a well-addressed message, nor do later
    // members of the same names.
    EXPECT_TRUE(bridge.deliver(R"({"to_group":"g","calling_method_name":"h","extra":1})"));
    EXPECT_TRUE(called);
    called = false;
    // Here "g" is the first group at the top level. The nested "x" before it and the repeated "x"
    // after it must both be ignored, or the text would be dropped for want of a handler.
    EXPECT_TRUE(bridge.deliver(
        R"({"calling_method_params":{"to_group":"x"},"to_group":"g","to_group":"x","calling_method_name":"h"})"));
    EXPECT_TRUE(called);
}

TEST_F(BridgeTest, HandlersMayChangeTheGroupsWhileAMessageIsDelivered) {
    std::vector<std::string> calls;
    bridge.addHandler("old", "h", [&](std::string) {
        calls.push_back("old");
        // The handler removes itself while it runs and then goes on using what it captured. The
        // bridge must therefore keep the running function alive and hold no reference into its
        // table across the call.
        bridge.removeGroup("old");
        bridge.addHandler("new", "h", [&](std::string) { calls.push_back("new"); });
        for (int i = 0; i < 100; ++i) { // enough to move the handler table in memory
            bridge.addHandler("filler", "h" + std::to_string(i), [](std::string) {});
        }
    });
    // The target is looked up when a text is delivered, not when it is posted. The first text runs
    // the old handler, the second finds its group gone and is dropped, and the third reaches a
    // handler that did not exist when it was queued.
    bridge.postIncoming(message("old", "h"));
    bridge.postIncoming(message("old", "h"));
    bridge.postIncoming(message("new", "h"));
    bridge.deliverPending();
    EXPECT_EQ(calls, (std::vector<std::string>{"old", "new"}));
    EXPECT_FALSE(bridge.hasHandler("old", "h"));
    EXPECT_TRUE(bridge.hasHandler("new", "h"));
}

TEST_F(BridgeTest, RemovingAGroupRemovesAllOfItsHandlersOnly) {
    // The two groups are registered in turn, so the entries to remove lie between entries that
    // must stay, under the same names.
    for (const char* name : {"a", "b", "c"}) {
        bridge.addHandler("group_1", name, [](std::string) {});
        bridge.addHandler("group_2", name, [](std::string) {});
    }
    bridge.removeGroup("group_1");
    for (const char* name : {"a", "b", "c"}) {
        EXPECT_FALSE(bridge.hasHandler("group_1", name));
        EXPECT_TRUE(bridge.hasHandler("group_2", name));
    }
}

TEST_F(BridgeTest, TextsFromAnotherThreadWaitForTheMainThreadInArrivalOrder) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> order;
    bool allOnMainThread = true;
    // The marker is four characters long, so the number starts right behind it, and stoi stops at
    // the closing brace.
    bridge.addHandler("g", "h", [&](std::string text) {
        allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainThread;
        order.push_back(std::stoi(text.substr(text.find("\"n\":") + 4)));
    });
    // 200 small texts must fit into one call's budget, because a single deliverPending is expected
    // to empty the queue further down.
    std::thread sender([&] {
        for (int i = 0; i < 200; ++i) {
            bridge.postIncoming(R"({"to_group":"g","calling_method_name":"h","n":)" + std::to_string(i) +
                                "}");
        }
    });
    // Once joined, the sender has queued everything, so the count is exact and the vector can be
    // read without a race.
    sender.join();
    EXPECT_TRUE(order.empty()); // nothing runs on the sender's thread
    EXPECT_EQ(bridge.pendingCount(), 200u);
    bridge.deliverPending();
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(order[size_t(i)], i);
    }
    EXPECT_TRUE(allOnMainThread);
    EXPECT_EQ(bridge.pendingCount(), 0u);
}

// The number in a text {"to_group":"g","calling_method_name":H,"n":N}.
int numberIn(const std::string& text) {
    // The padding consists of the letter p only and cannot contain the marker, so the search
    // always ends at the real number.
    return std::stoi(text.substr(text.find("\"n\":") + 4));
}

// The padding makes a text large without touching its routing. It is not the whole size: the names
// and the number come on top.
std::string numbered(const std::string& name, int n, size_t padBytes = 0) {
    return R"({"to_group":"g","calling_method_name":")" + name + R"(","pad":")" + std::string(padBytes, 'p') +
           R"(","n":)" + std::to_string(n) + "}";
}

TEST_F(BridgeTest, AFrameDeliversItsBudgetAndTheRestWaitInOrder) {
    struct Case {
        const char* what;
        int texts;
        size_t padBytes;
        std::vector<size_t> perCall;
    };
    const size_t budget = eng::Bridge::MESSAGES_PER_FRAME;
    // Six tenths of a frame's bytes. After the first such text the frame has room left and takes a
    // second, reaching twelve tenths, and then stops, which gives two and one. The limit is thus
    // looked at before a text is taken, without its size, and even one of twice the limit goes out
    // alone.
    const size_t big = eng::Bridge::BYTES_PER_FRAME * 6 / 10;
    const Case cases[] = {
        {"a burst of small ones", int(2 * budget + 10), 0, {budget, budget, 10}},
        {"large ones: the frame stops once it has taken its bytes", 3, big, {2, 1}},
        {"one larger than a frame's bytes still goes", 2, 2 * eng::Bridge::BYTES_PER_FRAME, {1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<int> order;
        // The reset also removes the handler, whose captured vector belonged to the previous row,
        // so it has to come before addHandler.
        bridge.reset();
        bridge.addHandler("g", "h", [&](std::string text) { order.push_back(numberIn(text)); });
        for (int i = 0; i < c.texts; ++i) {
            bridge.postIncoming(numbered("h", i, c.padBytes));
        }
        std::vector<size_t> perCall;
        // The step of the loop remembers how many had been delivered, so each entry is the count
        // of one call. The loop ends only if every call delivers something; a text too large ever
        // to go would keep it running.
        for (size_t before = 0; bridge.pendingCount() > 0; before = order.size()) {
            bridge.deliverPending();
            perCall.push_back(order.size() - before);
        }
        EXPECT_EQ(perCall, c.perCall) << c.what;
        ASSERT_EQ(order.size(), size_t(c.texts)) << c.what;
        for (int i = 0; i < c.texts; ++i) {
            EXPECT_EQ(order[size_t(i)], i) << c.what;
        }
    }
}

TEST_F(BridgeTest, OfTextsWaitingForANewestOnlyHandlerOnlyTheNewestIsDelivered) {
    std::vector<std::string> calls, seen;
    // The delivery kind belongs to this registration. The handler below is added without one and
    // must get each of its texts.
    bridge.addHandler(
        "g", "panel", [&](std::string text) { calls.push_back("panel " + std::to_string(numberIn(text))); },
        eng::Bridge::Delivery::NewestWaiting);
    bridge.addHandler("g", "every", [&](std::string text) { calls.push_back("every " + std::to_string(numberIn(text))); });
    bridge.setIncomingObserver([&](const std::string& text) { seen.push_back(text); });
    LogCapture log;
    // Far more than a frame's budget of them, and the other handler's around them: the older
    // ones count for nothing, not even for the budget.
    const int burst = int(4 * eng::Bridge::MESSAGES_PER_FRAME);
    std::vector<std::string> expected;
    for (int i = 0; i < burst; ++i) {
        bridge.postIncoming(numbered("panel", i));
        if (i % 300 == 0) {
            bridge.postIncoming(numbered("every", i));
            expected.push_back("every " + std::to_string(i));
        }
    }
    // The newest text keeps its own place in the queue and does not move up to that of the first
    // one left out: it comes after the other handler's texts from the burst and before the one
    // posted last.
    expected.push_back("panel " + std::to_string(burst - 1));
    bridge.postIncoming(numbered("every", burst));
    expected.push_back("every " + std::to_string(burst));
    bridge.deliverPending();
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(seen.size(), expected.size()) << "what was left out is not seen (a recording does not hold it)";
    // One line reports them all together: of the burst, every text but the last was left out.
    EXPECT_TRUE(log.has("bridge: " + std::to_string(burst - 1) +
                        " messages left out: a newer one to the same handler was waiting"));
    EXPECT_EQ(bridge.pendingCount(), 0u);

    // One too large to be read ahead is delivered whatever waits after it.
    calls.clear();
    // The padding alone is as long as the limit, so the whole text is over it. The bridge then
    // does not know its handler in advance and cannot tell that the next text replaces it.
    bridge.postIncoming(numbered("panel", 5, eng::Bridge::READ_AHEAD_BYTES));
    bridge.postIncoming(numbered("panel", 6));
    bridge.deliverPending();
    EXPECT_EQ(calls, (std::vector<std::string>{"panel 5", "panel 6"}));

    // One that comes after its predecessor was delivered is delivered too; a group without
    // the handler drops every one.
    calls.clear();
    bridge.postIncoming(numbered("panel", 7));
    bridge.deliverPending();
    // The rule hangs on the registered handler, not on the name "panel". No handler is registered
    // in this group, so both texts are kept and each is logged as dropped, hence the count of 2.
    bridge.postIncoming(R"({"to_group":"nobody","calling_method_name":"panel"})");
    bridge.postIncoming(R"({"to_group":"nobody","calling_method_name":"panel"})");
    bridge.postIncoming(numbered("panel", 8));
    bridge.deliverPending();
    EXPECT_EQ(calls, (std::vector<std::string>{"panel 7", "panel 8"}));
    EXPECT_EQ(log.count("bridge: dropped message: no handler \"panel\" in group \"nobody\""), 2u);
}

TEST_F(BridgeTest, APostWithinABoundIsRefusedOnceTheWaitingTextsWouldPassIt) {
    bridge.addHandler("g", "h", [](std::string) {});
    const std::string text = numbered("h", 1, 1000);
    // Three texts fit and leave ten bytes over, while a fourth needs more than a thousand.
    const size_t bound = 3 * text.size() + 10;
    EXPECT_TRUE(bridge.postIncomingWithin(text, bound));
    EXPECT_TRUE(bridge.postIncomingWithin(text, bound));
    EXPECT_TRUE(bridge.postIncomingWithin(text, bound));
    EXPECT_FALSE(bridge.postIncomingWithin(text, bound));
    // This text would fit under the larger bound by itself. It is refused because the three that
    // wait count too: they hold ten bytes less than the first bound already.
    EXPECT_FALSE(bridge.postIncomingWithin(std::string(bound + 1, ' '), bound + 100));
    EXPECT_EQ(bridge.pendingCount(), 3u);
    bridge.deliverPending();
    // Delivered texts give their room back, so the same post is accepted again.
    EXPECT_TRUE(bridge.postIncomingWithin(text, bound));
}

TEST_F(BridgeTest, TextsPostedDuringDeliveryWaitForTheNextCall) {
    int calls = 0;
    bridge.addHandler("g", "h", [&](std::string) {
        // Posts on the first call only. If the new text were delivered within the same
        // deliverPending, the count after it would be 2, and a handler that always answers itself
        // could hold up a frame for good.
        if (++calls == 1) {
            bridge.postIncoming(message("g", "h"));
        }
    });
    bridge.postIncoming(message("g", "h"));
    bridge.deliverPending();
    EXPECT_EQ(calls, 1);
    bridge.deliverPending();
    EXPECT_EQ(calls, 2);
}

TEST_F(BridgeTest, TheObserverSeesEveryQueuedTextBeforeItIsRouted) {
    std::vector<std::string> events;
    bridge.setIncomingObserver([&](const std::string& text) { events.push_back("seen " + text); });
    bridge.addHandler("g", "h", [&](std::string) { events.push_back("handled"); });
    bridge.postIncoming(message("g", "h"));
    bridge.postIncoming("not json");
    bridge.deliverPending();
    // The observer runs at delivery, just before each text is routed: had it run at posting, both
    // "seen" entries would come first. It also gets the text that turns out not to be JSON.
    EXPECT_EQ(events, (std::vector<std::string>{"seen " + message("g", "h"), "handled", "seen not json"}));
}

TEST_F(BridgeTest, WaitingForIncomingReturnsOnceATextIsQueued) {
    // With nothing queued and no time to wait, the call must come back at once with false.
    EXPECT_FALSE(bridge.waitForIncoming(std::chrono::milliseconds(0)));
    std::thread sender([&] { bridge.postIncoming(message("g", "h")); });
    // The sender may post before or after the wait begins, and both must give true. The 30 seconds
    // are only an upper limit for a slow machine. The check is not fatal, so the join below is
    // reached even if it fails; destroying a thread that was not joined would end the program.
    EXPECT_TRUE(bridge.waitForIncoming(std::chrono::seconds(30)));
    sender.join();
}

} // namespace
