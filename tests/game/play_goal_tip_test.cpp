// The goal tip teaches the level: its seconds, each kind of target with the clears it needs, and
// a card for ice, walls and stones the first time a level has them (remembered in the store).
#include "support/play_fixture.h"

#include "app/Settings.h"
#include "engine/scene/Label.h"

namespace {

using namespace play_test;

// The texts of the labels under node, in tree order.
void textsUnder(eng::Node* node, std::vector<std::string>& out) {
    // The node itself is tested before its children, so a part that is a label contributes its own
    // text first. Nodes of other types add nothing but are still searched.
    if (auto* label = dynamic_cast<eng::Label*>(node)) {
        out.push_back(label->getString());
    }
    for (eng::Node* child : node->getChildren()) {
        textsUnder(child, out);
    }
}

class GoalTipTest : public PlayScreenTest {
protected:
    // Gives null both when the tip is not on the screen and when the tip has no direct child with
    // the tag, so callers need no separate check for the tip.
    eng::Node* tipPart(GameScene* screen, int tag) {
        eng::Node* tip = screen->getChildByTag(GameScene::TAG_GOAL_TIP);
        return tip ? tip->getChildByTag(tag) : nullptr;
    }
    // Joins the label texts with a bar, so labels reading 75 and SECONDS become "75 | SECONDS". A
    // missing part gives an empty string, which is how the cases below say that a kind has no row.
    std::string joinedTexts(GameScene* screen, int tag) {
        std::vector<std::string> texts;
        if (eng::Node* part = tipPart(screen, tag)) {
            textsUnder(part, texts);
        }
        std::string out;
        for (const std::string& t : texts) {
            out += (out.empty() ? "" : " | ") + t;
        }
        return out;
    }
};

// In the props, 9 stands for a target needing one clear, 8 for two and 7 for three, and cells of a
// kind are counted together: "99" gives 2 × 1 clear. The seconds follow the relaxed clock, so 75
// becomes 150 when doubled and NO CLOCK without one.
TEST_F(GoalTipTest, TheTipSaysTheSecondsAndEachKindOfTargetWithItsClears) {
    struct Case {
        const char* name;
        LayerRows props;
        settings::RelaxedClock clock;
        const char* seconds;
        std::vector<const char*> kinds; // the rows for 1, 2 and 3 clears ("" for none)
    };
    const Case cases[] = {
        {"one kind", {"99......", "........", "........", "........", "........", "........", "........",
                      "........", "........", "........"},
         settings::RelaxedClock::Normal, "75 | SECONDS", {"2 \u00d7 1 clear", "", ""}},
        {"three kinds on twice the time",
         {"9.......", "88......", "777.....", "........", "........", "........", "........", "........",
          "........", "........"},
         settings::RelaxedClock::Double, "150 | SECONDS", {"1 \u00d7 1 clear", "2 \u00d7 2 clears", "3 \u00d7 3 clears"}},
        {"no clock", {"8.......", "........", "........", "........", "........", "........", "........",
                      "........", "........", "........"},
         settings::RelaxedClock::None, "NO | CLOCK", {"", "1 \u00d7 2 clears", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before openLevel, because the tip is read as soon as the level is open.
        settings::setRelaxedClock(c.clock);
        GameScene* screen = openLevel(2, 4, 75, FULL_GROUND, c.props);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(joinedTexts(screen, GameScene::TAG_TIP_SECONDS), c.seconds);
        // Tags and expected texts both start at one clear, so clears - 1 is the offset into each.
        for (int clears = 1; clears <= 3; ++clears) {
            EXPECT_EQ(joinedTexts(screen, GameScene::TAG_TIP_KIND + clears - 1), c.kinds[clears - 1]) << clears;
        }
    }
}

// The order of the cases matters, because the store carries over from one to the next. The plain
// level must use up no card, the second shows all three, and the third repeats its layers exactly,
// so that only the memory of having seen them can keep the cards away.
TEST_F(GoalTipTest, ACardExplainsIceWallsAndStonesOnceEach) {
    const LayerRows base = {"11111111", "11111111", "11611111", "11111111", "11111111",
                            "11111111", "11111111", "11111111", "11111111", "11111111"};
    const LayerRows walls = {"b.......", "........", "........", "........", "........",
                             "........", "........", "........", "........", ".......a"};
    struct Case {
        const char* name;
        LayerRows base, walls;
        std::vector<int> cards; // the card tags expected
    };
    const int ice = GameScene::TAG_CARD, wall = GameScene::TAG_CARD + 1, stone = GameScene::TAG_CARD + 2;
    const Case cases[] = {
        {"a plain level", FULL_GROUND, {}, {}},
        {"ice, a wall and a stone, all new", base, walls, {ice, wall, stone}},
        {"the same again: all seen", base, walls, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameScene* screen = openLevel(2, 5, 90, c.base, ONE_TARGET, c.walls);
        ASSERT_NE(screen, nullptr);
        for (int tag : {ice, wall, stone}) {
            // Checked for all three tags in every case, so a card that appears without being
            // expected fails as surely as one that is missing.
            const bool expected = std::find(c.cards.begin(), c.cards.end(), tag) != c.cards.end();
            EXPECT_EQ(tipPart(screen, tag) != nullptr, expected) << tag;
        }
        dismissTip();
    }
    EXPECT_TRUE(savedkeys::cardSeen("ice"));
    EXPECT_TRUE(savedkeys::cardSeen("wall"));
    EXPECT_TRUE(savedkeys::cardSeen("stone"));
}

} // namespace
