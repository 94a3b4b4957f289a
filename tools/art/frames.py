"""Every sprite-sheet frame, drawn at its final size, and which sheet holds it."""
import math
import random

import cairo

from draw import canvas, gold_star, linear, outlined_text, radial, rgba, set_font, sparkle, star_path
from font import font_frames
from monsters import draw_monster
from palette import CREAM, GOLD, INK, WHITE, hex_rgb, shade

TILE = 90


def monster_frame(index):
    surface, ctx = canvas(TILE, TILE)
    draw_monster(ctx, index, TILE / 2, TILE / 2 - 1, 40)
    return surface


def pop_frame(k, frames=8):
    """A tile popping: a white flash that swells and fades, a ring and sparks flying out."""
    size = 120
    surface, ctx = canvas(size, size)
    c = size / 2.0
    t = (k - 1) / (frames - 1)
    fade = 1.0 - t
    flash = max(0.0, 1.0 - t * 2.2)
    if flash > 0:
        r = 36 + 14 * t
        ctx.arc(c, c, r, 0, 2 * math.pi)
        ctx.set_source(radial(c, c, 0, r, [(0, WHITE, flash), (0.7, WHITE, flash * 0.85), (1, hex_rgb("#FFF6C8"), 0)]))
        ctx.fill()
    if k >= 2:
        ring_r = 22 + 26 * math.sqrt(t)
        ctx.arc(c, c, ring_r, 0, 2 * math.pi)
        rgba(ctx, hex_rgb("#FFF3B0"), 0.9 * fade + 0.1)
        ctx.set_line_width(1.5 + 9 * fade)
        ctx.stroke()
        ctx.arc(c, c, ring_r, 0, 2 * math.pi)
        rgba(ctx, WHITE, fade)
        ctx.set_line_width(1 + 4 * fade)
        ctx.stroke()
    rng = random.Random(7)
    colours = [hex_rgb("#FFE066"), WHITE, hex_rgb("#7FDBFF"), hex_rgb("#FF8FC8"), hex_rgb("#9CF28A")]
    for i in range(10):
        a = i * 2 * math.pi / 10 + rng.uniform(-0.25, 0.25)
        dist = 16 + (38 + rng.uniform(0, 8)) * t
        x, y = c + dist * math.cos(a), c + dist * math.sin(a)
        r = (9 if i % 2 == 0 else 6) * (1 - 0.55 * t) + 1
        alpha = min(1.0, 1.6 * fade + 0.1)
        sparkle(ctx, x, y, r + 1.5, INK, 0.25 * alpha)
        sparkle(ctx, x, y, r, colours[i % len(colours)], alpha)
    return surface


def _bolt(rng, length, amplitude, steps):
    pts = [(0.0, 0.0)]
    for i in range(1, steps):
        pts.append((length * i / steps, rng.uniform(-amplitude, amplitude)))
    pts.append((float(length), 0.0))
    return pts


def sweep_frame(k, frames, length, thickness=90):
    """A lightning sweep along a line: grows out from the middle, flickers, fades at the ends."""
    surface, ctx = canvas(length, thickness)
    mid = thickness / 2.0
    grow = min(1.0, k / (frames * 0.4))
    fade = 1.0 if k <= frames * 0.65 else max(0.0, (frames - k + 1) / (frames * 0.35 + 1))
    half = length / 2.0 * grow
    x0, x1 = length / 2.0 - half, length / 2.0 + half
    cyan, pale = hex_rgb("#4FC3FF"), hex_rgb("#C8F3FF")
    # glow bands: bright in the middle of the line, fading towards its ends and edges
    for width, colour, alpha in ((thickness, cyan, 0.75), (thickness * 0.6, pale, 0.9), (thickness * 0.26, WHITE, 1.0)):
        ctx.save()
        ctx.rectangle(x0, mid - width / 2, x1 - x0, width)
        ctx.clip()
        ctx.set_source(linear(x0, 0, x1, 0, [(0, colour, 0), (0.18, colour, alpha * fade * 0.8),
                                             (0.5, colour, alpha * fade), (0.82, colour, alpha * fade * 0.8),
                                             (1, colour, 0)]))
        ctx.mask(linear(0, mid - width / 2, 0, mid + width / 2, [(0, WHITE, 0), (0.5, WHITE, 1), (1, WHITE, 0)]))
        ctx.restore()
    # two bolts that flicker from frame to frame
    rng = random.Random(100 + k)
    for amp, width, colour, a in ((thickness * 0.32, 6.0, hex_rgb("#9BE6FF"), 0.95), (thickness * 0.18, 3.5, WHITE, 1.0)):
        pts = _bolt(rng, x1 - x0, amp, max(4, int((x1 - x0) / 26)))
        ctx.save()
        ctx.translate(x0, mid)
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_source(linear(0, 0, x1 - x0, 0, [(0, colour, 0), (0.12, colour, a * fade), (0.88, colour, a * fade), (1, colour, 0)]))
        ctx.set_line_width(width)
        ctx.stroke()
        ctx.restore()
    return surface


