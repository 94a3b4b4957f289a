/*
 * Computes unions and overlaps of rectangles, and composes, inverts and applies 2D affine
 * transforms. The rectangle methods compare minimum and maximum edges, so they expect sizes that
 * are not negative. Results are new values; the operands stay unchanged.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace eng {

bool Rect::containsPoint(Vec2 p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& other) const {
    // Looks for a gap on either axis, so rectangles that merely share an edge do intersect.
    return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() || getMaxY() < other.getMinY() ||
             other.getMaxY() < getMinY());
}

Rect Rect::unionWithRect(const Rect& other) const {
    float minX = std::min(getMinX(), other.getMinX());
    float minY = std::min(getMinY(), other.getMinY());
    float maxX = std::max(getMaxX(), other.getMaxX());
    float maxY = std::max(getMaxY(), other.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect Rect::intersection(const Rect& other) const {
    float minX = std::max(getMinX(), other.getMinX());
    float minY = std::max(getMinY(), other.getMinY());
    float maxX = std::min(getMaxX(), other.getMaxX());
    float maxY = std::min(getMaxY(), other.getMaxY());
    // Where they miss, the difference is negative and is cut to 0: x spans 0..10 and 20..30 give
    // minX 20, maxX 10, width 0.
    return Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
}

AffineTransform AffineTransform::concat(const AffineTransform& inner) const {
    // (this * inner)(p) = this(inner(p))
    AffineTransform r;
    r.a = a * inner.a + c * inner.b;
    r.b = b * inner.a + d * inner.b;
    r.c = a * inner.c + c * inner.d;
    r.d = b * inner.c + d * inner.d;
    r.tx = a * inner.tx + c * inner.ty + tx;
    r.ty = b * inner.tx + d * inner.ty + ty;
    return r;
}

AffineTransform AffineTransform::invert() const {
    float det = a * d - b * c;
    // Such a transform flattens the plane and has no inverse; identity avoids dividing by zero.
    if (det == 0) {
        return identity();
    }
    float inv = 1.0f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The offset is undone in inverted units: scale 2 with tx 10 has det 4, giving -20 / 4 = -5.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // Rotation can make any corner the extreme one, so the bounding box needs all four.
    Vec2 corners[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                       apply({r.getMaxX(), r.getMaxY()}), apply({r.getMinX(), r.getMaxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace eng
