// Swaps made while a cascade still moves the tiles: the player may take hold of a tile whose
// picture has not yet arrived, and once the board rests every picture stands on the cell that
// holds its tile.
#include "support/play_fixture.h"

namespace {

using namespace play_test;

class SwapPictures : public PlayScreenTest {
protected:
    std::string faultText(GameScene* screen) const {
        std::string out;
        for (const std::string& fault : screen->gameBox->pictureFaults()) {
            out += fault + "\n";
        }
        return out;
    }

    // A swap of neighbours that makes a line with only one of them, so that the other stays on
    // the board and shows where its picture went: from (x, y) to the cell in front of it.
    struct Swap {
        int x, y, toX, toY;
    };
    static bool findSwap(GameBox& box, Swap& out) {
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 8; ++x) {
                for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                    GameTile* a = box.objectAtXandY(x, y);
                    GameTile* b = box.objectAtXandY(x + dx, y + dy);
                    if (!a->getMoveAble() || !b->getMoveAble()) {
                        continue;
                    }
                    a->trade(b);
                    bool lineA = box.checkMoveItem(a);
                    bool lineB = box.checkMoveItem(b);
                    a->trade(b);
                    if (lineA != lineB) {
                        out = {x, y, x + dx, y + dy};
                        return true;
                    }
                }
            }
        }
        return false;
    }
};

TEST_F(SwapPictures, ASwapDuringTheFirstFillLeavesEveryPictureOnItsCell) {
    // Half a second, a second and two seconds into the fill of an empty board: the tiles are still
    // falling, then they land and lines clear.
    for (double after : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(after);
        srand48(4);
        GameScene* screen = openLevel(3, 1, 300, FULL_GROUND, ONE_TARGET);
        ASSERT_TRUE(screen && screen->gameBox);
        dismissTip();
        seconds(after);
        Swap swap{};
        ASSERT_TRUE(findSwap(*screen->gameBox, swap));
        down(cellCentre(swap.x, swap.y));
        frames(1);
        move(cellCentre(swap.toX, swap.toY));
        frames(1);
        up(cellCentre(swap.toX, swap.toY));
        ASSERT_TRUE(screen->swapDone);
        settle(screen);
        EXPECT_EQ(faultText(screen), "");
    }
}

} // namespace
