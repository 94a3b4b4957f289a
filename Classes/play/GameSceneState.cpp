/*
 * Turns the state of the play screen into one JSON text and lets a caller replace the colours on
 * its board. The screen is found through the Director, and null means there is none to ask.
 * Reading goes from the screen's own fields to the board, all through one JSON writer, so the
 * order of the calls is the order of the keys. Writing checks the rows first, then stops the hint,
 * sets the colours and drops the selection, which belonged to the old tiles.
 */
#include "play/GameSceneState.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "board/GameBox.h"
#include "board/GameTile.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/scene/Scene.h"
#include "play/GameScene.h"

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// These must match the board that GameScene builds: writeBoard reads a cell at every place in this
// range, and setGameBoard accepts rows of exactly this size.
constexpr int COLUMNS = 8;
constexpr int ROWS = 10;

// A cell at column 3, row 4 is written as [3,4] and a null pointer as null, so the key is present
// in both cases.
void writeCell(JsonWriter& out, const char* name, const GameTile* cell) {
    out.Key(name);
    if (!cell) {
        out.Null();
        return;
    }
    out.StartArray();
    out.Int(cell->x);
    out.Int(cell->y);
    out.EndArray();
}

void writeBool(JsonWriter& out, const char* name, bool value) {
    out.Key(name);
    out.Bool(value);
}

void writeInt(JsonWriter& out, const char* name, int value) {
    out.Key(name);
    out.Int(value);
}

void writeBoard(JsonWriter& out, const GameBox* box) {
    // Without a board the same keys are written, with null values and an empty cell list, so a
    // reader need not test whether a key exists.
    if (!box) {
        for (const char* name : {"score", "settlePending", "hasMove", "hintFrom", "hintTo", "board"}) {
            out.Key(name);
            out.Null();
        }
        out.Key("cells");
        out.StartArray();
        out.EndArray();
        return;
    }
    writeInt(out, "score", box->score);
    writeBool(out, "settlePending", box->settlePending);
    writeBool(out, "hasMove", box->hasMove);
    writeCell(out, "hintFrom", box->hintFrom);
    writeCell(out, "hintTo", box->hintTo);
    out.Key("board");
    out.StartArray();
    for (const std::string& row : box->colourRows()) {
        out.String(row.c_str(), rapidjson::SizeType(row.size()));
    }
    out.EndArray();
    out.Key("cells");
    out.StartArray();
    // Cells go out top row first, left to right, 80 in all. Cell x, y stands at (9 - y) * 8 + x: x
    // = 2, y = 3 is entry 50.
    for (int y = ROWS - 1; y >= 0; --y) {
        for (int x = 0; x < COLUMNS; ++x) {
            const GameTile* cell = box->objectAtXandY(x, y);
            out.StartObject();
            writeInt(out, "x", cell->x);
            writeInt(out, "y", cell->y);
            writeBool(out, "wall", cell->wall);
            writeBool(out, "ice", cell->ice);
            writeInt(out, "strength", cell->strength);
            writeInt(out, "bg", cell->bg);
            writeBool(out, "onBoard", cell->onBoard);
            out.EndObject();
        }
    }
    out.EndArray();
}

} // namespace

GameScene* findRunningGameScene() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // While a fade runs, the running scene is the transition itself, so the screen counts as not
    // there yet.
    if (!running || dynamic_cast<eng::TransitionFade*>(running)) {
        return nullptr;
    }
    // Only direct children are searched, which is where GameScene::createScene puts the screen.
    for (eng::Node* child : running->getChildren()) {
        if (auto* screen = dynamic_cast<GameScene*>(child)) {
            return screen;
        }
    }
    return nullptr;
}

