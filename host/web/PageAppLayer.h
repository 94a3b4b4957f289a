#pragma once
#include <memory>
#include <string>

#include "applayer/AppLayer.h"
#include "applayer/DesktopAppLayer.h"

namespace web {

// The app layer in the page: every outgoing bridge text goes to the page's app layer object
// (JavaScript) as it is, the same JSON text the stdio app layer writes as one line, and every
// text the page posts back reaches the bridge as an incoming message. The page's default object
// hands each message back to answerLikeTheDesktop: the desktop app layer, which has the game show
// its own exit prompt and leaderboard panels.
class PageAppLayer : public AppLayer {
public:
    PageAppLayer();
    ~PageAppLayer() override;

    bool start() override;
    void stop() override;
    // Each level played to its end goes to the page as a run (notify "run", the submission's
    // JSON); the page's app layer sends it to the game service, when the page has one.
    std::function<void(host::runs::Run run)> runSink() override;

    // Where the page's app layer writes the day's level (runs/DailyMaps.h).
    static constexpr const char* DAILY_FOLDER = "/tmp/daily/";
    void answerLikeTheDesktop(const std::string& json) { m_desktop.handleOutgoing(json); }

private:
    DesktopAppLayer m_desktop;
    bool m_started = false;
};

// The page's app layer plays with the game service: from the next start on, the levels played to
// their end go to the page as runs. Without it no run is recorded.
void sendRunsToThePage(bool on);

// The running page app layer, for the page's calls; null when none runs.
PageAppLayer* runningPageAppLayer();

} // namespace web
