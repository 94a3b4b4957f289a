#pragma once
#include <memory>
#include <string>

namespace eng {
class Application;
}

namespace host {

struct Options;

// The one application of a run, from native start-up to the end of the run.
class GameLaunch {
public:
    GameLaunch();
    ~GameLaunch();
    GameLaunch(const GameLaunch&) = delete;
    GameLaunch& operator=(const GameLaunch&) = delete;

    // The view, renderer and audio backend must be in place. Applies --seed, puts the run's
    // language in use (--language, else the saved choice, else the system's), creates the
    // application through the native start-up entry, runs its launch handler and, for --level,
    // writes the chosen world and level and opens the play screen; for --map it opens the play
    // screen on the map file, which writes nothing. False, with the reason, when launching failed.
    bool launch(const Options& options, std::string& error);
    eng::Application* application() const { return m_app.get(); }
    // Destroys the application (its bridge group goes with it).
    void end();

private:
    std::unique_ptr<eng::Application> m_app;
};

} // namespace host
