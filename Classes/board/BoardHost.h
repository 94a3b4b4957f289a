#pragma once

namespace eng {
class Node;
}

// The narrow part of the play screen that the board talks to. The board is not in the scene
// graph: its sprites are children of the host's node and its delayed steps run as actions on it.
class BoardHost {
public:
    virtual ~BoardHost() = default;
    // Parent of every sprite the board creates and host of its delayed steps.
    virtual eng::Node* boardNode() = 0;
    // The board's running total, after every wait of the settle cycle.
    virtual void setScore(int score) = 0;
    // The board has come to rest with a move available.
    virtual void checkOver() = 0;
};
