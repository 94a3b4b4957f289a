"""Backgrounds, the logo, the world pictures and the monster strip of the title screen."""
import math
import random

from draw import canvas, gold_star, linear, outlined_text, radial, rgba, rounded_rect, soft_shadow, sparkle
from monsters import draw_monster
from palette import GRASS, GRASS_DEEP, INK, WHITE, hex_rgb, shade

W, H = 800, 1280


def cloud(ctx, cx, cy, s, a=0.9):
    for dx, dy, r in ((-0.9, 0.1, 0.45), (-0.35, -0.2, 0.6), (0.3, -0.1, 0.55), (0.85, 0.15, 0.4), (0.0, 0.2, 0.5)):
        ctx.arc(cx + dx * s, cy + dy * s, r * s, 0, 2 * math.pi)
        ctx.close_path()
    rgba(ctx, WHITE, a)
    ctx.fill()


def hill(ctx, y, amp, phase, colour, top_light=1.15):
    ctx.move_to(0, H)
    for x in range(0, W + 10, 10):
        ctx.line_to(x, y - amp * math.sin(x / W * math.pi * 1.6 + phase) - amp * 0.4 * math.sin(x / W * 5 + phase * 2))
    ctx.line_to(W, H)
    ctx.close_path()
    ctx.set_source(linear(0, y - amp * 1.4, 0, H, [(0, shade(colour, top_light), 1), (1, shade(colour, 0.8), 1)]))
    ctx.fill()


def bg_main():
    surface, ctx = canvas(W, H)
    ctx.set_source(linear(0, 0, 0, H, [(0, hex_rgb("#4FB7F2"), 1), (0.6, hex_rgb("#B8EBFF"), 1), (1, hex_rgb("#E8FBFF"), 1)]))
    ctx.paint()
    # sun rays behind the logo
    ctx.save()
    ctx.translate(W / 2, 330)
    for i in range(16):
        a = i * 2 * math.pi / 16
        ctx.move_to(0, 0)
        ctx.arc(0, 0, 900, a, a + 0.12)
        ctx.close_path()
    ctx.set_source(radial(0, 0, 50, 900, [(0, WHITE, 0.35), (1, WHITE, 0.0)]))
    ctx.fill()
    ctx.restore()
    rng = random.Random(3)
    for cx, cy, s in ((120, 160, 60), (660, 110, 50), (700, 520, 44), (90, 640, 40), (420, 760, 30)):
        cloud(ctx, cx, cy, s, 0.85)
    hill(ctx, 1010, 40, 0.5, hex_rgb("#9BDB6A"))
    hill(ctx, 1100, 36, 2.2, GRASS)
    hill(ctx, 1180, 26, 4.0, GRASS_DEEP, 1.2)
    for _ in range(40):
        x, y = rng.uniform(0, W), rng.uniform(1080, H)
        c = rng.choice([hex_rgb("#FFE066"), WHITE, hex_rgb("#FF9BD2")])
        ctx.arc(x, y, rng.uniform(3, 6), 0, 2 * math.pi)
        rgba(ctx, c, 0.9)
        ctx.fill()
    return surface


def bg_select():
    surface, ctx = canvas(W, H)
    ctx.set_source(linear(0, 0, 0, H, [(0, hex_rgb("#1B2466"), 1), (0.55, hex_rgb("#4B3A9E"), 1), (1, hex_rgb("#E48BC0"), 1)]))
    ctx.paint()
    rng = random.Random(11)
    for _ in range(120):
        x, y = rng.uniform(0, W), rng.uniform(0, H * 0.75)
        r = rng.choice([1.0, 1.3, 1.8, 2.4])
        ctx.arc(x, y, r, 0, 2 * math.pi)
        rgba(ctx, WHITE, rng.uniform(0.4, 0.95))
        ctx.fill()
    for _ in range(10):
        sparkle(ctx, rng.uniform(20, W - 20), rng.uniform(20, H * 0.6), rng.uniform(5, 9), WHITE, 0.85)
    # moon
    ctx.arc(650, 170, 56, 0, 2 * math.pi)
    ctx.set_source(radial(650, 170, 10, 120, [(0, hex_rgb("#FFF6D0"), 1), (0.45, hex_rgb("#FFE9A0"), 1), (0.47, hex_rgb("#FFE9A0"), 0.25), (1, hex_rgb("#FFE9A0"), 0)]))
    ctx.fill()
    ctx.arc(650, 170, 120, 0, 2 * math.pi)
    ctx.set_source(radial(650, 170, 50, 120, [(0, hex_rgb("#FFE9A0"), 0.25), (1, hex_rgb("#FFE9A0"), 0)]))
    ctx.fill()
    hill(ctx, 1120, 40, 1.0, hex_rgb("#5B3F9A"), 1.1)
    hill(ctx, 1200, 30, 3.0, hex_rgb("#3B2A72"), 1.1)
    return surface


