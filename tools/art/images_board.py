"""Board pictures: ground tiles, background pieces, wall and ice covers, the particle dot."""
import math
import random

import cairo

from draw import canvas, linear, radial, rgba, rounded_rect, star_path
from palette import INK, WHITE, hex_rgb, shade

T = 90
GROUND = [hex_rgb("#F6EEFF"), hex_rgb("#E4D8F6"), hex_rgb("#EEF6FF"), hex_rgb("#DCEAF8"), hex_rgb("#F2F2E6")]


def ground_tile(ctx, x, y, colour):
    ctx.rectangle(x, y, T, T)
    rgba(ctx, colour, 0.82)
    ctx.fill()
    rounded_rect(ctx, x + 4, y + 4, T - 8, T - 8, 14)
    rgba(ctx, WHITE, 0.25)
    ctx.fill()


def stone_tile(ctx, x, y):
    rounded_rect(ctx, x + 5, y + 5, T - 10, T - 10, 18)
    ctx.set_source(linear(0, y, 0, y + T, [(0, hex_rgb("#A7A9B4"), 1), (1, hex_rgb("#6E7180"), 1)]))
    ctx.fill_preserve()
    rgba(ctx, hex_rgb("#454857"))
    ctx.set_line_width(3)
    ctx.stroke()


def ground_set():
    """tmx/01.png: tiles 1-5 playable ground (two checker shades and three spares), 6 stone."""
    surface, ctx = canvas(T * 6, T)
    for i, colour in enumerate(GROUND):
        ground_tile(ctx, i * T, 0, colour)
    stone_tile(ctx, 5 * T, 0)
    return surface


JELLY = {3: hex_rgb("#D81B75"), 2: hex_rgb("#F0609E"), 1: hex_rgb("#FFADD0")}


def jelly(ctx, x, y, layers, size=T):
    """A jelly piece of 1, 2 or 3 layers filling a cell; each layer adds a rim and a deeper colour."""
    colour = JELLY[layers]
    k = size / T
    rounded_rect(ctx, x + 2 * k, y + 2 * k, size - 4 * k, size - 4 * k, 16 * k)
    ctx.set_source(linear(0, y, 0, y + size, [(0, shade(colour, 1.15), 0.9), (1, shade(colour, 0.9), 0.9)]))
    ctx.fill()
    for i in range(layers):
        inset = (3 + i * 7) * k
        rounded_rect(ctx, x + inset, y + inset, size - 2 * inset, size - 2 * inset, (15 - i * 3) * k)
        rgba(ctx, shade(colour, 0.55) if i == 0 else WHITE, 0.95 if i == 0 else 0.75)
        ctx.set_line_width((3.5 if i == 0 else 2.5) * k)
        ctx.stroke()
    ctx.save()
    ctx.translate(x + size * 0.3, y + size * 0.22)
    ctx.rotate(-0.4)
    ctx.scale(size * 0.16, size * 0.07)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    rgba(ctx, WHITE, 0.6)
    ctx.fill()


def crate(ctx, x, y, cracked=False):
    wood, dark = hex_rgb("#C98A4B"), hex_rgb("#6B3E17")
    rounded_rect(ctx, x + 3, y + 3, T - 6, T - 6, 10)
    ctx.set_source(linear(0, y, 0, y + T, [(0, shade(wood, 1.15), 1), (1, shade(wood, 0.85), 1)]))
    ctx.fill_preserve()
    rgba(ctx, dark)
    ctx.set_line_width(4)
    ctx.stroke()
    for i in range(1, 3):
        ctx.move_to(x + 10, y + 3 + i * (T - 6) / 3.0)
        ctx.line_to(x + T - 10, y + 3 + i * (T - 6) / 3.0)
    rgba(ctx, shade(wood, 0.6))
    ctx.set_line_width(2.5)
    ctx.stroke()
    # cross brace
    ctx.move_to(x + 14, y + 14)
    ctx.line_to(x + T - 14, y + T - 14)
    ctx.move_to(x + T - 14, y + 14)
    ctx.line_to(x + 14, y + T - 14)
    rgba(ctx, dark)
    ctx.set_line_width(9)
    ctx.stroke_preserve()
    rgba(ctx, shade(wood, 1.05))
    ctx.set_line_width(5)
    ctx.stroke()
    rounded_rect(ctx, x + 9, y + 9, T - 18, T - 18, 6)
    rgba(ctx, dark)
    ctx.set_line_width(3)
    ctx.stroke()
    for cx, cy in ((x + 12, y + 12), (x + T - 12, y + 12), (x + 12, y + T - 12), (x + T - 12, y + T - 12)):
        ctx.arc(cx, cy, 3, 0, 2 * math.pi)
        rgba(ctx, hex_rgb("#E8E0D0"))
        ctx.fill()
    if cracked:
        crack(ctx, x, y, dark, 4.0)


