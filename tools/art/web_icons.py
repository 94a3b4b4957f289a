"""The browser page's icons (home screen, tab): three monsters in a row on the sky, drawn at
192 and 512 pixels square into host/web/page/. Run: cd tools/art && /usr/bin/python3 web_icons.py ROOT"""
import os
import sys

from draw import canvas, linear, rounded_rect, save_png
from monsters import draw_monster
from palette import SKY_LOW, SKY_TOP


def icon(size):
    surface, ctx = canvas(size, size)
    # Square with slightly rounded corners: home screens cut their own shape from it.
    rounded_rect(ctx, 0, 0, size, size, size * 0.08)
    ctx.set_source(linear(0, 0, 0, size, [(0, SKY_TOP, 1), (1, SKY_LOW, 1)]))
    ctx.fill()
    r = size * 0.15
    for i, (index, dx) in enumerate([(2, -0.31), (1, 0.0), (4, 0.31)]):
        lift = -0.07 if i == 1 else 0.05
        draw_monster(ctx, index, size * (0.5 + dx), size * (0.5 + lift), r * (1.15 if i == 1 else 1.0))
    return surface


def main(root):
    folder = os.path.join(root, "host", "web", "page")
    for size in (192, 512):
        save_png(icon(size), os.path.join(folder, "icon-%d.png" % size))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
