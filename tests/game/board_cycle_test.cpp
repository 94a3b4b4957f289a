// Whole settle cycles: the board the driver sets and reads, and determinism for a seed.
#include "support/board_fixture.h"

namespace {

using boardtest::BoardTest;

using BoardCycle = BoardTest;

// Checks the way a driver sets and reads a board, then whole cycles run from a seed. Rows go in
// through setColours() and come back through colourRows(), top row first in both directions, and
// refused rows must leave the board as it was. The seeded run turns the final colours, score and
// resting frame into one text, so a change in any of them shows.
TEST_F(BoardCycle, SetColoursRebuildsTheNodesInPlaceAndColourRowsReadsThemBack) {
    std::vector<std::string> rows = boardtest::quietRows();
    // Index 0 is the top row, so this empties (3, 9) and leaves 79 of the 80 cells with a node.
    rows[0][3] = '0';
    ASSERT_TRUE(board->setColours(rows));
    EXPECT_EQ(board->colourRows(), rows);
    EXPECT_EQ(tileNodeCount(), 79);
    EXPECT_EQ(tile(3, 9)->node, nullptr);
    EXPECT_EQ(tile(2, 9)->node->getPosition(), board->cellCentre(2, 9));
    // Tiles set this way stand on their cells at once; they do not fall in.
    EXPECT_EQ(tile(2, 9)->node->getNumberOfRunningActions(), 0u);
    // Setting again replaces the old nodes.
    ASSERT_TRUE(board->setColours(rows));
    EXPECT_EQ(tileNodeCount(), 79);
}

TEST_F(BoardCycle, SetColoursRejectsBadRowsAndChangesNothing) {
    setCells({"x......."});
    // A tile at (1, 0) makes the board differ from the mostly empty rows tried below, so a partial
    // write would show.
    setBoard({"01......"});
    const std::vector<std::string> before = board->colourRows();
    std::vector<std::string> good(10, "00000000");
    struct Case {
        const char* name;
        std::vector<std::string> rows;
    };
    std::vector<Case> cases = {
        {"nine rows", std::vector<std::string>(9, "00000000")},
        {"eleven rows", std::vector<std::string>(11, "00000000")},
        {"a short row", good},
        {"a colour 7", good},
        {"a letter", good},
        {"a colour in a hole", good},
    };
    // Each case gets one fault in ten otherwise valid rows. The last puts a colour at (0, 0),
    // which is the hole.
    cases[2].rows[4] = "0000000";
    cases[3].rows[0] = "00070000";
    cases[4].rows[9] = "a0000000";
    cases[5].rows[9] = "10000000";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(board->setColours(c.rows));
        EXPECT_EQ(board->colourRows(), before);
    }
}

TEST_F(BoardCycle, AWholeCycleReproducesExactlyForASeed) {
    auto run = [this](long seed) {
        freshBoard();
        host->frame = 0;
        host->rests = 0;
        // The generator is shared by the whole process, so it is seeded again right before the
        // run's first draw.
        srand48(seed);
        board->afterAllMoveDone();
        EXPECT_TRUE(runToRest());
        std::string text;
        for (const std::string& row : board->colourRows()) {
            text += row + "/";
        }
        return text + std::to_string(board->score) + "@" + std::to_string(host->restFrames.back());
    };
    // Seed 7 fills with lines and cascades; the rest is the board, the score and the frame.
    const std::string seven = run(7);
    EXPECT_EQ(seven,
              "12421435/53235422/42541131/45256225/25646121/23433454/35135161/66314556/52552122/24636344/"
              "660@254");
    // Running the seed a second time shows that nothing carried over from the first run.
    EXPECT_EQ(run(7), seven);
    EXPECT_NE(run(8), seven);
}

} // namespace
