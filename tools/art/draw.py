"""Drawing helpers shared by every image: canvas, shapes, panels, buttons, text, stars."""
import math
import os

import cairo

from palette import INK, WHITE, shade

FONT = "DejaVu Sans"
# The font of a language's words where DejaVu has not its letters.
LANGUAGE_FONTS = {"ja": "Noto Sans CJK JP"}
_font = FONT


def use_font_of(lang):
    """Draws the words that follow in the font of language lang ("en", "de", "ja", ...)."""
    global _font
    _font = LANGUAGE_FONTS.get(lang, FONT)


def canvas(w, h):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    ctx = cairo.Context(surface)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    return surface, ctx


def save_png(surface, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surface.write_to_png(path)


def rgba(ctx, rgb, a=1.0):
    ctx.set_source_rgba(rgb[0], rgb[1], rgb[2], a)


def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, points=5, rotation=-math.pi / 2, roundness=0.0):
    """A star outline; roundness > 0 softens the tips with curves."""
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rotation + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    polygon_path(ctx, pts, roundness)


def polygon_path(ctx, pts, roundness=0.0):
    """A closed polygon; roundness (0..0.5) cuts each corner with a curve through it."""
    n = len(pts)
    if roundness <= 0:
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.close_path()
        return

    def lerp(a, b, t):
        return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)

    start = lerp(pts[0], pts[1], roundness)
    ctx.move_to(*start)
    for i in range(1, n + 1):
        p = pts[i % n]
        prev = pts[i - 1]
        nxt = pts[(i + 1) % n]
        a = lerp(p, prev, roundness)
        b = lerp(p, nxt, roundness)
        ctx.line_to(*a)
        ctx.curve_to(p[0], p[1], p[0], p[1], b[0], b[1])
    ctx.close_path()


def regular_polygon(cx, cy, r, sides, rotation=-math.pi / 2):
    return [(cx + r * math.cos(rotation + 2 * math.pi * i / sides),
             cy + r * math.sin(rotation + 2 * math.pi * i / sides)) for i in range(sides)]


def linear(x0, y0, x1, y1, stops):
    grad = cairo.LinearGradient(x0, y0, x1, y1)
    for offset, rgb, a in stops:
        grad.add_color_stop_rgba(offset, rgb[0], rgb[1], rgb[2], a)
    return grad


def radial(cx, cy, r0, r1, stops, fx=None, fy=None):
    grad = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r1)
    for offset, rgb, a in stops:
        grad.add_color_stop_rgba(offset, rgb[0], rgb[1], rgb[2], a)
    return grad


def soft_shadow(ctx, path_fn, dx=0.0, dy=4.0, spread=6, alpha=0.35, rgb=INK):
    """A blurred-looking shadow: the path filled and stroked in widening translucent layers."""
    ctx.save()
    ctx.translate(dx, dy)
    steps = max(1, spread)
    for i in range(steps, 0, -1):
        path_fn(ctx)
        rgba(ctx, rgb, alpha / steps)
        ctx.set_line_width(i * 2.0)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.fill_preserve()
        ctx.stroke()
    ctx.restore()


def set_font(ctx, size, bold=True):
    ctx.select_font_face(_font, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)


def text_extent(ctx, s, size):
    set_font(ctx, size)
    ext = ctx.text_extents(s)
    return ext


# Words that would shrink below this share of their size go on two lines instead, when that lets
# them be larger.
TWO_LINES_BELOW = 0.8
# Two lines share the height of one line of the size asked for, this far apart (of that size).
TWO_LINE_SIZE = 0.62
TWO_LINE_STEP = 0.66


# The room words keep from the edges of their picture (tests/lang/check_pictures.py checks it).
TEXT_MARGIN = 3
SHADOW_DROP = 0.08


def _drawn_height(ctx, s, size, outline_w, shadow):
    """The height of the words as drawn: their letters' ink, the outline round it, the shadow."""
    set_font(ctx, size)
    return ctx.text_extents(s).height + 2 * outline_w + (size * SHADOW_DROP if shadow else 0)


