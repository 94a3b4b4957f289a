"""The six board monsters: each colour has its own body shape, eyes and a smile."""
import math

import cairo

from draw import linear, polygon_path, radial, regular_polygon, rgba, rounded_rect, star_path
from palette import INK, MONSTERS, WHITE, shade


def body_path(ctx, shape, cx, cy, r):
    """Body outline of radius r (about half the tile's drawn size)."""
    if shape == "round":
        ctx.arc(cx, cy, r * 0.96, 0, 2 * math.pi)
    elif shape == "square":
        rounded_rect(ctx, cx - r * 0.9, cy - r * 0.9, r * 1.8, r * 1.8, r * 0.36)
    elif shape == "triangle":
        pts = regular_polygon(cx, cy + r * 0.2, r * 1.18, 3)
        polygon_path(ctx, pts, roundness=0.2)
    elif shape == "diamond":
        pts = [(cx, cy - r * 1.04), (cx + r * 1.0, cy), (cx, cy + r * 1.04), (cx - r * 1.0, cy)]
        polygon_path(ctx, pts, roundness=0.16)
    elif shape == "star":
        star_path(ctx, cx, cy + r * 0.08, r * 1.08, r * 0.58, roundness=0.22)
    elif shape == "hexagon":
        pts = regular_polygon(cx, cy, r * 1.0, 6, rotation=0)
        polygon_path(ctx, pts, roundness=0.16)


# Where the face sits inside each body (vertical offset, eye spacing, eye size), in units of r.
FACE = {
    "round": (-0.05, 0.34, 0.26),
    "square": (-0.08, 0.36, 0.26),
    "triangle": (0.28, 0.26, 0.21),
    "diamond": (-0.02, 0.26, 0.22),
    "star": (0.08, 0.25, 0.2),
    "hexagon": (-0.05, 0.34, 0.25),
}


def draw_monster(ctx, index, cx, cy, r, mood="happy", alpha=1.0):
    """Monster number index (1..6) centred at (cx, cy)."""
    colour, shape = MONSTERS[index - 1]
    outline = shade(colour, 0.45)
    ctx.save()
    if alpha < 1.0:
        ctx.push_group()
    # soft shadow under the body
    ctx.save()
    ctx.translate(cx, cy + r * 0.98)
    ctx.scale(r * 0.8, r * 0.16)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    rgba(ctx, INK, 0.22)
    ctx.fill()
    # body with a light-from-above gradient
    body_path(ctx, shape, cx, cy, r)
    ctx.set_source(radial(cx, cy, r * 0.05, r * 1.25,
                          [(0, shade(colour, 1.35), 1), (0.55, colour, 1), (1, shade(colour, 0.78), 1)],
                          fx=cx - r * 0.3, fy=cy - r * 0.45))
    ctx.fill_preserve()
    rgba(ctx, outline)
    ctx.set_line_width(r * 0.1)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()
    # highlight
    ctx.save()
    body_path(ctx, shape, cx, cy, r)
    ctx.clip()
    ctx.save()
    ctx.translate(cx - r * 0.35, cy - r * 0.55)
    ctx.rotate(-0.55)
    ctx.scale(r * 0.36, r * 0.17)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    rgba(ctx, WHITE, 0.6)
    ctx.fill()
    ctx.restore()
    # face
    fy, spacing, eye = FACE[shape]
    ey = cy + fy * r
    for side in (-1, 1):
        ex = cx + side * spacing * r
        ctx.save()
        ctx.translate(ex, ey)
        ctx.scale(eye * r, eye * r * 1.18)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        rgba(ctx, WHITE)
        ctx.fill_preserve()
        rgba(ctx, outline)
        ctx.set_line_width(r * 0.055)
        ctx.stroke()
        if mood == "closed":
            ctx.arc(ex, ey, eye * r * 0.6, math.pi * 0.15, math.pi * 0.85)
            ctx.set_line_width(r * 0.08)
            rgba(ctx, INK)
            ctx.stroke()
            continue
        px = ex + side * -0.04 * r
        ctx.arc(px, ey + eye * r * 0.15, eye * r * 0.58, 0, 2 * math.pi)
        rgba(ctx, INK)
        ctx.fill()
        ctx.arc(px - eye * r * 0.2, ey - eye * r * 0.12, eye * r * 0.2, 0, 2 * math.pi)
        rgba(ctx, WHITE)
        ctx.fill()
    # smile
    my = ey + eye * r * 1.55
    ctx.new_path()
    ctx.arc(cx, my - r * 0.1, r * 0.17, math.pi * 0.18, math.pi * 0.82)
    rgba(ctx, INK)
    ctx.set_line_width(r * 0.075)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()
    # cheeks
    for side in (-1, 1):
        ctx.save()
        ctx.translate(cx + side * (spacing + eye * 0.9) * r, my - r * 0.06)
        ctx.scale(r * 0.1, r * 0.06)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        rgba(ctx, (1.0, 0.45, 0.5), 0.45)
        ctx.fill()
    if alpha < 1.0:
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(alpha)
    ctx.restore()
