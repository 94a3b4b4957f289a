#pragma once
// Node builders of the play screen that never hand back null: a missing picture has been logged
// by the engine, and an empty stand-in keeps the layout (and the level) going.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

namespace play {

// A sprite of an image file, or an empty sprite when the file cannot be loaded.
eng::Sprite* imageSprite(const std::string& path);
// A rectangle (pixels, origin top left) of an image file, or an empty sprite.
eng::Sprite* imageSprite(const std::string& path, const eng::Rect& rect);
// A sprite of a sprite-sheet frame, or an empty sprite when the frame is not cached.
eng::Sprite* frameSprite(const std::string& frameName);
// An image button, or a button with empty looks when the normal image cannot be loaded.
eng::MenuItem* imageButton(const std::string& normalImage, const std::string& pressedImage,
                           const eng::MenuCallback& callback);

// Places the nodes side by side, gap design pixels apart by what they show (a sprite's picture,
// a digit row's digits), as one row centred on centre: "LEVEL 1-12" with even gaps whatever the
// number of digits.
void layOutInRow(std::initializer_list<eng::Node*> nodes, eng::Vec2 centre, float gap);
// The same with gaps[i] between the i-th node and the next.
void layOutInRow(std::initializer_list<eng::Node*> nodes, eng::Vec2 centre, const std::vector<float>& gaps);

// The engine's visible size (W x H of the screens' layout rules).
eng::Size visibleSize();

// A sprite of an image file, scaled and centred on the visible area: the screens' backdrops and
// the pages' panels.
eng::Sprite* centredSprite(const std::string& path, float scale = 1);
// The dimming mask that covers the whole screen behind a page.
eng::Sprite* screenMask();

// The middle of the board on a play screen of fit scale s.
eng::Vec2 boardCentre(float s);

} // namespace play
