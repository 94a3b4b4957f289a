/*
 * Turns script commands into a queue of small steps and feeds them to the game between frames. The
 * caller keeps calling beforeFrame, which works the queue down until a frame is due, the commands
 * run out or one fails. When the queue is empty, nextCommand fetches one command into m_current
 * and expand queues its touches, actions and frame counts. Touches go straight to the input, while
 * other actions pass through execute, whose non-empty result stops the play as an error with line
 * and source.
 */
#include "driver/ScriptPlayer.h"

#include <cmath>

#include "TextParse.h"
#include "app/RandomSeed.h"
#include "engine/platform/UserDefault.h"
#include "play/GameSceneState.h"

namespace host::driver {
namespace {

// The game time one frame stands for when a wait in seconds is turned into a number of frames.
constexpr double FRAME_SECONDS = 1.0 / 60;

// Fails when no play screen runs or the board is refused. The observer, which may be null, hears
// of a board only after the game has taken it, so a refused one is not reported.
std::string setBoard(const Command& c, InputObserver* observer) {
    GameScene* game = findRunningGameScene();
    if (!game) {
        return "set-board: the play screen is not running";
    }
    std::string error;
    if (!setGameBoard(*game, c.rows, error)) {
        return "set-board: " + error;
    }
    if (observer) {
        observer->boardSet(c.rows);
    }
    return "";
}

} // namespace

void applyStoreLine(const Command& c) {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    if (c.kind == CommandKind::StoreReset) {
        store->reset();
    } else if (c.type == "int") {
        // A value that does not parse is stored as 0 here and as false below. A type other than
        // int or bool is stored as a string.
        store->setIntegerForKey(c.text.c_str(), parseInt(c.value).value_or(0));
    } else if (c.type == "bool") {
        store->setBoolForKey(c.text.c_str(), parseBool(c.value).value_or(false));
    } else {
        store->setStringForKey(c.text.c_str(), c.value);
    }
}

ScriptPlayer::ScriptPlayer(const std::vector<Command>& commands, GameInput& input, ScriptServices services)
    : m_input(input), m_services(std::move(services)), m_commands(commands) {}

// Leaves m_commands empty, so nextCommand goes to the readers from the first call.
ScriptPlayer::ScriptPlayer(std::vector<ScriptReader> readers, GameInput& input, ScriptServices services)
    : m_input(input), m_services(std::move(services)), m_readers(std::move(readers)) {}

// Copies the next command into m_current, overwriting the last one. Steps hold pointers to
// m_current, so this may run only when the step queue is empty.
bool ScriptPlayer::nextCommand() {
    if (m_nextCommand < m_commands.size()) {
        m_current = m_commands[m_nextCommand++];
        return true;
    }
    for (; m_reader < m_readers.size(); ++m_reader) {
        // A reader gives false at its end and at an error alike, and play moves on to the next
        // reader in both cases. Errors therefore have to be found by checking the text beforehand.
        if (m_readers[m_reader].next(m_current)) {
            m_source = m_readers[m_reader].source();
            return true;
        }
    }
    return false;
}

void ScriptPlayer::expand(const Command& c) {
    // Input reaches the game on the next frame, which then runs (unless the line was queued).
    int framesAfterInput = c.queued ? 0 : 1;
    auto touch = [this, framesAfterInput](eng::TouchPhase phase, float x, float y) {
        // The touch comes before its frames so that the frame run next sees it. A queued touch
        // gets a step of 0 frames, which beforeFrame drops, and the following input lands in the
        // same frame.
        m_steps.push_back({Step::Kind::Touch, 0, phase, eng::Vec2(x, y), nullptr});
        m_steps.push_back({Step::Kind::Frames, framesAfterInput, {}, {}, nullptr});
    };
    switch (c.kind) {
    case CommandKind::Frames:
        m_steps.push_back({Step::Kind::Frames, c.count, {}, {}, nullptr});
        break;
    case CommandKind::Wait:
        // Whole frames until at least that much game time has passed.
        m_steps.push_back({Step::Kind::Frames,
                           static_cast<int>(std::ceil(c.seconds / FRAME_SECONDS - 1e-9)),
                           {},
                           {},
                           nullptr});
        break;
    case CommandKind::Down:
        touch(eng::TouchPhase::Began, c.x, c.y);
        break;
    case CommandKind::Move:
        touch(eng::TouchPhase::Moved, c.x, c.y);
        break;
    case CommandKind::Up:
        touch(eng::TouchPhase::Ended, c.x, c.y);
        break;
    case CommandKind::Tap:
        touch(eng::TouchPhase::Began, c.x, c.y);
        touch(eng::TouchPhase::Ended, c.x, c.y);
        break;
    case CommandKind::Drag:
        touch(eng::TouchPhase::Began, c.x, c.y);
        // With 8 steps from x 100 to 180 the moves land on 110, 120 and so on up to 180, and the
        // drag takes 10 frames with its press and release. A count of 0 skips the loop and so the
        // division.
        for (int i = 1; i <= c.count; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(c.count);
            touch(eng::TouchPhase::Moved, c.x + (c.x2 - c.x) * t, c.y + (c.y2 - c.y) * t);
        }
        touch(eng::TouchPhase::Ended, c.x2, c.y2);
        break;
    case CommandKind::Key:
    case CommandKind::Pad:
        m_steps.push_back({Step::Kind::Command, 0, {}, {}, &c});
        m_steps.push_back({Step::Kind::Frames, framesAfterInput, {}, {}, nullptr});
        break;
    default:
        m_steps.push_back({Step::Kind::Command, 0, {}, {}, &c});
        break;
    }
}

std::string ScriptPlayer::execute(const Command& c) {
    switch (c.kind) {
    case CommandKind::Key:
    case CommandKind::Pad:
        m_input.keyReleased(c.count);
        return "";
    case CommandKind::Background:
        m_input.background();
        return "";
    case CommandKind::Foreground:
        m_input.foreground();
        return "";
    case CommandKind::Bridge:
        m_input.bridgeIncoming(c.text);
        return "";
    case CommandKind::Dump:
        return m_services.dump ? m_services.dump(c.text) : "dump: not available here";
    case CommandKind::Screenshot:
        return m_services.screenshot ? m_services.screenshot(c.text) : "screenshot: not available here";
    case CommandKind::SetBoard:
        return setBoard(c, m_input.observer());
    case CommandKind::Reseed:
        seedTileRandomWith(c.seed);
        if (InputObserver* observer = m_input.observer()) {
            observer->tilesSeeded(c.seed);
        }
        return "";
    case CommandKind::StoreSet:
    case CommandKind::StoreReset:
        applyStoreLine(c);
        if (InputObserver* observer = m_input.observer()) {
            c.kind == CommandKind::StoreReset ? observer->storeReset()
                                              : observer->storeSet(c.text, c.type, c.value);
        }
        return "";
    // Set-up commands still among those played end here and have no effect.
    default:
        return "";
    }
}

ScriptPlayer::Next ScriptPlayer::beforeFrame() {
    while (true) {
        if (m_steps.empty()) {
            // Commands are read and expanded one at a time so the line number follows the play.
            if (!nextCommand()) {
                return Next::Finished;
            }
            m_line = m_current.line;
            expand(m_current);
            continue;
        }
        Step& step = m_steps.front();
        if (step.kind == Step::Kind::Frames) {
            if (step.frames > 0) {
                // Counts down in place, so the rest of the step waits for the next call: a step of
                // 3 answers Frame three times, and the fourth call drops it and goes on.
                --step.frames;
                return Next::Frame;
            }
            m_steps.pop_front();
            continue;
        }
        // Copied because pop_front destroys the element that step refers to. The command pointer
        // in the copy stays good, as m_current changes only once the queue is empty.
        Step done = step;
        m_steps.pop_front();
        if (done.kind == Step::Kind::Touch) {
            m_input.touch(done.phase, done.location);
        } else if (std::string error = execute(*done.command); !error.empty()) {
            m_error = formatScriptError({m_line, error, m_source});
            return Next::Failed;
        }
    }
}

} // namespace host::driver
