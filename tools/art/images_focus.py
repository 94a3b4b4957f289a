"""The ring that shows where the keys and the game controller act: the focused button of a screen
and the cursor cell of the board. The game cuts it into corners and edges and stretches the edges,
so one image rings a button of any size."""
import math

from draw import canvas, rgba, rounded_rect
from palette import INK, WHITE

# The image is three parts a side: corners of CORNER pixels and a plain middle of EDGE pixels
# that the game stretches. The ring's line runs LINE_INSET pixels in from the image's edge.
CORNER = 44
EDGE = 8
LINE_INSET = 10
RADIUS = 30


def focus_ring():
    size = 2 * CORNER + EDGE
    surface, ctx = canvas(size, size)
    x = y = LINE_INSET
    w = h = size - 2 * LINE_INSET

    def ring():
        rounded_rect(ctx, x, y, w, h, RADIUS)

    # A soft halo outside, a dark rim that reads on light ground, a bright line that reads on
    # dark ground. The line is white so that the game can tint it (gold, or the colour of a held
    # tile).
    for width, alpha in ((18, 0.12), (14, 0.22)):
        ring()
        rgba(ctx, WHITE, alpha)
        ctx.set_line_width(width)
        ctx.stroke()
    ring()
    rgba(ctx, INK, 0.85)
    ctx.set_line_width(11)
    ctx.stroke()
    ring()
    rgba(ctx, WHITE, 1.0)
    ctx.set_line_width(6)
    ctx.stroke()
    return surface


def focus_images():
    return {"gamescene/focus_ring.png": focus_ring()}


if __name__ == "__main__":
    import sys
    focus_ring().write_to_png(sys.argv[1])
