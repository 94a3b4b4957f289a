#pragma once
#include <memory>
#include <string>
#include <vector>

#include "FixedStepClock.h"
#include "GameSession.h"
#include "GatedRenderer.h"
#include "LogCapture.h"
#include "RunPlan.h"

namespace eng {
class SdlView;
}

namespace web {

// The game in a browser page: the session the desktop hosts share, on SDL's canvas window, with
// one call of frame() per animation frame of the browser (no loop of its own). Real time becomes
// fixed steps of 1/60 s as in the window; the last state of a frame is drawn once. Driven by a
// test (the test build's ?test=1), frames run only when the test asks for them.
class PageGame {
public:
    PageGame();
    ~PageGame();
    PageGame(const PageGame&) = delete;
    PageGame& operator=(const PageGame&) = delete;

    // Plans the run from the page's options (assets and saves are the page's own folders), opens
    // the canvas and starts the session. False, with one line for the page, when that fails.
    bool start(const host::Options& options, bool drivenByTest, std::string& error);
    // One animation frame: handles the canvas's input, runs the steps that are due, draws. False
    // once the game has ended.
    bool frame(double nowSeconds);

    // The page was hidden (another tab, a locked phone) or shown again.
    void setHidden(bool hidden);
    // The browser's Back button: the game's Back key.
    void back();
    // Driven by a test: real time switched on and off again; one fixed step at once; the lines
    // of the log kept for dumps.
    void setRealTime(bool on) { m_realTime = on; }
    void stepNow();
    std::vector<std::string> logLines() const { return m_log.lines(); }
    host::GameInput& input() { return m_session.input(); }
    // Draws the last state if it was not drawn yet; the first time, tells the page, and so after
    // the first frame of each screen whose files the page said were there.
    void drawIfMissed();
    // The page says that files have come: a screen waiting for them is asked about again, at the
    // start of the next frame.
    void filesArrived() { m_filesArrived = true; }
    // Tells the game of the files that have come, if any (each frame does first).
    void takeArrivals();

private:
    host::RunPlan m_plan;
    host::LogCapture m_log;
    eng::LogSink m_capture;
    eng::LogSink m_previousWarnings;
    eng::SdlView* m_view = nullptr;
    std::unique_ptr<host::GatedRenderer> m_gate;
    // After the gate: torn down first, while the gate still exists.
    host::GameSession m_session;
    host::FixedStepClock m_clock;
    double m_lastFrame = -1;
    bool m_realTime = true;
    bool m_hidden = false;
    bool m_firstFrameShown = false;
    bool m_filesArrived = false;
    // A screen whose files are there, shown from the next frame drawn.
    std::string m_screenReady;
    unsigned m_framesWhenReady = 0;
};

} // namespace web
