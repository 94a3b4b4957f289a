"""One PNG showing every image and sprite frame with its name and size, for review."""
import cairo

from draw import canvas, rgba, set_font
from palette import INK, WHITE

CELL_W, CELL_H, IMG = 210, 230, 190
COLS = 10


def _checker(ctx, x, y, w, h):
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    for i in range(int(w // 10) + 1):
        for j in range(int(h // 10) + 1):
            rgba(ctx, (0.82, 0.82, 0.86) if (i + j) % 2 else (0.93, 0.93, 0.96))
            ctx.rectangle(x + i * 10, y + j * 10, 10, 10)
            ctx.fill()
    ctx.restore()


def write_contact_sheet(items, path, extras=()):
    """items: list of (name, cairo surface); extras: larger (title, surface) panels appended below."""
    rows = (len(items) + COLS - 1) // COLS
    extra_h = sum(s.get_height() + 50 for _, s in extras)
    width = COLS * CELL_W + 20
    surface, ctx = canvas(width, rows * CELL_H + 60 + extra_h)
    rgba(ctx, (0.98, 0.98, 1.0))
    ctx.paint()
    set_font(ctx, 22)
    rgba(ctx, INK)
    ctx.move_to(10, 32)
    ctx.show_text("match3 art: %d images and frames" % len(items))
    for i, (name, img) in enumerate(items):
        cx = 10 + (i % COLS) * CELL_W
        cy = 50 + (i // COLS) * CELL_H
        w, h = img.get_width(), img.get_height()
        k = min(1.0, IMG / w, IMG / h)
        dw, dh = w * k, h * k
        ox, oy = cx + (CELL_W - dw) / 2, cy + (IMG - dh) / 2
        _checker(ctx, ox, oy, dw, dh)
        ctx.save()
        ctx.translate(ox, oy)
        ctx.scale(k, k)
        ctx.set_source_surface(img, 0, 0)
        ctx.get_source().set_filter(cairo.FILTER_GOOD)
        ctx.paint()
        ctx.restore()
        set_font(ctx, 11)
        rgba(ctx, INK)
        label = name if len(name) <= 30 else "..." + name[-27:]
        ctx.move_to(cx + 4, cy + IMG + 14)
        ctx.show_text(label)
        ctx.move_to(cx + 4, cy + IMG + 28)
        rgba(ctx, (0.35, 0.35, 0.45))
        ctx.show_text("%d x %d" % (w, h))
    y = 50 + rows * CELL_H
    for title, img in extras:
        set_font(ctx, 20)
        rgba(ctx, INK)
        ctx.move_to(10, y + 28)
        ctx.show_text(title)
        ctx.set_source_surface(img, 10, y + 40)
        ctx.paint()
        y += img.get_height() + 50
    surface.write_to_png(path)
