#include "web/PageAppLayer.h"

#include "engine/bridge/Bridge.h"
#include "engine/platform/FileUtils.h"
#include "runs/DailyMaps.h"
#include "runs/Run.h"
#include "web/PageBridge.h"

namespace web {
namespace {

PageAppLayer* g_running = nullptr;
bool g_sendRuns = false;

} // namespace

PageAppLayer::PageAppLayer() : m_desktop(eng::FileUtils::getInstance()->getWritablePath(), "player") {}

PageAppLayer::~PageAppLayer() {
    stop();
}

bool PageAppLayer::start() {
    if (m_started) {
        return true;
    }
    // The desktop layer starts its services and takes the outgoing sink; the page takes it over,
    // so the desktop layer only hears what the page hands back.
    if (!m_desktop.start()) {
        return false;
    }
    eng::Bridge::getInstance()->setOutgoingSink([](const std::string& json) { notifyPage("bridge", json); });
    g_running = this;
    m_started = true;
    return true;
}

void PageAppLayer::stop() {
    if (!m_started) {
        return;
    }
    eng::Bridge::getInstance()->setOutgoingSink(nullptr);
    m_desktop.stop();
    g_running = nullptr;
    m_started = false;
}

void sendRunsToThePage(bool on) {
    g_sendRuns = on;
}

std::function<void(host::runs::Run run)> PageAppLayer::runSink() {
    if (!g_sendRuns) {
        return {};
    }
    return [](host::runs::Run run) {
        int64_t day = 0;
        if (host::runs::dailyDayOf(DAILY_FOLDER, run.mapPath, day)) {
            notifyPage("run", host::runs::runJson(run, day));
        } else if (run.level) {
            notifyPage("run", host::runs::runJson(run));
        }
    };
}

PageAppLayer* runningPageAppLayer() {
    return g_running;
}

} // namespace web