std::string gameStateJson(const GameScene& s) {
    rapidjson::StringBuffer buffer;
    JsonWriter out(buffer);
    out.StartObject();
    writeCell(out, "selectedTile", s.selectedTile);
    writeCell(out, "targetTile", s.targetTile);
    writeCell(out, "hintTile1", s.hintTile1);
    writeCell(out, "hintTile2", s.hintTile2);
    writeInt(out, "timeLimit", s.timeLimit);
    writeInt(out, "timeLeft", s.timeLeft);
    writeInt(out, "normalTimeLimit", s.normalTimeLimit);
    writeInt(out, "relaxedClock", s.relaxedClock);
    writeBool(out, "levelWon", s.levelWon);
    writeBool(out, "levelOver", s.levelOver);
    writeBool(out, "paused", s.paused);
    writeBool(out, "goalTipShowing", s.goalTipShowing);
    writeBool(out, "hintShowing", s.hintShowing);
    writeBool(out, "swapDone", s.swapDone);
    writeInt(out, "starCount", s.starCount);
    writeInt(out, "starsShown", s.starsShown);
    writeInt(out, "world", s.world);
    writeInt(out, "level", s.level);
    writeInt(out, "targetTotal", s.targetTotal);
    writeInt(out, "targetsCleared", s.targetsCleared);
    writeBool(out, "effectsOn", s.effectsOn);
    out.Key("scale");
    out.Double(double(s.scale));
    writeBool(out, "levelMissing", s.levelMissing);
    writeBool(out, "fromMapFile", s.fromMapFile);
    out.Key("loadProblems");
    out.StartArray();
    for (const std::string& problem : s.loadProblems) {
        out.String(problem.c_str(), rapidjson::SizeType(problem.size()));
    }
    out.EndArray();
    // This count is shared by the whole program and is not a field of the screen passed in.
    writeInt(out, "resultPageCount", resultPageCount);
    writeInt(out, "clearPasses", s.clearPasses);
    // The keys' cursor: its cell (null before it is placed), whether it shows, and a tile held.
    out.Key("cursor");
    // A negative column means that the cursor has not been placed.
    if (s.cursorX < 0) {
        out.Null();
    } else {
        out.StartArray();
        out.Int(s.cursorX);
        out.Int(s.cursorY);
        out.EndArray();
    }
    writeBool(out, "cursorShown", s.cursorShown);
    writeBool(out, "tileHeld", s.tileHeld());
    writeBoard(out, s.gameBox.get());
    out.EndObject();
    // The text is copied into the returned string before the buffer goes away.
    return buffer.GetString();
}

// Rows come top first. On false, error says why; on true it is left as it was. The shape of the
// rows is checked before anything changes, so a malformed board leaves the hint and the selection
// alone.
bool setGameBoard(GameScene& s, const std::vector<std::string>& rowsTopFirst, std::string& error) {
    if (!s.gameBox) {
        error = "the play screen has no board (its level could not be loaded)";
        return false;
    }
    if (rowsTopFirst.size() != ROWS) {
        error = "a board is ten rows, top row first; got " + std::to_string(rowsTopFirst.size());
        return false;
    }
    for (const std::string& row : rowsTopFirst) {
        // "01234560" passes; "01234567" fails on its last character and "0123456" on its length.
        if (row.size() != COLUMNS || row.find_first_not_of("0123456") != std::string::npos) {
            error = "each row is eight characters 0 to 6; got \"" + row + "\"";
            return false;
        }
    }
    // The rocking tiles are about to be replaced: stop the hint and let it find the new pair.
    bool hintWasShowing = s.hintShowing;
    if (s.hintShowing) {
        for (GameTile* cell : {s.hintTile1, s.hintTile2}) {
            if (cell && cell->node) {
                cell->node->stopAllActions();
                // Stopping the actions leaves a tile at whatever angle it had reached, so it is
                // set upright by hand.
                cell->node->setRotation(0);
            }
        }
        s.hintShowing = false;
    }
    if (!s.gameBox->setColours(rowsTopFirst)) {
        error = "the board refused the rows";
        return false;
    }
    s.selectedTile = nullptr;
    s.targetTile = nullptr;
    // The hint is armed again only if it was showing before, and not once the level is over.
    if (hintWasShowing && !s.levelOver) {
        s.armIdleHint();
    }
    return true;
}