def _fitted(ctx, s, size, outline_w, max_w, letter_spacing, max_h=None, shadow=True):
    """The size at which s fits max_w and max_h (outline and shadow included), and the outline at
    that size."""
    while True:
        set_font(ctx, size)
        width = _spaced_width(ctx, s, letter_spacing)
        fits_w = max_w is None or width + outline_w * 2 <= max_w
        fits_h = max_h is None or _drawn_height(ctx, s, size, outline_w, shadow) <= max_h
        if (fits_w and fits_h) or size < 8:
            return size, outline_w
        size *= 0.95
        outline_w = min(outline_w, max(2.0, size * 0.16))


def two_line_split(s):
    """s broken at the space nearest its middle, or None when it has no space."""
    spaces = [i for i, ch in enumerate(s) if ch == " "]
    if not spaces:
        return None
    at = min(spaces, key=lambda i: abs(i - len(s) / 2.0))
    return s[:at], s[at + 1:]


def outlined_text(ctx, s, cx, cy, size, fill=WHITE, outline=INK, outline_w=None, max_w=None,
                  fill_source=None, shadow=True, letter_spacing=0.0, two_lines=True, max_h=None):
    """Centred bold text, white with a dark outline by default; fitted to max_w (and max_h, which
    then also centres the shadow with the words): smaller type, or two lines in the height of one
    when the words would otherwise shrink much. Returns the size."""
    if outline_w is None:
        outline_w = max(2.0, size * 0.16)
    fitted, fitted_outline = _fitted(ctx, s, size, outline_w, max_w, letter_spacing, max_h, shadow)
    halves = two_line_split(s) if two_lines and max_w is not None else None
    if halves and fitted < size * TWO_LINES_BELOW:
        line_size = size * TWO_LINE_SIZE
        line_outline = min(outline_w, max(2.0, line_size * 0.16))
        step = size * TWO_LINE_STEP
        line_h = None if max_h is None else max_h / 2.0
        sizes = [_fitted(ctx, half, line_size, line_outline, max_w, letter_spacing, line_h, shadow) for half in halves]
        smaller = min(sizes)
        if smaller[0] > fitted * 1.05:
            if max_h is not None:
                step = min(step, max_h / 2.0)
            for i, half in enumerate(halves):
                _draw_outlined(ctx, half, cx, cy + (i - 0.5) * step, smaller[0], fill, outline, smaller[1],
                               fill_source, shadow, letter_spacing, max_h is not None)
            return smaller[0]
    _draw_outlined(ctx, s, cx, cy, fitted, fill, outline, fitted_outline, fill_source, shadow, letter_spacing,
                   max_h is not None)
    return fitted


def _draw_outlined(ctx, s, cx, cy, size, fill, outline, outline_w, fill_source, shadow, letter_spacing,
                   centre_shadow=False):
    set_font(ctx, size)
    width = _spaced_width(ctx, s, letter_spacing)
    ext = ctx.text_extents(s)
    x = cx - width / 2.0 - (ext.x_bearing if letter_spacing == 0.0 else 0.0)
    y = cy - (ext.y_bearing + ext.height / 2.0)
    if centre_shadow and shadow:
        y -= size * SHADOW_DROP / 2.0

    def path(c):
        _spaced_path(c, s, x, y, letter_spacing)

    ctx.save()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    if shadow:
        ctx.new_path()
        ctx.save()
        ctx.translate(0, size * SHADOW_DROP)
        path(ctx)
        rgba(ctx, shade(outline, 0.7), 0.55)
        ctx.set_line_width(outline_w * 2.0)
        ctx.stroke_preserve()
        ctx.fill()
        ctx.restore()
    ctx.new_path()
    path(ctx)
    rgba(ctx, outline)
    ctx.set_line_width(outline_w * 2.0)
    ctx.stroke_preserve()
    if fill_source is not None:
        ctx.set_source(fill_source(y + ext.y_bearing, y + ext.y_bearing + ext.height))
    else:
        rgba(ctx, fill)
    ctx.fill()
    ctx.restore()
    return size


def _spaced_width(ctx, s, spacing):
    if spacing == 0.0:
        return ctx.text_extents(s).width
    total = 0.0
    for ch in s:
        total += ctx.text_extents(ch).x_advance + spacing
    return total - spacing


def _spaced_path(ctx, s, x, y, spacing):
    if spacing == 0.0:
        ctx.move_to(x, y)
        ctx.text_path(s)
        return
    for ch in s:
        ctx.move_to(x, y)
        ctx.text_path(ch)
        x += ctx.text_extents(ch).x_advance + spacing


