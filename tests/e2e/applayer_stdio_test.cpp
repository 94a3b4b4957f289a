// The stdio app layer over real pipes: outgoing texts as lines, incoming lines posted from the
// reader thread and delivered at the next frame.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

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
    EXPECT_EQ(peerReads(), sent[0] + "\n" + sent[1] + "\n");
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
    peerWrites(status(group, 2) + "\n" + status(group, 3));
    peerCloses(); // the last line has no newline
    ASSERT_TRUE(eng::Bridge::getInstance()->waitForIncoming(PATIENCE, 3));
    EXPECT_TRUE(mixin.events.empty());
    step();
    EXPECT_EQ(mixin.events, (std::vector<std::string>{"getFbState 1", "getFbState 2", "getFbState 3"}));
    EXPECT_TRUE(log.hasPrefix("app: stdio: dropped an input line longer than"));
}

TEST_F(StdioAppLayerTest, APeerThatStopsReadingDoesNotStopTheGame) {
    startLayer();
    close(fromGame[0]);
    fromGame[0] = -1;
    LogCapture log;
    RecordingMixin mixin;
    mixin.addAdEvent(SHOW_FULL, "");
    mixin.addAdEvent(SHOW_FULL, "");
    EXPECT_EQ(log.count("app: stdio: the peer stopped reading (Broken pipe); later messages are not written"),
              1u);
    EXPECT_EQ(eng::Bridge::getInstance()->sentMessages().size(), 2u);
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
