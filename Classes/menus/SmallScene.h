#pragma once
#include "bridge/SorvantileUtil.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItem;
class Node;
class Ref;
class Scene;
class Touch;
} // namespace eng

// Level selection: the 30 levels of the chosen world on two pages of buttons (locked, or open
// with the level's number and saved stars), changed by swiping or with the arrows. An open level
// becomes the current level and starts the play screen; a locked one shakes.
class SmallScene : public eng::Layer, public SorvantileUtil {
public:
    enum Tag {
        TAG_BUTTON_PICTURE = 4, // inside a level button
        TAG_DOT_1 = 5,
        TAG_DOT_2 = 6,
        TAG_PAGE_1 = 7,
        TAG_PAGE_2 = 8,
        TAG_PREVIOUS = 9,
        TAG_NEXT = 10,
        // "WORLD 2" at the top, between the Back button and the sky.
        TAG_WORLD_NAME = 11,
    };
    static constexpr int LEVELS_ON_FIRST_PAGE = 20;
    // Horizontal travel beyond which a touch is a swipe rather than a tap.
    static constexpr float SWIPE_DISTANCE = 260;

    // The name its files go by where they arrive by screen (MenuParts.h: fadeTo).

    static constexpr const char* SCREEN = "levels";

    static eng::Scene* createScene();
    static SmallScene* create();

    SmallScene() = default;
    bool init() override;
    void onEnterTransitionDidFinish() override;

    eng::Node* getNodeByPage(int page);
    eng::Node* createItem(int level);
    // Saved stars of a level of the shown world, -1 when never won; 0 for level 0.
    int getScoreByNum(int level);
    // True when point lies strictly inside node's unscaled content rectangle centred on its position.
    bool containsPoint(eng::Node* node, eng::Vec2 point);
    void menuMainCallback(eng::Ref* sender);
    void menuProCallback(eng::Ref* sender);
    eng::Node* getNodeByNum(const char* format, int number);
    int power(int base, int exponent);

    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    void onKeyReleased(int keyCode);
    // An open level becomes the current one and the play screen follows; a locked one shakes.
    void chooseLevel(int level);

    float scale = 0;
    int world = 0;
    int page = 0;
    eng::Vec2 touchStart;

private:
    void goToPage(int target);
    // The focus of the keys over the Back button, the level buttons and the arrows.
    void addKeys(eng::MenuItem* back, eng::MenuItem* previous, eng::MenuItem* next);
    // A level other than 1 can be played once the level before it has a saved result.
    bool isPlayable(int level);
    // The button of a level on the page shown, or null.
    eng::Node* buttonOnShownPage(int level);
    int firstLevelShown() const { return page * LEVELS_ON_FIRST_PAGE + 1; }
    int lastLevelShown() const;
};
