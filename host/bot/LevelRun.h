#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Options.h"
#include "bot/MoveChooser.h"
#include "bot/RunResult.h"

class GameScene;

namespace host::bot {

// One play of one level, as the bot is asked for it.
struct RunRequest {
    LevelChoice level;
    int run = 0;
    long seed = 0;
    std::string assetsDir;
    // The save folder of this run alone (its store lives there).
    std::string saveDir;
    // Game seconds the bot looks at a resting board before it moves.
    double thinkSeconds = 1.0;
    // Plays with this many seconds instead of the time table's (for tuning the table).
    std::optional<int> timeLimit;
    // Plays this map file (an absolute path) outside the worlds instead of the level.
    std::string mapPath;
};

// Plays one level in this process through the real game on the null backend, in frames of
// exactly 1/60 s: the goal tip is dismissed with a tap, and every move is a drag from a tile's
// cell centre to its neighbour's, made once the board has come to rest. Each time the board comes
// to rest its pictures are checked against its cells; a mismatch fails the play. Only one run may
// exist in a process at a time (the engine is a set of singletons); it is torn down with the
// object.
class LevelRun {
public:
    explicit LevelRun(RunRequest request);
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    // Starts the game on the level; false (the result says why) when it could not start.
    bool start();
    // One frame: the bot's touch for this frame, if any, then the frame itself.
    void step();
    bool finished() const { return m_phase == Phase::Finished; }
    // Starts (unless started) and steps until the run has ended.
    RunResult play();
    const RunResult& result() const { return m_result; }

    // The play screen, when it runs.
    GameScene* scene() const;
    // Nothing on the board moves or is about to: no settle pass is due or waited for and no tile
    // is on its way (a rocking hint does not count). A player would swap now.
    static bool boardAtRest(const GameScene& scene);

private:
    enum class Phase { Opening, Playing, Finished };
    enum class Finger { Up, Down, Moved };

    void open(GameScene* screen);
    void play(GameScene& screen);
    // A resting board must show exactly the tiles it holds; a play that shows others fails.
    bool picturesMatchBoard(const GameScene& screen);
    void startSwap(GameScene& screen, const Swap& swap);
    void continueSwap(GameScene& screen);
    void finish(Outcome outcome, const std::string& note = "");
    void frame();

    struct Engine;
    RunRequest m_request;
    RunResult m_result;
    std::unique_ptr<Engine> m_engine;
    Phase m_phase = Phase::Opening;
    long m_openingFrames = 0;
    bool m_tapped = false;
    int m_restFrames = 0;
    Finger m_finger = Finger::Up;
    Swap m_swap;
};

} // namespace host::bot