def rotate_vertical(surface):
    """The same picture turned a quarter (a row sweep becomes a column sweep)."""
    w, h = surface.get_width(), surface.get_height()
    out, ctx = canvas(h, w)
    ctx.translate(h, 0)
    ctx.rotate(math.pi / 2)
    ctx.set_source_surface(surface, 0, 0)
    ctx.paint()
    return out


def flash_frame(k, frames=6):
    """A golden star burst that turns and pulses behind the last star. The rays that point down
    are half as long, so that the burst stays clear of the level's name under the stars."""
    size = 300
    surface, ctx = canvas(size, size)
    c = size / 2.0
    turn = (k - 1) * (2 * math.pi / 12) / frames
    pulse = 0.85 + 0.15 * math.sin((k - 1) * 2 * math.pi / frames)
    ctx.save()
    ctx.translate(c, c)
    ctx.rotate(turn)
    rays = 12
    for i in range(rays):
        a = i * 2 * math.pi / rays
        # y grows downwards: a ray that points down (sin > 0 on the screen) is shortened
        down = max(0.0, math.sin(a + turn))
        ctx.move_to(0, 0)
        ctx.arc(0, 0, c * pulse * (1 - 0.5 * down), a - 0.11, a + 0.11)
        ctx.close_path()
    ctx.set_source(radial(0, 0, 10, c * pulse, [(0, hex_rgb("#FFF7C0"), 0.95), (0.5, GOLD, 0.55), (1, GOLD, 0)]))
    ctx.fill()
    ctx.restore()
    ctx.arc(c, c, c * 0.45, 0, 2 * math.pi)
    ctx.set_source(radial(c, c, 0, c * 0.45, [(0, WHITE, 0.85), (1, hex_rgb("#FFE680"), 0)]))
    ctx.fill()
    rng = random.Random(30 + k)
    for i in range(6):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(c * 0.4, c * 0.85) * (1 - 0.45 * max(0.0, math.sin(a)))
        sparkle(ctx, c + d * math.cos(a), c + d * math.sin(a), rng.uniform(5, 11), WHITE, 0.9)
    return surface


def edge_straight():
    """A straight piece of the board outline: 92 long so neighbours overlap, drawn horizontally."""
    surface, ctx = canvas(92, 8)
    ctx.rectangle(0, 0, 92, 8)
    rgba(ctx, EDGE)
    ctx.fill()
    return surface


EDGE = hex_rgb("#FFF3D6")


def edge_corner():
    """A corner piece for the top-left corner: arms of 50 along the top and left, rounded turn."""
    size, t, r = 50, 8, 12
    surface, ctx = canvas(size, size)
    h = t / 2.0
    ctx.move_to(size, h)
    ctx.line_to(h + r, h)
    ctx.arc_negative(h + r, h + r, r, -math.pi / 2, math.pi)
    ctx.line_to(h, size)
    ctx.set_line_width(t)
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    rgba(ctx, EDGE)
    ctx.stroke()
    return surface