def bg_play():
    surface, ctx = canvas(W, H)
    ctx.set_source(linear(0, 0, 0, H, [(0, hex_rgb("#7C63D8"), 1), (0.5, hex_rgb("#5E8FE0"), 1), (1, hex_rgb("#4CC3D9"), 1)]))
    ctx.paint()
    # faint pattern of the six shapes
    rng = random.Random(5)
    for row in range(16):
        for col in range(9):
            x = col * 100 + (50 if row % 2 else 0)
            y = row * 90 + 20
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(rng.uniform(-0.4, 0.4))
            kind = (row + col) % 3
            if kind == 0:
                ctx.arc(0, 0, 12, 0, 2 * math.pi)
            elif kind == 1:
                rounded_rect(ctx, -11, -11, 22, 22, 6)
            else:
                ctx.move_to(0, -13)
                ctx.line_to(12, 9)
                ctx.line_to(-12, 9)
                ctx.close_path()
            rgba(ctx, WHITE, 0.07)
            ctx.fill()
            ctx.restore()
    # a soft light behind the board
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(radial(W / 2, 660, 100, 700, [(0, WHITE, 0.18), (1, WHITE, 0)]))
    ctx.fill()
    return surface


def logo():
    w, h = 640, 300
    surface, ctx = canvas(w, h)
    # monsters peeking over the title
    for i, (x, y, r) in enumerate(((120, 92, 46), (232, 70, 44), (344, 62, 48), (456, 70, 44), (560, 96, 42))):
        draw_monster(ctx, [1, 3, 5, 2, 4][i], x, y, r)
    def grad(top, bottom):
        return linear(0, top, 0, bottom, [(0, hex_rgb("#FFF4A0"), 1), (0.5, hex_rgb("#FFC21A"), 1), (1, hex_rgb("#FF7A1A"), 1)])
    outlined_text(ctx, "MONSTER", w / 2, 168, 92, outline=hex_rgb("#5A1E8C"), outline_w=9, fill_source=grad, max_w=w - 10)
    def grad2(top, bottom):
        return linear(0, top, 0, bottom, [(0, hex_rgb("#C9F6FF"), 1), (1, hex_rgb("#35A8F0"), 1)])
    outlined_text(ctx, "MATCH", w / 2, 252, 70, outline=hex_rgb("#1D3F8C"), outline_w=8, fill_source=grad2, max_w=w - 10)
    return surface


def monster_strip():
    w, h = 800, 130
    surface, ctx = canvas(w, h)
    spots = ((60, 92, 50, 1), (170, 104, 42, 3), (270, 112, 36, 2), (530, 112, 36, 4), (630, 102, 44, 5), (740, 90, 50, 6))
    for x, y, r, n in spots:
        draw_monster(ctx, n, x, y, r)
    # grass tufts in front of them
    rng = random.Random(9)
    ctx.move_to(0, h)
    for x in range(0, w + 8, 8):
        ctx.line_to(x, h - 18 - rng.uniform(0, 14))
    ctx.line_to(w, h)
    ctx.close_path()
    ctx.set_source(linear(0, h - 32, 0, h, [(0, hex_rgb("#8FDB5E"), 1), (1, GRASS_DEEP, 1)]))
    ctx.fill()
    return surface


