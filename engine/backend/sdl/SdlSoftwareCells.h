#pragma once
// SDL's software renderer finds where in a texture a pixel of a triangle comes from with a product
// of the triangle's area and a texel coordinate held in 32 bits, which overflows for large
// triangles: a backdrop scaled into a window of 810 x 1296 showed rectangles of itself drawn from
// elsewhere in the picture (broken sun rays, a hill with a step). A quad too large for it is cut
// into a grid of cells small enough. Part of the SDL renderer backend.
#include <SDL.h>

#include <vector>

namespace eng {

// Cuts the textured quad corners (output pixels, in drawing order, a parallelogram) into cells
// whose triangles SDL's software renderer fills correctly from a texture whose larger side is
// textureSide pixels: vertices row by row, and each cell's two triangles in the order of the
// corners' (0 1 2, 0 2 3), so that the cells are drawn as the whole quad would be. False, with
// the lists untouched, when the quad needs no cutting.
bool cutForSoftware(const SDL_Vertex corners[4], int textureSide, std::vector<SDL_Vertex>& vertices,
                    std::vector<int>& indices);

} // namespace eng