# Digit sets: cell size and colours; every frame of one set shares the cell size.
DIGIT_SETS = {
    "star_n": dict(w=26, h=32, fill=WHITE, grad=None),
    "time_n": dict(w=24, h=30, fill=WHITE, grad=(hex_rgb("#FFF4A8"), hex_rgb("#FFB81C"))),
    "stages_n": dict(w=40, h=50, fill=WHITE, grad=None),
    "score_f": dict(w=46, h=58, fill=WHITE, grad=(hex_rgb("#FFF6B0"), hex_rgb("#FF9F1A"))),
}


def glyph_frame(ch, style, cell=None):
    """One character of a digit set, sized like the set's digits; cell (w, h) gives the frame
    another size with the character centred in it."""
    w, h = cell or (style["w"], style["h"])
    surface, ctx = canvas(w, h)
    outline = max(1.8, style["h"] * 0.075)
    # font size so that a digit's ink fills the cell height less the outline
    set_font(ctx, 100)
    ext = ctx.text_extents("0")
    size = 100 * (style["h"] - 2 * outline - 1) / ext.height
    set_font(ctx, size)
    if ctx.text_extents("0").width + 2 * outline > style["w"]:
        size *= (style["w"] - 2 * outline) / (ctx.text_extents("0").width + 2 * outline + 0.5)
    grad = style["grad"]
    fill_source = None
    if grad is not None:
        def fill_source(top, bottom, g=grad):
            return linear(0, top, 0, bottom, [(0, g[0], 1), (1, g[1], 1)])
    outlined_text(ctx, ch, w / 2.0, h / 2.0, size, fill=style["fill"], outline=INK, outline_w=outline,
                  fill_source=fill_source, shadow=False)
    return surface


def small_star():
    surface, ctx = canvas(36, 34)
    gold_star(ctx, 18, 18, 16)
    return surface


def times_sign(style):
    return glyph_frame("\u00d7", style)


def all_frames():
    """name -> surface, grouped by sheet: {sheet: {frame name: surface}}."""
    sheets = {}
    sheets["monsterlist"] = {"monster_d%d.png" % i: monster_frame(i) for i in range(1, 7)}
    bomp = {"monster_b%d.png" % k: pop_frame(k) for k in range(1, 9)}
    bomp.update({"flash_%d.png" % k: flash_frame(k) for k in range(1, 7)})
    sheets["bomp"] = bomp
    sandian = {"m_w%d.png" % k: sweep_frame(k, 11, 720) for k in range(1, 12)}
    sandian.update({"m_b%d.png" % k: rotate_vertical(sweep_frame(k, 12, 900)) for k in range(1, 13)})
    sheets["sandian"] = sandian
    sheets["scorenum"] = {"score_f%d.png" % d: glyph_frame(str(d), DIGIT_SETS["score_f"]) for d in range(10)}
    num = {}
    for d in range(10):
        num["star_n%d.png" % d] = glyph_frame(str(d), DIGIT_SETS["star_n"])
        num["time_n%d.png" % d] = glyph_frame(str(d), DIGIT_SETS["time_n"])
        num["stages_n%d.png" % d] = glyph_frame(str(d), DIGIT_SETS["stages_n"])
    num["star_n10.png"] = glyph_frame("/", DIGIT_SETS["star_n"])
    # the dash stands between level digits of the star_n set: their font, size and white, in a
    # frame of the time_n set's size
    time_cell = (DIGIT_SETS["time_n"]["w"], DIGIT_SETS["time_n"]["h"])
    num["time_n10.png"] = glyph_frame("\u2013", DIGIT_SETS["star_n"], cell=time_cell)
    num["time_n11.png"] = glyph_frame("/", DIGIT_SETS["time_n"])
    num["time_x.png"] = times_sign(DIGIT_SETS["time_n"])
    num["star_c2.png"] = small_star()
    sheets["num"] = num
    sheets["edge"] = {"edge1.png": edge_straight(), "edge2.png": edge_corner()}
    sheets["font"] = font_frames()
    return sheets