def gloss(ctx, x, y, w, h, r, alpha=0.45):
    """A light band over the upper part of a rounded shape."""
    ctx.save()
    rounded_rect(ctx, x + w * 0.06, y + h * 0.07, w * 0.88, h * 0.42, r * 0.8)
    ctx.set_source(linear(0, y, 0, y + h * 0.5, [(0, WHITE, alpha), (1, WHITE, 0.05)]))
    ctx.fill()
    ctx.restore()


def candy_box(ctx, x, y, w, h, r, colour, pressed=False, rim=None, depth=None):
    """A raised rounded button face: darker base underneath, gradient face, glossy top."""
    if rim is None:
        rim = shade(colour, 0.55)
    if depth is None:
        depth = max(3.0, h * 0.08)
    lift = depth * 0.35 if pressed else 0.0
    face = shade(colour, 0.82) if pressed else colour
    # base (the button's side)
    rounded_rect(ctx, x, y + depth, w, h - depth, r)
    rgba(ctx, rim)
    ctx.fill()
    # face
    fy = y + lift
    fh = h - depth
    rounded_rect(ctx, x, fy, w, fh, r)
    ctx.set_source(linear(0, fy, 0, fy + fh, [(0, shade(face, 1.25), 1), (0.55, face, 1), (1, shade(face, 0.88), 1)]))
    ctx.fill_preserve()
    rgba(ctx, rim)
    ctx.set_line_width(max(2.0, h * 0.04))
    ctx.stroke()
    gloss(ctx, x, fy, w, fh, r, 0.30 if pressed else 0.45)
    return fy, fh


def button_image(w, h, colour, label=None, pressed=False, icon=None, radius=None, label_size=None):
    """A labelled or iconic button; normal and pressed images share one size."""
    surface, ctx = canvas(w, h)
    pad = 3
    r = radius if radius is not None else (h - 2 * pad) * 0.35
    soft_shadow(ctx, lambda c: rounded_rect(c, pad + 1, pad + 3, w - 2 * pad - 2, h - 2 * pad - 3, r),
                dy=0, spread=3, alpha=0.25 if not pressed else 0.15)
    fy, fh = candy_box(ctx, pad, pad, w - 2 * pad, h - 2 * pad - 2, r, colour, pressed)
    cy = fy + fh / 2.0
    if icon is not None:
        icon(ctx, w / 2.0, cy, min(w, fh) * 0.5)
    if label is not None:
        size = label_size or fh * 0.42
        outlined_text(ctx, label, w / 2.0, cy, size, max_w=w - 2 * pad - fh * 0.35, outline_w=max(2.0, size * 0.13),
                      max_h=fh * 0.8)
    return surface


def round_button_image(d, colour, icon, pressed=False):
    """A round button with an icon drawn by icon(ctx, cx, cy, size)."""
    surface, ctx = canvas(d, d)
    pad = 4
    r = (d - 2 * pad) / 2.0
    cx = d / 2.0
    depth = d * 0.06
    lift = depth * 0.4 if pressed else 0
    face = shade(colour, 0.82) if pressed else colour
    rim = shade(colour, 0.55)
    soft_shadow(ctx, lambda c: c.arc(cx, cx + 2, r - depth / 2, 0, 2 * math.pi), dy=0, spread=3, alpha=0.25)
    ctx.arc(cx, pad + r + depth / 2, r - depth / 2, 0, 2 * math.pi)
    rgba(ctx, rim)
    ctx.fill()
    fcy = pad + r - depth / 2 + lift
    fr = r - depth / 2
    ctx.arc(cx, fcy, fr, 0, 2 * math.pi)
    ctx.set_source(radial(cx, fcy, fr * 0.1, fr, [(0, shade(face, 1.3), 1), (0.7, face, 1), (1, shade(face, 0.85), 1)],
                          fx=cx - fr * 0.3, fy=fcy - fr * 0.4))
    ctx.fill_preserve()
    rgba(ctx, rim)
    ctx.set_line_width(max(2.0, d * 0.035))
    ctx.stroke()
    ctx.save()
    ctx.translate(cx, fcy - fr * 0.45)
    ctx.scale(fr * 0.68, fr * 0.38)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(linear(0, fcy - fr * 0.85, 0, fcy - fr * 0.05, [(0, WHITE, 0.55 if not pressed else 0.35), (1, WHITE, 0.0)]))
    ctx.fill()
    icon(ctx, cx, fcy, fr * 1.1)
    return surface


