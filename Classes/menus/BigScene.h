#pragma once
#include <vector>

#include "engine/scene/Layer.h"

namespace eng {
class MenuItem;
class Node;
class Ref;
class Scene;
class Touch;
} // namespace eng

// World selection: the three worlds with their star totals and locks, a shooting star crossing
// the sky, and the way on to level selection for an open world; a locked world shakes its lock.
class BigScene : public eng::Layer {
public:
    enum Tag {
        TAG_SHOOTING_STAR = 2,
        TAG_WORLD_1 = 5,
        TAG_WORLD_2 = 6,
        TAG_WORLD_3 = 7,
    };

    // The name its files go by where they arrive by screen (MenuParts.h: fadeTo).

    static constexpr const char* SCREEN = "worlds";

    static eng::Scene* createScene();
    static BigScene* create();

    BigScene() = default;
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Starts the shooting star's next flight from the right edge after a random pause.
    void liziCallback();
    void menuMainCallback(eng::Ref* sender);
    // Star total of a world (0 for world 0).
    int getScoreByNum(int world);
    eng::Node* getNodeByNum(const char* format, int number);
    int power(int base, int exponent);

    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    void onKeyReleased(int keyCode);
    // An open world becomes the chosen one and level selection follows; a locked one shakes.
    void chooseWorld(int world);
    // A note by a locked world: the stars it needs, and those the player has.
    void sayWhatOpens(int world);

    float scale = 0;
    bool world2Open = false;
    bool world3Open = false;
    bool effectsOn = false;
    // The lock over each world's picture and its "star x needed" while the world is locked
    // (world 1 never is), else none.
    std::vector<eng::Node*> lockMarks[3];

private:
    void addWorldPictures();
    void addStarCounter(int world, int stars, eng::Node* plate);
    void addLevelCounter(int levelsWon, eng::Node* plate, eng::Node* icon);
    void addLockMarks(int world, eng::Node* picture);
    // The focus of the keys over the three worlds and the Back button.
    void addKeys(eng::MenuItem* back);
    // Scales node by the fit scale and places it; addPlaced also adds it to the layer at z 0.
    eng::Node* placed(eng::Node* node, float x, float y) const;
    eng::Node* addPlaced(eng::Node* node, float x, float y);
};
