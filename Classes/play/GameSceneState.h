#pragma once
// What the headless driver sees of the play screen and how it sets up a board.
#include <string>
#include <vector>

class GameScene;

// The play screen of the running scene; null when another screen runs or a transition is under
// way.
GameScene* findRunningGameScene();

// One JSON object with the play screen's fields by their names: selectedTile, targetTile,
// hintTile1, hintTile2 (each [x,y] or null), timeLimit, timeLeft, levelWon, levelOver, paused,
// goalTipShowing, hintShowing, swapDone, starCount, starsShown, world, level, targetTotal,
// targetsCleared, effectsOn, scale, levelMissing, fromMapFile, resultPageCount; the keys' cursor
// ([x,y] or null), cursorShown and tileHeld; the board's score,
// settlePending, hasMove, hintFrom, hintTo ([x,y] or null); "board": ten strings of eight colour
// digits, top row first; "cells": one object {x,y,wall,ice,strength,bg,onBoard} per cell, rows
// from the top, columns from the left. Without a board (a level that could not be loaded) the
// board members are null and "cells" is empty.
std::string gameStateJson(const GameScene& s);

// Sets the colours of the play screen's board from ten rows of eight characters '0' to '6', top
// row first, and rebuilds the tile nodes in place. False, with the reason in error, for bad rows
// or when the play screen has no board.
bool setGameBoard(GameScene& s, const std::vector<std::string>& rowsTopFirst, std::string& error);
