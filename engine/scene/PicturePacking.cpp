/*
 * Drops the transparent borders round a picture's parts by cutting each part to its visible texels
 * and laying the cuts out afresh. Planning reads the texels but moves nothing: it finds the cuts,
 * sorts them by height, tries the layout at a series of strip widths and keeps the one of least
 * area. Copying is a second step that trusts the plan, so it must get the same picture and the
 * packed size that came with that plan. The in-place variant runs both and swaps the picture only
 * when the plan is not empty.
 */
#include "engine/scene/PicturePacking.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace eng {
namespace {

// Added to the right and upper side of each rectangle, so the last column and row of the packed
// picture stay empty too.
constexpr int kGap = 2;
constexpr int kMaxSide = 4096;
constexpr int kWidthsTried = 24;

// The texels of part that are not wholly transparent (one texel when none is).
PixelRect visibleCut(const uint8_t* rgba, int width, const PixelRect& part) {
    // The bounds start inside out, so the first visible texel sets all four; right still at -1
    // after the scan means that none was found.
    int left = part.width, right = -1, top = part.height, bottom = -1;
    for (int y = 0; y < part.height; ++y) {
        const uint8_t* row = rgba + (size_t(part.y + y) * size_t(width) + size_t(part.x)) * 4;
        for (int x = 0; x < part.width; ++x) {
            if (row[size_t(x) * 4 + 3] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return PixelRect{part.x, part.y, 1, 1};
    }
    return PixelRect{part.x + left, part.y + top, right - left + 1, bottom - top + 1};
}

// Skyline packing, lowest place first: the rectangles (gaps included) in a strip width wide; the
// height used, or -1 when one is wider than the strip. places gets each one's corner.
int packInto(const std::vector<PixelRect>& sizes, const std::vector<size_t>& order, int width,
             std::vector<PixelRect>& places) {
    // A stretch of the strip and the first free row above it. The segments stay sorted by x and
    // cover the strip from 0 to width without holes, which the search below relies on.
    struct Segment {
        int x, y, width;
    };
    std::vector<Segment> sky{{0, 0, width}};
    int height = 0;
    places.assign(sizes.size(), PixelRect{});
    for (size_t index : order) {
        int w = sizes[index].width + kGap, h = sizes[index].height + kGap;
        int bestTop = -1, bestX = 0;
        // Segments run left to right, so once one start leaves too little room on the right, later
        // ones do as well.
        for (size_t i = 0; i < sky.size() && sky[i].x + w <= width; ++i) {
            int top = 0;
            // The rectangle rests on the highest segment it spans; space under it over lower
            // segments is lost.
            for (size_t j = i; j < sky.size() && sky[j].x < sky[i].x + w; ++j) {
                top = std::max(top, sky[j].y);
            }
            // The lowest place, the leftmost of equals (segments run left to right).
            if (bestTop < 0 || top < bestTop) {
                bestTop = top;
                bestX = sky[i].x;
            }
        }
        // The first segment starts at 0, so nothing fits only when w exceeds the strip itself.
        if (bestTop < 0) {
            return -1;
        }
        places[index] = PixelRect{bestX, bestTop, sizes[index].width, sizes[index].height};
        std::vector<Segment> next;
        // Cuts the covered stretch out of the skyline and puts the rectangle's top in its place.
        // In an empty strip of 100, a rectangle with w 12 and h 22 leaves {12, 0, 88} and adds {0,
        // 22, 12}.
        for (const Segment& s : sky) {
            if (s.x + s.width <= bestX || s.x >= bestX + w) {
                next.push_back(s);
                continue;
            }
            if (s.x < bestX) {
                next.push_back({s.x, s.y, bestX - s.x});
            }
            if (s.x + s.width > bestX + w) {
                next.push_back({bestX + w, s.y, s.x + s.width - bestX - w});
            }
        }
        next.push_back({bestX, bestTop + h, w});
        std::sort(next.begin(), next.end(), [](const Segment& a, const Segment& b) { return a.x < b.x; });
        sky.clear();
        for (const Segment& s : next) {
            // Neighbours of equal height become one segment, so a later rectangle can start at the
            // left end of the whole ledge.
            if (!sky.empty() && sky.back().y == s.y && sky.back().x + sky.back().width == s.x) {
                sky.back().width += s.width;
            } else {
                sky.push_back(s);
            }
        }
        height = std::max(height, bestTop + h);
    }
    return height;
}

} // namespace

// The packed size has a meaning only together with a non-empty plan: it may already be written
// when the saving turns out too small.
std::vector<PackedPart> planPacking(const uint8_t* rgba, int width, int height,
                                    const std::vector<PixelRect>& parts, int& packedWidth,
                                    int& packedHeight) {
    std::vector<PackedPart> plan;
    if (!rgba || parts.empty()) {
        return plan;
    }
    for (const PixelRect& part : parts) {
        // Checked before visibleCut reads through the raw pointer. Subtracting from the picture's
        // size avoids an overflow that x + width could have. One bad part rejects the whole plan.
        if (part.width <= 0 || part.height <= 0 || part.x < 0 || part.y < 0 || part.x > width - part.width ||
            part.y > height - part.height) {
            return {};
        }
        // The plan can be shorter than parts, so its entries are matched by their part rectangle,
        // not by index.
        bool known =
            std::any_of(plan.begin(), plan.end(), [&](const PackedPart& p) { return p.part == part; });
        if (!known) {
            plan.push_back(PackedPart{part, visibleCut(rgba, width, part), PixelRect{}});
        }
    }
    std::vector<PixelRect> sizes;
    long area = 0;
    int widest = 0;
    for (const PackedPart& p : plan) {
        sizes.push_back(p.cut);
        area += long(p.cut.width + kGap) * long(p.cut.height + kGap);
        widest = std::max(widest, p.cut.width + kGap);
    }
    // Tallest first, then widest: rows of like heights.
    std::vector<size_t> order(plan.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return sizes[a].height != sizes[b].height ? sizes[a].height > sizes[b].height
                                                  : sizes[a].width > sizes[b].width;
    });
    // Strips from the widest part to two and a half times the side of a square of their area.
    long best = -1;
    std::vector<PixelRect> places, bestPlaces;
    int widestStrip = std::max(widest, int(2.5 * std::sqrt(double(area))));
    for (int k = 0; k < kWidthsTried; ++k) {
        // With widest 102 and area 40000 the strips run from 102 to 500, the second being 102 +
        // 398 / 23 = 119. A part wider than kMaxSide fails in each strip, which leaves best at -1.
        int strip = std::min(kMaxSide, widest + (widestStrip - widest) * k / (kWidthsTried - 1));
        int used = packInto(sizes, order, strip, places);
        // The strict comparison keeps the narrower strip when two areas are equal.
        if (used > 0 && used <= kMaxSide && (best < 0 || long(strip) * used < best)) {
            best = long(strip) * used;
            bestPlaces = places;
            packedWidth = strip;
            packedHeight = used;
        }
    }
    // Integer form of "more than four fifths": for a 1000 x 1000 picture a packed area of 800000
    // still passes.
    if (best < 0 || best * 5 > long(width) * long(height) * 4) {
        return {};
    }
    for (size_t i = 0; i < plan.size(); ++i) {
        plan[i].placed = bestPlaces[i];
    }
    return plan;
}

std::vector<uint8_t> applyPacking(const uint8_t* rgba, int width, const std::vector<PackedPart>& plan,
                                  int packedWidth, int packedHeight) {
    // The zero fill is what makes the gaps transparent, since only the cuts are copied over it.
    std::vector<uint8_t> packed(size_t(packedWidth) * size_t(packedHeight) * 4, 0);
    for (const PackedPart& p : plan) {
        for (int y = 0; y < p.cut.height; ++y) {
            std::memcpy(&packed[(size_t(p.placed.y + y) * size_t(packedWidth) + size_t(p.placed.x)) * 4],
                        rgba + (size_t(p.cut.y + y) * size_t(width) + size_t(p.cut.x)) * 4,
                        size_t(p.cut.width) * 4);
        }
    }
    return packed;
}

std::vector<PackedPart> packPicture(std::vector<uint8_t>& rgba, int& width, int& height,
                                    const std::vector<PixelRect>& parts) {
    // The planner gets a bare pointer and cannot check the buffer's length, so a size that does
    // not match stops here.
    if (rgba.size() != size_t(width) * size_t(height) * 4) {
        return {};
    }
    int packedWidth = 0, packedHeight = 0;
    std::vector<PackedPart> plan = planPacking(rgba.data(), width, height, parts, packedWidth, packedHeight);
    if (!plan.empty()) {
        // The new picture is complete before the assignment replaces the old one it is read from.
        rgba = applyPacking(rgba.data(), width, plan, packedWidth, packedHeight);
        width = packedWidth;
        height = packedHeight;
    }
    return plan;
}

} // namespace eng
