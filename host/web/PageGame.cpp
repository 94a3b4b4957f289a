#include "web/PageGame.h"

#include <emscripten.h>

#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlView.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/ScreenFiles.h"
#include "web/PageAppLayer.h"
#include "web/PageBridge.h"

namespace web {
namespace {

// Where the page puts the assets (its packs) and the store it copied out of IndexedDB.
constexpr const char* ASSETS_FOLDER = "/assets";
constexpr const char* SAVE_FOLDER = "/save";
// The game's design shape, for a page that names no frame of its own; the page gives the phone's
// own shape (page.js) and the game lays itself out for it.
constexpr int FRAME_WIDTH = 800;
constexpr int FRAME_HEIGHT = 1280;
// A button's touch target is at least this large on the page, in CSS pixels (a finger's width).
constexpr float MINIMUM_TOUCH_TARGET = 44;

// The game's lines are for whoever opens the console's verbose level; its warnings show there as
// warnings.
// clang-format off
EM_JS(void, console_line, (const char* text, int warning), {
    const line = UTF8ToString(text);
    warning ? console.warn(line) : console.debug(line);
});
// Whether the page has a screen's files; when not, it brings them in first and says when more have
// come (match3_files_arrived). A page that knows no packs has every file.
EM_JS(int, page_has_files, (const char* screen, const char* languageFolder), {
    const page = Module["match3Page"];
    if (!page || !page.filesFor) {
        return 1;
    }
    return page.filesFor(UTF8ToString(screen), UTF8ToString(languageFolder)) ? 1 : 0;
});
// clang-format on

} // namespace

PageGame::PageGame() : m_log(false) {
    // Every line is kept for the dumps (the capture's own sink) and goes to the console, lines
    // that repeat counted rather than repeated, as on the desktop's outputs.
    m_capture = eng::setLogSink(nullptr);
    eng::setLogSink(eng::LogSink::countingRepeats([this](const std::string& line) {
        console_line(line.c_str(), 0);
        m_capture(line);
    }));
    m_previousWarnings = eng::setWarningSink([](const std::string& line) { console_line(line.c_str(), 1); });
}

PageGame::~PageGame() {
    eng::screenfiles::setWaiter(nullptr);
    eng::Director::getInstance()->setRenderer(nullptr);
    eng::setWarningSink(std::move(m_previousWarnings));
    eng::setLogSink(std::move(m_capture));
}

bool PageGame::start(const host::Options& pageOptions, bool drivenByTest, std::string& error) {
    host::Options options = pageOptions;
    options.assetsDir = ASSETS_FOLDER;
    options.saveDir = SAVE_FOLDER;
    if (host::planRun(options, "", m_plan) != 0) {
        error = "the game's files are missing from the page";
        return false;
    }
    // SDL's window is the page's canvas: the size given is replaced by the canvas's own.
    // SDL names the page after its window.
    m_view = eng::SdlView::create(MATCH3_TITLE, FRAME_WIDTH, FRAME_HEIGHT, false, error);
    if (!m_view) {
        error = "the canvas cannot be drawn on: " + error;
        return false;
    }
    eng::Size canvasSize = m_view->getWindowSize();
    eng::Size frame(FRAME_WIDTH, FRAME_HEIGHT);
    if (options.frame) {
        frame = eng::Size(float(options.frame->width), float(options.frame->height));
    }
    m_view->setFrameSize(frame);
    m_view->setWindowSize(canvasSize);
    // SDL's window is measured in CSS pixels.
    m_view->setMinimumTouchTarget(MINIMUM_TOUCH_TARGET);
    m_view->onTouchQueued = [this](eng::TouchPhase phase, const eng::Vec2& location) {
        m_session.input().windowTouchQueued(phase, location);
    };
    m_view->onKeyQueued = [this](int keyCode, bool pressed) {
        m_session.input().windowKeyQueued(keyCode, pressed);
    };
    // The page says when it is hidden; SDL's focus changes (a click into the address bar) are no
    // reason to pause.
    m_gate = std::make_unique<host::GatedRenderer>(*m_view->getRenderer());
    host::SessionBackend backend;
    backend.view = m_view;
    backend.renderer = m_gate.get();
    backend.audio = eng::SdlAudio::create();
    backend.defaultAppLayer = []() -> std::unique_ptr<AppLayer> { return std::make_unique<PageAppLayer>(); };
    m_realTime = !drivenByTest;
    eng::screenfiles::setWaiter([this](const eng::screenfiles::Request& request) {
        if (!page_has_files(request.screen.c_str(), request.languageFolder.c_str())) {
            return false;
        }
        if (!request.screen.empty()) {
            m_screenReady = request.screen;
            m_framesWhenReady = eng::Director::getInstance()->getTotalFrames();
        }
        return true;
    });
    return m_session.start(m_plan, std::move(backend), error);
}

bool PageGame::frame(double nowSeconds) {
    // The first animation frame runs a step at once, so the page shows the game as soon as it can.
    double elapsed = m_lastFrame < 0 ? m_clock.stepSeconds() : nowSeconds - m_lastFrame;
    m_lastFrame = nowSeconds;
    takeArrivals();
    m_view->pollEvents();
    eng::Director* director = eng::Director::getInstance();
    if (m_realTime) {
        m_session.runSteps(m_session.dueSteps(m_clock, elapsed), m_clock);
    }
    drawIfMissed();
    return !director->isEndRequested() && !m_view->isCloseRequested();
}

void PageGame::takeArrivals() {
    if (m_filesArrived) {
        m_filesArrived = false;
        eng::screenfiles::arrived();
    }
}

void PageGame::drawIfMissed() {
    m_gate->drawMissedFrame();
    const unsigned frames = eng::Director::getInstance()->getTotalFrames();
    if (!m_firstFrameShown && frames > 0) {
        m_firstFrameShown = true;
        notifyPage("first-frame");
    }
    if (!m_screenReady.empty() && frames > m_framesWhenReady) {
        notifyPage("screen-shown", m_screenReady);
        m_screenReady.clear();
    }
}

void PageGame::setHidden(bool hidden) {
    // Repeated reports of the same state stop here; only a change sends the session to the
    // background or foreground.
    if (hidden == m_hidden) {
        return;
    }
    m_hidden = hidden;
    hidden ? m_session.input().background() : m_session.input().foreground();
}

void PageGame::back() {
    m_session.input().keyReleased(eng::KEY_BACK);
}

void PageGame::stepNow() {
    m_view->pollEvents();
    eng::Director::getInstance()->mainLoop(static_cast<float>(m_clock.stepSeconds()));
    m_session.stepDone();
}

} // namespace web
