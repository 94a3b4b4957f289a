"""The game's icon for the desktop's menu and the window: the orange monster on a rounded square
of the title screen's sky, with the pink star monster peeking from behind at the larger sizes."""
import math

from draw import canvas, linear, radial, rgba, rounded_rect
from monsters import draw_monster
from palette import INK, WHITE, hex_rgb, shade

# The hicolor theme's usual sizes, in pixels.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
# The window's own icon (the window manager scales it).
WINDOW_ICON_SIZE = 128


def sun_rays(ctx, s, centre_y):
    """Twelve rays from the middle of an icon s wide, fading outwards, as on the title screen."""
    ctx.save()
    ctx.translate(s * 0.5, centre_y)
    for i in range(12):
        a = i * 2 * math.pi / 12
        ctx.move_to(0, 0)
        ctx.arc(0, 0, s, a, a + 0.18)
        ctx.close_path()
    ctx.set_source(radial(0, 0, s * 0.05, s * 0.8, [(0, WHITE, 0.4), (1, WHITE, 0.0)]))
    ctx.fill()
    ctx.restore()


def app_icon(size):
    s = float(size)
    surface, ctx = canvas(size, size)
    m = s * 0.04
    r = s * 0.22
    rounded_rect(ctx, m, m, s - 2 * m, s - 2 * m, r)
    ctx.set_source(linear(0, m, 0, s - m, [(0, hex_rgb("#4FB7F2"), 1), (1, hex_rgb("#C9F1FF"), 1)]))
    ctx.fill_preserve()
    rgba(ctx, shade(hex_rgb("#2F7FB8"), 0.9))
    ctx.set_line_width(max(1.0, s * 0.03))
    ctx.stroke()
    if size >= 32:
        # sun rays behind the monsters, as on the title screen
        ctx.save()
        rounded_rect(ctx, m, m, s - 2 * m, s - 2 * m, r)
        ctx.clip()
        sun_rays(ctx, s, s * 0.42)
        ctx.restore()
        draw_monster(ctx, 5, s * 0.70, s * 0.33, s * 0.19)
    big = s * (0.30 if size >= 32 else 0.36)
    draw_monster(ctx, 1, s * (0.44 if size >= 32 else 0.5), s * (0.56 if size >= 32 else 0.5), big)
    return surface


def maskable_icon(size):
    """The icon a phone crops to its own shape (a circle, a squircle): the sky fills the whole
    square and the monsters stay inside the middle 80 %, the part every shape keeps."""
    s = float(size)
    surface, ctx = canvas(size, size)
    ctx.rectangle(0, 0, s, s)
    ctx.set_source(linear(0, 0, 0, s, [(0, hex_rgb("#4FB7F2"), 1), (1, hex_rgb("#C9F1FF"), 1)]))
    ctx.fill()
    sun_rays(ctx, s, s * 0.45)
    # The standing icon's monsters, shrunk to the safe middle.
    k = 0.72
    draw_monster(ctx, 5, s * (0.5 + (0.70 - 0.5) * k), s * (0.5 + (0.33 - 0.5) * k), s * 0.19 * k)
    draw_monster(ctx, 1, s * (0.5 + (0.44 - 0.5) * k), s * (0.5 + (0.56 - 0.5) * k), s * 0.30 * k)
    return surface


def app_icons():
    """size -> surface for every icon size."""
    return {size: app_icon(size) for size in ICON_SIZES}