def world_picture(k):
    """An island for each world: meadow, candy desert, frosty night."""
    size = 300
    surface, ctx = canvas(size, size)
    themes = {
        1: (hex_rgb("#8FE3FF"), hex_rgb("#E0F8FF"), hex_rgb("#6CCB4A"), hex_rgb("#3F9A2E"), [1, 3]),
        2: (hex_rgb("#FFB36B"), hex_rgb("#FFE7B8"), hex_rgb("#F2C25B"), hex_rgb("#C98A2E"), [4, 5]),
        3: (hex_rgb("#3A4FB0"), hex_rgb("#9CB4FF"), hex_rgb("#E3F3FF"), hex_rgb("#8FB7E0"), [2, 6]),
    }
    sky_top, sky_low, land, land_deep, pals = themes[k]
    c = size / 2.0
    soft_shadow(ctx, lambda cc: cc.arc(c, c + 4, c - 14, 0, 2 * math.pi), dy=0, spread=6, alpha=0.35)
    ctx.save()
    ctx.arc(c, c, c - 14, 0, 2 * math.pi)
    ctx.clip()
    ctx.set_source(linear(0, 0, 0, size, [(0, sky_top, 1), (1, sky_low, 1)]))
    ctx.paint()
    if k == 3:
        rng = random.Random(4)
        for _ in range(30):
            ctx.arc(rng.uniform(20, 280), rng.uniform(20, 150), rng.uniform(1, 2.2), 0, 2 * math.pi)
            rgba(ctx, WHITE, 0.9)
            ctx.fill()
    else:
        cloud(ctx, 90, 80, 26, 0.9)
        cloud(ctx, 215, 60, 20, 0.8)
    # land
    ctx.move_to(0, size)
    ctx.line_to(0, 190)
    ctx.curve_to(80, 150, 200, 220, size, 170)
    ctx.line_to(size, size)
    ctx.close_path()
    ctx.set_source(linear(0, 150, 0, size, [(0, land, 1), (1, land_deep, 1)]))
    ctx.fill()
    if k == 1:
        for x, y in ((60, 185), (245, 175)):
            ctx.rectangle(x - 5, y - 10, 10, 30)
            rgba(ctx, hex_rgb("#8A5A2B"))
            ctx.fill()
            ctx.arc(x, y - 22, 24, 0, 2 * math.pi)
            rgba(ctx, hex_rgb("#3FAE3A"))
            ctx.fill()
    elif k == 2:
        for x, y, col in ((55, 180, hex_rgb("#FF6FA8")), (250, 168, hex_rgb("#7FD0FF"))):
            ctx.rectangle(x - 3, y - 10, 6, 34)
            rgba(ctx, WHITE)
            ctx.fill()
            ctx.arc(x, y - 24, 20, 0, 2 * math.pi)
            rgba(ctx, col)
            ctx.fill()
            ctx.arc(x, y - 24, 10, 0, 2 * math.pi)
            rgba(ctx, WHITE, 0.6)
            ctx.set_line_width(4)
            ctx.stroke()
    else:
        for x, y in ((60, 190), (248, 178)):
            ctx.move_to(x, y - 50)
            ctx.line_to(x + 24, y + 10)
            ctx.line_to(x - 24, y + 10)
            ctx.close_path()
            rgba(ctx, hex_rgb("#2E7D6B"))
            ctx.fill()
            ctx.move_to(x, y - 50)
            ctx.line_to(x + 11, y - 22)
            ctx.line_to(x - 11, y - 22)
            ctx.close_path()
            rgba(ctx, WHITE)
            ctx.fill()
    draw_monster(ctx, pals[0], 115, 200, 42)
    draw_monster(ctx, pals[1], 190, 212, 36)
    ctx.restore()
    # rim
    ctx.arc(c, c, c - 14, 0, 2 * math.pi)
    rgba(ctx, WHITE)
    ctx.set_line_width(10)
    ctx.stroke()
    ctx.arc(c, c, c - 8, 0, 2 * math.pi)
    rgba(ctx, hex_rgb("#5A3E9E"))
    ctx.set_line_width(4)
    ctx.stroke()
    # world number badge
    ctx.arc(c, 44, 32, 0, 2 * math.pi)
    ctx.set_source(linear(0, 12, 0, 76, [(0, hex_rgb("#FFD86B"), 1), (1, hex_rgb("#F29A00"), 1)]))
    ctx.fill_preserve()
    rgba(ctx, hex_rgb("#7A4300"))
    ctx.set_line_width(4)
    ctx.stroke()
    outlined_text(ctx, str(k), c, 45, 40)
    return surface


def scenery():
    """Backgrounds (written as JPEG) and pictures (PNG): path -> surface."""
    out = {
        "bgmain.jpg": bg_main(),
        "bg1.jpg": bg_select(),
        "bg2.jpg": bg_play(),
        "logo.png": logo(),
        "firstpage/monster_bg1_1.png": monster_strip(),
    }
    for k in (1, 2, 3):
        out["firstpage/world_%d.png" % k] = world_picture(k)
    return out