def icon_fill(ctx, fill=WHITE, outline=INK, width=3.0):
    """Finish an icon path: dark outline under a white fill."""
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    rgba(ctx, outline)
    ctx.set_line_width(width * 2)
    ctx.stroke_preserve()
    rgba(ctx, fill)
    ctx.fill()


def panel(ctx, x, y, w, h, r, face, rim, inner=None, shadow=True):
    """A rounded panel with a thick rim, a soft shadow and an optional inner face."""
    if shadow:
        soft_shadow(ctx, lambda c: rounded_rect(c, x, y, w, h, r), dy=6, spread=8, alpha=0.4)
    rounded_rect(ctx, x, y, w, h, r)
    ctx.set_source(linear(0, y, 0, y + h, [(0, shade(rim, 1.25), 1), (1, shade(rim, 0.85), 1)]))
    ctx.fill()
    border = max(8.0, min(w, h) * 0.035)
    rounded_rect(ctx, x + border, y + border, w - 2 * border, h - 2 * border, r - border * 0.6)
    ctx.set_source(linear(0, y, 0, y + h, [(0, shade(face, 1.15), 1), (1, shade(face, 0.93), 1)]))
    ctx.fill()
    rounded_rect(ctx, x + border, y + border, w - 2 * border, h - 2 * border, r - border * 0.6)
    rgba(ctx, shade(rim, 0.6), 0.6)
    ctx.set_line_width(2.0)
    ctx.stroke()
    if inner is not None:
        inner(ctx, x + border, y + border, w - 2 * border, h - 2 * border)
    return border


def plate(ctx, x, y, w, h, colour, rim=None, r=None):
    """A coloured label plate (the ribbon behind titles)."""
    rim = rim or shade(colour, 0.55)
    r = r if r is not None else h * 0.45
    soft_shadow(ctx, lambda c: rounded_rect(c, x, y, w, h, r), dy=3, spread=4, alpha=0.3)
    rounded_rect(ctx, x, y, w, h, r)
    ctx.set_source(linear(0, y, 0, y + h, [(0, shade(colour, 1.2), 1), (1, shade(colour, 0.85), 1)]))
    ctx.fill_preserve()
    rgba(ctx, rim)
    ctx.set_line_width(3.0)
    ctx.stroke()
    gloss(ctx, x, y, w, h, r, 0.35)


def sparkle(ctx, cx, cy, r, rgb=WHITE, a=1.0):
    """A four-pointed twinkle."""
    ctx.save()
    star_path(ctx, cx, cy, r, r * 0.28, points=4, rotation=-math.pi / 2)
    rgba(ctx, rgb, a)
    ctx.fill()
    ctx.restore()


def gold_star(ctx, cx, cy, r, dim=False):
    """The reward star: golden, outlined, with a shine."""
    body = (0.75, 0.75, 0.8) if dim else (1.0, 0.80, 0.15)
    rim = (0.45, 0.45, 0.5) if dim else (0.72, 0.38, 0.0)
    ctx.save()
    star_path(ctx, cx, cy + r * 0.06, r, r * 0.48, roundness=0.18)
    rgba(ctx, INK, 0.25)
    ctx.fill()
    star_path(ctx, cx, cy, r, r * 0.48, roundness=0.18)
    ctx.set_source(radial(cx, cy, r * 0.05, r, [(0, shade(body, 1.45), 1), (0.6, body, 1), (1, shade(body, 0.85), 1)],
                          fx=cx - r * 0.2, fy=cy - r * 0.3))
    ctx.fill_preserve()
    rgba(ctx, rim)
    ctx.set_line_width(max(1.5, r * 0.1))
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()
    ctx.save()
    ctx.translate(cx - r * 0.18, cy - r * 0.28)
    ctx.rotate(-0.5)
    ctx.scale(r * 0.22, r * 0.12)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    rgba(ctx, WHITE, 0.7)
    ctx.fill()
    ctx.restore()
