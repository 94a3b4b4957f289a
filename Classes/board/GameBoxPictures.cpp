// What the board shows against what it holds: the colour pictures on the host, cell by cell.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/GameBox.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

// A picture closer than this to a cell's centre (in design pixels) is on it.
constexpr float CENTRE_TOLERANCE = 0.5f;

struct Picture {
    int colour;
    eng::Vec2 centre; // in the host's coordinates
};

// The frames of the six colours, by colour (entry 0 unused).
using ColourFrames = std::vector<const eng::SpriteFrame*>;

ColourFrames colourFrames() {
    ColourFrames frames(7, nullptr);
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (int colour = 1; colour <= 6; ++colour) {
        frames[size_t(colour)] = cache->getSpriteFrameByName(GameTile::colourFrameName(colour));
    }
    return frames;
}

// The colour a sprite shows, or 0 when it shows none of the tile colours.
int colourShown(const eng::Sprite& sprite, const ColourFrames& frames) {
    for (int colour = 1; colour <= 6; ++colour) {
        if (frames[size_t(colour)] && sprite.getSpriteFrame() == frames[size_t(colour)]) {
            return colour;
        }
    }
    return 0;
}

// Every colour picture that is drawn under node: visible all the way down, not faded out or
// shrunk away.
void collectPictures(const eng::Node& host, const eng::Node& node, const ColourFrames& frames,
                     std::vector<Picture>& out) {
    if (!node.isVisible() || node.getOpacity() == 0 || node.getScaleX() == 0 || node.getScaleY() == 0) {
        return;
    }
    if (const auto* sprite = dynamic_cast<const eng::Sprite*>(&node)) {
        if (int colour = colourShown(*sprite, frames)) {
            eng::Size size = sprite->getContentSize();
            eng::Vec2 world = sprite->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
            out.push_back({colour, host.convertToNodeSpace(world)});
        }
    }
    for (const eng::Node* child : node.getChildren()) {
        collectPictures(host, *child, frames, out);
    }
}

std::string colourList(const std::vector<int>& colours) {
    std::string out;
    for (int colour : colours) {
        out += (out.empty() ? "" : ", ") + std::to_string(colour);
    }
    return out.empty() ? "nothing" : out;
}

} // namespace

std::vector<std::string> GameBox::pictureFaults() const {
    std::vector<std::string> faults;
    const eng::Node* host = hostNode();
    if (!host) {
        return faults;
    }
    const ColourFrames frames = colourFrames();
    std::vector<Picture> pictures;
    for (const eng::Node* child : host->getChildren()) {
        collectPictures(*host, *child, frames, pictures);
    }
    const float cell = GameTile::CELL_SIZE * scale;
    std::map<std::pair<int, int>, std::vector<int>> shown;
    for (const Picture& p : pictures) {
        float column = (p.centre.x - scale * originX) / cell - 0.5f;
        float row = (p.centre.y - scale * originY) / cell - 0.5f;
        int x = int(std::lround(column));
        int y = int(std::lround(row));
        bool centred = std::fabs(column - float(x)) * cell <= CENTRE_TOLERANCE * scale &&
                       std::fabs(row - float(y)) * cell <= CENTRE_TOLERANCE * scale;
        const GameTile* t = objectAtXandY(x, y);
        if (!centred || t == outside.get() || !t->onBoard || t->wall) {
            faults.push_back(
                eng::format("a picture of colour %d at (%.1f, %.1f) is on no playable cell's centre",
                            p.colour, double(p.centre.x / scale), double(p.centre.y / scale)));
            continue;
        }
        shown[{x, y}].push_back(p.colour);
    }
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            const GameTile* t = objectAtXandY(x, y);
            std::vector<int>& colours = shown[{x, y}];
            std::sort(colours.begin(), colours.end());
            std::vector<int> expected;
            if (t->value > 0) {
                expected.push_back(t->value);
            }
            if (colours != expected) {
                faults.push_back(
                    eng::format("cell (%d,%d) holds %s and shows %s", x, y,
                                t->value > 0 ? eng::format("colour %d", t->value).c_str() : "no tile",
                                colourList(colours).c_str()));
            }
        }
    }
    return faults;
}
