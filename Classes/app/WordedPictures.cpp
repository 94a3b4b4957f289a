/*
 * Walks a node tree from the top down and reloads, by display name, each whole-picture sprite
 * whose name now resolves to another path than its texture's.
 */
#include "app/WordedPictures.h"

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

namespace {

// A sprite cut from a larger sheet, say 64 x 64 out of 512 x 512, fails this test and keeps its
// texture.
bool showsWholePicture(const eng::Sprite& sprite) {
    const eng::Texture2D* texture = sprite.getTexture();
    const eng::Rect& rect = sprite.getTextureRect();
    return texture && rect.origin.x == 0 && rect.origin.y == 0 &&
           rect.size.width == float(texture->getPixelsWide()) &&
           rect.size.height == float(texture->getPixelsHigh());
}

} // namespace

int showWordedPicturesAgain(eng::Node* screen) {
    if (!screen) {
        return 0;
    }
    int changed = 0;
    if (auto* sprite = dynamic_cast<eng::Sprite*>(screen); sprite && showsWholePicture(*sprite)) {
        const std::string name = sprite->getDisplayName();
        const std::string now = eng::FileUtils::getInstance()->fullPathForFilename(name);
        // An empty path, or the one already in use, leaves the sprite untouched and uncounted, as
        // does a failed load below.
        if (!now.empty() && now != sprite->getTexture()->getPath()) {
            if (eng::Texture2D* texture = eng::Director::getInstance()->getTextureCache()->addImage(name)) {
                sprite->setTexture(texture);
                ++changed;
            }
        }
    }
    // Children are visited even when the node itself was skipped or is no sprite.
    for (eng::Node* child : screen->getChildren()) {
        changed += showWordedPicturesAgain(child);
    }
    return changed;
}
