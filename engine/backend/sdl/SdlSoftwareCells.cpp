#include "engine/backend/sdl/SdlSoftwareCells.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// SDL keeps positions in half pixels, so a triangle's doubled area there is 4 times its doubled
// area in pixels (the whole quad's area, for half of it); times a texel coordinate it must stay
// below 2^31. Half of that leaves room for the corners' rounding to whole pixels.
constexpr double kLargestProduct = 1073741824.0; // 2^30
constexpr double kMostCells = 4096;

// Exact at both ends and between equal ends, so that the quad's edges stay where they were (a
// right edge at 809.99994 instead of 810 leaves the window's last column undrawn).
float mix(float a, float b, float t) {
    return t >= 1 ? b : a + (b - a) * t;
}

Uint8 mix(Uint8 a, Uint8 b, float t) {
    return Uint8(std::lround(mix(float(a), float(b), t)));
}

SDL_Vertex mix(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    SDL_Vertex out;
    out.position = SDL_FPoint{mix(a.position.x, b.position.x, t), mix(a.position.y, b.position.y, t)};
    out.color = SDL_Color{mix(a.color.r, b.color.r, t), mix(a.color.g, b.color.g, t),
                          mix(a.color.b, b.color.b, t), mix(a.color.a, b.color.a, t)};
    out.tex_coord = SDL_FPoint{mix(a.tex_coord.x, b.tex_coord.x, t), mix(a.tex_coord.y, b.tex_coord.y, t)};
    return out;
}

} // namespace

bool cutForSoftware(const SDL_Vertex corners[4], int textureSide, std::vector<SDL_Vertex>& vertices,
                    std::vector<int>& indices) {
    float ux = corners[1].position.x - corners[0].position.x,
          uy = corners[1].position.y - corners[0].position.y;
    float vx = corners[3].position.x - corners[0].position.x,
          vy = corners[3].position.y - corners[0].position.y;
    double area = std::fabs(double(ux) * vy - double(uy) * vx);
    double product = 4.0 * area * std::max(textureSide, 1);
    if (!std::isfinite(product) || product < kLargestProduct) {
        return false;
    }
    // Cells about square, as many as it takes (a picture blown up far past the window is cut no
    // finer than this: most of it lies outside anyway).
    double cells = std::min(std::ceil(product / kLargestProduct), kMostCells);
    double along = std::hypot(ux, uy), across = std::max(1.0, double(std::hypot(vx, vy)));
    int columns = int(std::clamp(std::ceil(std::sqrt(cells * along / across)), 1.0, cells));
    int rows = std::max(1, int(std::ceil(cells / columns)));
    vertices.clear();
    for (int row = 0; row <= rows; ++row) {
        float t = float(row) / float(rows);
        SDL_Vertex first = mix(corners[0], corners[3], t), last = mix(corners[1], corners[2], t);
        for (int column = 0; column <= columns; ++column) {
            vertices.push_back(mix(first, last, float(column) / float(columns)));
        }
    }
    indices.clear();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            int k0 = row * (columns + 1) + column, k1 = k0 + 1, k3 = k0 + columns + 1, k2 = k3 + 1;
            indices.insert(indices.end(), {k0, k1, k2, k0, k2, k3});
        }
    }
    return true;
}

} // namespace eng
