// What the board shows is what it holds: the pictures of tiles that move more than once in a pass,
// or further than the pass waits for, still end on the cells that hold their tiles, and the next
// pass starts only once they have. And the check itself, on pictures put wrong by hand.
#include <cmath>

#include "support/board_fixture.h"

namespace {

using boardtest::BoardTest;

class BoardPictures : public BoardTest {
protected:
    // A board from text rows, top row first: '#' a stone, '.' an empty playable cell, 'o' a tile
    // of the quiet board's colour.
    void layOut(const std::vector<std::string>& rows) {
        std::vector<std::string> cells = rows;
        std::vector<std::string> colours = boardtest::quietRows();
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t x = 0; x < rows[r].size(); ++x) {
                cells[r][x] = rows[r][x] == '#' ? '#' : '.';
                if (rows[r][x] != 'o') {
                    colours[r][x] = '.';
                }
            }
        }
        setCells(cells);
        setBoard(colours);
    }

    // The positions of every tile picture on the host.
    std::vector<eng::Vec2> picturePositions() const {
        std::vector<eng::Vec2> out;
        for (const eng::Node* child : host->getChildren()) {
            if (child->getTag() == GameBox::TAG_TILE) {
                out.push_back(child->getPosition());
            }
        }
        return out;
    }

    // Two pictures in one place: one covers the other.
    bool picturesOverlap() const {
        std::vector<eng::Vec2> at = picturePositions();
        for (size_t i = 0; i < at.size(); ++i) {
            for (size_t j = i + 1; j < at.size(); ++j) {
                if (std::fabs(at[i].x - at[j].x) < 1.0f && std::fabs(at[i].y - at[j].y) < 1.0f) {
                    return true;
                }
            }
        }
        return false;
    }

    std::string faultText() const {
        std::string out;
        for (const std::string& fault : board->pictureFaults()) {
            out += fault + "\n";
        }
        return out;
    }
};

struct PassCase {
    const char* name;
    std::vector<std::string> rows;
    // The wait of the pass: until the last picture it moved has arrived.
    float wait;
};

TEST_F(BoardPictures, EveryPictureMovedInAPassStandsOnItsCellWhenThePassesWaitEnds) {
    const PassCase cases[] = {
        // Column 2 slides left into (1,4) and then right into (3,4): the tiles above it and the
        // tile that entered at the top fall twice, two rows in all, and a second tile enters
        // above the first.
        {"a column that slides to both sides falls two rows",
         {"oooooooo", "oooooooo", "oooooooo", "oooooooo", "o#o##ooo", "o.o.oooo", "oooooooo", "oooooooo",
          "oooooooo", "oooooooo"},
         0.24f},
        // (3,6) slides into (2,5) under the stone; then (2,4) slides right into (3,3) under the
        // other stone, and the tile that has just arrived in (2,5) falls on into (2,4).
        {"a tile that slides into a column falls down it in the same pass",
         {"oooooooo", "oooooooo", "oooooooo", "oo#ooooo", "oo.ooooo", "ooo##ooo", "ooo.oooo", "oooooooo",
          "oooooooo", "oooooooo"},
         0.24f},
        // Below the stone in column 0 three cells are empty, above it one: the lower tiles fall
        // three rows while the column's last fall is one row.
        {"a stone splits a column's fall and the lower part falls further",
         {"oooooooo", ".ooooooo", "oooooooo", "oooooooo", "#ooooooo", "oooooooo", "oooooooo", ".ooooooo",
          ".ooooooo", ".ooooooo"},
         0.39f},
        // (2,5) slides left into (1,4), and from there right on into (2,3).
        {"a tile that slides twice in a pass goes through the cell between",
         {"oooooooo", "oooooooo", "oooooooo", "oooooooo", "o#oooooo", "o.##oooo", "oo.ooooo", "oooooooo",
          "oooooooo", "oooooooo"},
         0.24f},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshBoard();
        srand48(9);
        layOut(c.rows);
        board->afterAllMoveDone();
        EXPECT_NEAR(waitSeconds(), c.wait, 1e-5);
        bool overlapped = false;
        for (int frame = 0; frame < 600 && !board->settlePending; ++frame) {
            overlapped = overlapped || picturesOverlap();
            step();
        }
        EXPECT_TRUE(board->settlePending);
        EXPECT_EQ(faultText(), "");
        EXPECT_FALSE(overlapped);
    }
}

TEST_F(BoardPictures, TheCheckNamesEveryCellThatShowsOtherThanItHolds) {
    layOut({"oooooooo", "oooooooo", "oooooooo", "oooooooo", "o#oooooo", "oooooooo", "oooooooo", "oooooooo",
            "oooooooo", "ooooooo."});
    EXPECT_EQ(faultText(), "");

    // (0,0) loses its picture, (2,0) shows a second one, (3,0)'s picture sits on the stone and
    // (4,0)'s a little off its centre.
    GameTile* lost = tile(0, 0);
    GameBox::removeSprite(lost->node);
    lost->node = nullptr;
    tile(1, 0)->node->setPosition(board->cellCentre(2, 0));
    tile(3, 0)->node->setPosition(board->cellCentre(1, 5));
    tile(4, 0)->node->setPosition(board->cellCentre(4, 0) + eng::Vec2(0, 3));
    const std::string colour1 = std::to_string(tile(1, 0)->value);
    const std::string colour2 = std::to_string(tile(2, 0)->value);
    const std::string colour3 = std::to_string(tile(3, 0)->value);
    const std::string colour4 = std::to_string(tile(4, 0)->value);
    EXPECT_EQ(faultText(),
              "a picture of colour " + colour3 + " at (175.0, 663.0) is on no playable cell's centre\n" +
                  "a picture of colour " + colour4 + " at (445.0, 216.0) is on no playable cell's centre\n" +
                  "cell (0,0) holds colour " + std::to_string(lost->value) + " and shows nothing\n" +
                  "cell (1,0) holds colour " + colour1 + " and shows nothing\n" + "cell (2,0) holds colour " +
                  colour2 + " and shows " + colour1 + ", " + colour2 + "\n" + "cell (3,0) holds colour " +
                  colour3 + " and shows nothing\n" + "cell (4,0) holds colour " + colour4 +
                  " and shows nothing\n");

    // A hidden or shrunk picture shows nothing; the empty cell (7,0) shows one it does not hold.
    freshBoard();
    layOut({"oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo",
            "oooooooo", "ooooooo."});
    tile(0, 1)->node->setVisible(false);
    tile(1, 1)->node->setScale(0);
    tile(7, 1)->node->setPosition(board->cellCentre(7, 0));
    const std::string moved = std::to_string(tile(7, 1)->value);
    EXPECT_EQ(faultText(), "cell (7,0) holds no tile and shows " + moved + "\n" + "cell (0,1) holds colour " +
                               std::to_string(tile(0, 1)->value) + " and shows nothing\n" +
                               "cell (1,1) holds colour " + std::to_string(tile(1, 1)->value) +
                               " and shows nothing\n" + "cell (7,1) holds colour " + moved +
                               " and shows nothing\n");
}

} // namespace