def crack(ctx, x, y, colour, width):
    rng = random.Random(21)
    for sx, sy, dx, dy in ((45, 0, 0.2, 1), (0, 50, 1, -0.1), (90, 60, -1, 0.3)):
        px, py = x + sx, y + sy
        ctx.move_to(px, py)
        for _ in range(4):
            px += dx * 12 + rng.uniform(-7, 7)
            py += dy * 12 + rng.uniform(-7, 7)
            ctx.line_to(px, py)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    rgba(ctx, colour)
    ctx.set_line_width(width)
    ctx.stroke()


def ice(ctx, x, y, cracked=False):
    rounded_rect(ctx, x + 3, y + 3, T - 6, T - 6, 14)
    ctx.set_source(linear(x, y, x + T, y + T, [(0, hex_rgb("#E8F8FF"), 0.7), (0.5, hex_rgb("#9FDCFF"), 0.45), (1, hex_rgb("#5FB8F0"), 0.6)]))
    ctx.fill_preserve()
    rgba(ctx, hex_rgb("#EFFBFF"), 0.95)
    ctx.set_line_width(4)
    ctx.stroke()
    rounded_rect(ctx, x + 3, y + 3, T - 6, T - 6, 14)
    rgba(ctx, hex_rgb("#3D8FD0"), 0.8)
    ctx.set_line_width(1.5)
    ctx.stroke()
    for ox, oy, length in ((16, 30, 22), (22, 44, 12), (60, 70, 16)):
        ctx.move_to(x + ox, y + oy)
        ctx.line_to(x + ox + length, y + oy - length)
    rgba(ctx, WHITE, 0.85)
    ctx.set_line_width(4)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()
    if cracked:
        crack(ctx, x, y, hex_rgb("#FFFFFF"), 3.0)
        crack(ctx, x + 1, y + 1, hex_rgb("#2F7FC0"), 1.5)


def blocker(ctx, x, y):
    rounded_rect(ctx, x + 4, y + 4, T - 8, T - 8, 16)
    ctx.set_source(linear(0, y, 0, y + T, [(0, hex_rgb("#B9C0CC"), 1), (1, hex_rgb("#7D8696"), 1)]))
    ctx.fill_preserve()
    rgba(ctx, hex_rgb("#4A5160"))
    ctx.set_line_width(3)
    ctx.stroke()


def target_icon(ctx, x, y):
    jelly(ctx, x, y, 2)
    star_path(ctx, x + T / 2, y + T / 2 + 2, 24, 11, roundness=0.15)
    rgba(ctx, WHITE, 0.95)
    ctx.fill_preserve()
    rgba(ctx, shade(JELLY[3], 0.6))
    ctx.set_line_width(3)
    ctx.stroke()


def pieces_set():
    """tmx/02.png (first tile 7): 7, 8, 9 jelly of three, two, one layers; 10 wall, 11 ice markers."""
    surface, ctx = canvas(T * 3, T * 2)
    jelly(ctx, 0, 0, 3)
    jelly(ctx, T, 0, 2)
    jelly(ctx, 2 * T, 0, 1)
    crate(ctx, 0, T)
    ice(ctx, T, T)
    return surface


def covers():
    """plist/02.png: covers and the target icon at fixed 90 x 90 cells."""
    surface, ctx = canvas(T * 3, T * 3)
    blocker(ctx, 0, 0)
    target_icon(ctx, 2 * T, 0)
    crate(ctx, 0, T)
    ice(ctx, T, T)
    ice(ctx, 2 * T, T, cracked=True)
    crate(ctx, 0, 2 * T, cracked=True)
    jelly(ctx, T, 0, 1)
    return surface


def particle_dot():
    surface, ctx = canvas(64, 64)
    ctx.arc(32, 32, 32, 0, 2 * math.pi)
    ctx.set_source(radial(32, 32, 0, 32, [(0, WHITE, 1), (0.3, WHITE, 0.8), (1, WHITE, 0)]))
    ctx.fill()
    return surface


def board_images():
    return {
        "tmx/01.png": ground_set(),
        "tmx/02.png": pieces_set(),
        "plist/02.png": covers(),
        "plist/particle.png": particle_dot(),
    }
