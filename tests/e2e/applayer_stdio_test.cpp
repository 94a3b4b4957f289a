// The stdio app layer over real pipes: outgoing texts as lines, incoming lines posted from the
// reader thread and delivered at the next frame.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "applayer/StdioAppLayer.h"
#include "bridge/FaceBookUtil.h"
#include "support/bridge_mixin.h"
#include "support/bridge_support.h"
#include "support/headless.h"

namespace {

using bridgetest::LogCapture;
using bridgetest::RecordingMixin;

constexpr std::chrono::seconds PATIENCE(30);

class StdioAppLayerTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        bridgetest::resetBridge();
        FaceBookUtil::resetInstanceForTests();
        ASSERT_EQ(pipe(toGame), 0);
        ASSERT_EQ(pipe(fromGame), 0);
        layer = std::make_unique<StdioAppLayer>(toGame[0], fromGame[1]);
    }
    void startLayer() { ASSERT_TRUE(layer->start()); }
    void TearDown() override {
        layer->stop();
        for (int fd : {toGame[0], toGame[1], fromGame[0], fromGame[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        FaceBookUtil::resetInstanceForTests();
        bridgetest::resetBridge();
        HeadlessTest::TearDown();
    }
    void peerWrites(const std::string& text) {
        ASSERT_EQ(write(toGame[1], text.data(), text.size()), ssize_t(text.size()));
    }
    void peerCloses() {
        close(toGame[1]);
        toGame[1] = -1;
    }
    // What the game writes until it has written at least `bytes` (its writer has a thread of its
    // own), or the patience ran out.
    std::string peerReadsAtLeast(size_t bytes) {
        std::string out;
        char buffer[4096];
        auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        pollfd fd{fromGame[0], POLLIN, 0};
        while (out.size() < bytes && std::chrono::steady_clock::now() < deadline && poll(&fd, 1, 100) >= 0) {
            if (fd.revents & POLLIN) {
                ssize_t n = read(fromGame[0], buffer, sizeof buffer);
                if (n <= 0) {
                    break;
                }
                out.append(buffer, size_t(n));
            }
        }
        return out;
    }
    // Everything the game has written so far.
    std::string peerReads() {
        std::string out;
        char buffer[4096];
        pollfd fd{fromGame[0], POLLIN, 0};
        while (poll(&fd, 1, 0) > 0) {
            ssize_t n = read(fromGame[0], buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            out.append(buffer, size_t(n));
        }
        return out;
    }

    int toGame[2] = {-1, -1};
    int fromGame[2] = {-1, -1};
    std::unique_ptr<StdioAppLayer> layer;
    bridgetest::TempStore store;
};

std::string status(const std::string& group, int state) {
    return R"({"to_group":")" + group +
           R"(","calling_method_name":"FbStatusCallBack","calling_method_params":{"callBack":{"mState":)" +
           std::to_string(state) + "}}}";
}

TEST_F(StdioAppLayerTest, OutgoingTextsAreWrittenOneLineEach) {
    startLayer();
    RecordingMixin mixin;
    mixin.addAdEvent(SHOW_FULL, "");
    mixin.addAdEvent(GOOGLE_SB_LEADER, "line\nbreak \xC3\xA9");
    const auto& sent = eng::Bridge::getInstance()->sentMessages();
    ASSERT_EQ(sent.size(), 2u);
    std::string expected = sent[0] + "\n" + sent[1] + "\n";
    EXPECT_EQ(peerReadsAtLeast(expected.size()), expected);
    EXPECT_NE(sent[1].find(R"("info":"line\nbreak \u00E9")"), std::string::npos);
}

TEST_F(StdioAppLayerTest, IncomingLinesArriveInOrderAtTheNextFrame) {
    startLayer();
    RecordingMixin mixin;
    const std::string group = mixin.getGroupName();
    LogCapture log;
    // Split across writes, CRLF, blank lines and an over-long line in between.
    std::string first = status(group, 1);
    peerWrites(first.substr(0, 10));
    peerWrites(first.substr(10) + "\r\n\n");
    peerWrites(std::string(StdioAppLayer::MAX_LINE + 10, 'x') + "\n");
    // Several times the longest line, as one line: one log line all the same.
    for (int i = 0; i < 7; ++i) {
        peerWrites(std::string(StdioAppLayer::MAX_LINE / 2, 'y'));
    }
    peerWrites("\n");
    peerWrites(status(group, 2) + "\n" + status(group, 3));
    peerCloses(); // the last line has no newline
    ASSERT_TRUE(eng::Bridge::getInstance()->waitForIncoming(PATIENCE, 3));
    EXPECT_TRUE(mixin.events.empty());
    step();
    EXPECT_EQ(mixin.events, (std::vector<std::string>{"getFbState 1", "getFbState 2", "getFbState 3"}));
    EXPECT_EQ(log.count("app: stdio: dropped an input line longer than 1048576 bytes"), 2u);
}

TEST_F(StdioAppLayerTest, APeerThatStopsReadingDoesNotStopTheGame) {
    startLayer();
    close(fromGame[0]);
    fromGame[0] = -1;
    LogCapture log;
    RecordingMixin mixin;
    mixin.addAdEvent(SHOW_FULL, "");
    mixin.addAdEvent(SHOW_FULL, "");
    EXPECT_EQ(eng::Bridge::getInstance()->sentMessages().size(), 2u);
    layer->stop(); // the writer has done what it could
    EXPECT_EQ(log.count("app: stdio: the peer stopped reading (Broken pipe); later messages are not written"),
              1u);
}

TEST_F(StdioAppLayerTest, APeerThatStallsNeverHoldsTheGameUp) {
    fcntl(fromGame[1], F_SETPIPE_SZ, 8192);
    startLayer();
    LogCapture log;
    RecordingMixin mixin;
    // Far more than the pipe and the queue hold: every send returns at once all the same.
    const int sent = 3000;
    for (int i = 0; i < sent; ++i) {
        mixin.addAdEvent(GOOGLE_SB_LEADER, std::to_string(i));
    }
    EXPECT_EQ(log.count("app: stdio: the peer is not reading; the oldest waiting messages are dropped"), 1u);

    // The peer wakes up: it gets the oldest messages that were out before it stalled, then the
    // newest ones, in order, and the log counts the rest.
    std::string last = R"("info":")" + std::to_string(sent - 1) + "\"";
    std::string got;
    std::thread peer([&] {
        while (got.find(last) == std::string::npos) {
            std::string more = peerReadsAtLeast(1);
            if (more.empty()) {
                return;
            }
            got += more;
        }
    });
    layer->stop();
    peer.join();
    std::vector<int> numbers;
    for (size_t at = got.find(R"("info":")"); at != std::string::npos; at = got.find(R"("info":")", at + 1)) {
        numbers.push_back(std::atoi(got.c_str() + at + 8));
    }
    ASSERT_FALSE(numbers.empty());
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_EQ(numbers.back(), sent - 1);
    EXPECT_GE(numbers.size(), LineWriter::MAX_LINES);
    std::string dropped = "app: stdio: dropped " + std::to_string(sent - int(numbers.size())) +
                          " messages that the peer did not read in time";
    EXPECT_EQ(log.count(dropped), 1u) << ::testing::PrintToString(log.lines());
}

TEST_F(StdioAppLayerTest, StoppingDoesNotWaitForThePeer) {
    // Nothing is written and the input stays open: stop() must still return.
    startLayer();
    layer->stop();
    RecordingMixin mixin;
    mixin.addAdEvent(SHOW_FULL, "");
    EXPECT_EQ(peerReads(), "");
}

TEST_F(StdioAppLayerTest, InputWrittenAheadReachesTheFirstFrame) {
    RecordingMixin mixin;
    const std::string group = mixin.getGroupName();
    peerWrites(status(group, 4) + "\n" + status(group, 5) + "\n" + status(group, 6).substr(0, 20));
    startLayer();
    EXPECT_EQ(eng::Bridge::getInstance()->pendingCount(), 2u); // no waiting: start() took them
    step();
    EXPECT_EQ(mixin.events, (std::vector<std::string>{"getFbState 4", "getFbState 5"}));
    // The rest of a line begun ahead still arrives.
    peerWrites(status(group, 6).substr(20) + "\n");
    ASSERT_TRUE(eng::Bridge::getInstance()->waitForIncoming(PATIENCE));
    step();
    EXPECT_EQ(mixin.events.back(), "getFbState 6");
}

TEST_F(StdioAppLayerTest, InputClosedAheadIsReadToTheEnd) {
    RecordingMixin mixin;
    peerWrites(status(mixin.getGroupName(), 7));
    peerCloses();
    LogCapture log;
    startLayer();
    EXPECT_TRUE(log.has("app: stdio: input closed"));
    step();
    EXPECT_EQ(mixin.events, (std::vector<std::string>{"getFbState 7"}));
}

} // namespace
