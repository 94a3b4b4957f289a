"""Small white icons drawn on buttons: each takes (ctx, cx, cy, size)."""
import math

from draw import icon_fill, rgba, rounded_rect, star_path
from palette import INK, WHITE


def play(ctx, cx, cy, s):
    r = s * 0.42
    ctx.move_to(cx - r * 0.55, cy - r)
    ctx.line_to(cx + r * 0.95, cy)
    ctx.line_to(cx - r * 0.55, cy + r)
    ctx.close_path()
    icon_fill(ctx, width=s * 0.05)


def pause(ctx, cx, cy, s):
    w, h = s * 0.16, s * 0.56
    for dx in (-s * 0.15, s * 0.15):
        rounded_rect(ctx, cx + dx - w / 2, cy - h / 2, w, h, w * 0.35)
    icon_fill(ctx, width=s * 0.05)


def back(ctx, cx, cy, s):
    r = s * 0.4
    ctx.move_to(cx - r, cy)
    ctx.line_to(cx - r * 0.1, cy - r * 0.8)
    ctx.line_to(cx - r * 0.1, cy - r * 0.32)
    ctx.line_to(cx + r * 0.9, cy - r * 0.32)
    ctx.line_to(cx + r * 0.9, cy + r * 0.32)
    ctx.line_to(cx - r * 0.1, cy + r * 0.32)
    ctx.line_to(cx - r * 0.1, cy + r * 0.8)
    ctx.close_path()
    icon_fill(ctx, width=s * 0.045)


def arrow(direction):
    def draw(ctx, cx, cy, s):
        r = s * 0.36
        d = 1 if direction > 0 else -1
        ctx.move_to(cx - d * r * 0.5, cy - r)
        ctx.line_to(cx + d * r * 0.7, cy)
        ctx.line_to(cx - d * r * 0.5, cy + r)
        ctx.close_path()
        icon_fill(ctx, width=s * 0.05)
    return draw


def trophy(ctx, cx, cy, s):
    r = s * 0.4
    # cup
    ctx.move_to(cx - r * 0.7, cy - r * 0.75)
    ctx.line_to(cx + r * 0.7, cy - r * 0.75)
    ctx.curve_to(cx + r * 0.7, cy + r * 0.1, cx + r * 0.3, cy + r * 0.3, cx + r * 0.12, cy + r * 0.35)
    ctx.line_to(cx + r * 0.12, cy + r * 0.6)
    ctx.line_to(cx + r * 0.45, cy + r * 0.6)
    ctx.line_to(cx + r * 0.45, cy + r * 0.85)
    ctx.line_to(cx - r * 0.45, cy + r * 0.85)
    ctx.line_to(cx - r * 0.45, cy + r * 0.6)
    ctx.line_to(cx - r * 0.12, cy + r * 0.6)
    ctx.line_to(cx - r * 0.12, cy + r * 0.35)
    ctx.curve_to(cx - r * 0.3, cy + r * 0.3, cx - r * 0.7, cy + r * 0.1, cx - r * 0.7, cy - r * 0.75)
    ctx.close_path()
    icon_fill(ctx, width=s * 0.045)
    # handles
    for side in (-1, 1):
        ctx.new_path()
        ctx.arc(cx + side * r * 0.72, cy - r * 0.4, r * 0.25, 0, 2 * math.pi)
        rgba(ctx, INK)
        ctx.set_line_width(s * 0.09)
        ctx.stroke_preserve()
        rgba(ctx, WHITE)
        ctx.set_line_width(s * 0.045)
        ctx.stroke()


def star(ctx, cx, cy, s):
    star_path(ctx, cx, cy + s * 0.03, s * 0.42, s * 0.2, roundness=0.15)
    icon_fill(ctx, width=s * 0.045)


def more(ctx, cx, cy, s):
    q = s * 0.17
    for dx in (-1, 1):
        for dy in (-1, 1):
            rounded_rect(ctx, cx + dx * q * 1.15 - q, cy + dy * q * 1.15 - q, 2 * q, 2 * q, q * 0.45)
    icon_fill(ctx, width=s * 0.04)


def speaker(ctx, cx, cy, s):
    r = s * 0.38
    ctx.move_to(cx - r * 0.9, cy - r * 0.32)
    ctx.line_to(cx - r * 0.4, cy - r * 0.32)
    ctx.line_to(cx + r * 0.15, cy - r * 0.8)
    ctx.line_to(cx + r * 0.15, cy + r * 0.8)
    ctx.line_to(cx - r * 0.4, cy + r * 0.32)
    ctx.line_to(cx - r * 0.9, cy + r * 0.32)
    ctx.close_path()
    icon_fill(ctx, width=s * 0.045)
    for k, rr in enumerate((0.45, 0.8)):
        ctx.new_path()
        ctx.arc(cx + r * 0.2, cy, r * rr, -0.75, 0.75)
        rgba(ctx, INK)
        ctx.set_line_width(s * 0.1)
        ctx.stroke_preserve()
        rgba(ctx, WHITE)
        ctx.set_line_width(s * 0.05)
        ctx.stroke()


def cross(ctx, cx, cy, s):
    r = s * 0.3
    w = s * 0.12
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(math.pi / 4)
    rounded_rect(ctx, -r, -w / 2, 2 * r, w, w / 2)
    rounded_rect(ctx, -w / 2, -r, w, 2 * r, w / 2)
    ctx.restore()
    icon_fill(ctx, width=s * 0.04)


def retry(ctx, cx, cy, s):
    r = s * 0.3
    ctx.new_path()
    ctx.arc(cx, cy, r, 0.5, 2 * math.pi - 0.3)
    rgba(ctx, INK)
    ctx.set_line_width(s * 0.2)
    ctx.stroke_preserve()
    rgba(ctx, WHITE)
    ctx.set_line_width(s * 0.11)
    ctx.stroke()
    a = 2 * math.pi - 0.3
    tx, ty = cx + r * math.cos(a), cy + r * math.sin(a)
    ctx.move_to(tx - s * 0.14, ty - s * 0.02)
    ctx.line_to(tx + s * 0.14, ty - s * 0.02)
    ctx.line_to(tx, ty + s * 0.17)
    ctx.close_path()
    icon_fill(ctx, width=s * 0.035)


def gear(ctx, cx, cy, s):
    """A cog of eight teeth with a hole: the settings."""
    r_out, r_in, teeth = s * 0.42, s * 0.31, 8
    for i in range(teeth * 2):
        a0 = math.pi * 2 * i / (teeth * 2)
        a1 = math.pi * 2 * (i + 1) / (teeth * 2)
        r = r_out if i % 2 == 0 else r_in
        if i == 0:
            ctx.move_to(cx + r * math.cos(a0), cy + r * math.sin(a0))
        else:
            ctx.line_to(cx + r * math.cos(a0), cy + r * math.sin(a0))
        ctx.line_to(cx + r * math.cos(a1), cy + r * math.sin(a1))
    ctx.close_path()
    ctx.new_sub_path()
    ctx.arc_negative(cx, cy, s * 0.13, 0, -2 * math.pi)
    ctx.close_path()
    icon_fill(ctx, width=s * 0.045)


def minus(ctx, cx, cy, s):
    w, h = s * 0.5, s * 0.14
    rounded_rect(ctx, cx - w / 2, cy - h / 2, w, h, h * 0.35)
    icon_fill(ctx, width=s * 0.045)


def plus(ctx, cx, cy, s):
    w, h = s * 0.5, s * 0.14
    ctx.move_to(cx - h / 2, cy - w / 2)
    for x, y in ((cx + h / 2, cy - w / 2), (cx + h / 2, cy - h / 2), (cx + w / 2, cy - h / 2),
                 (cx + w / 2, cy + h / 2), (cx + h / 2, cy + h / 2), (cx + h / 2, cy + w / 2),
                 (cx - h / 2, cy + w / 2), (cx - h / 2, cy + h / 2), (cx - w / 2, cy + h / 2),
                 (cx - w / 2, cy - h / 2), (cx - h / 2, cy - h / 2)):
        ctx.line_to(x, y)
    ctx.close_path()
    icon_fill(ctx, width=s * 0.045)


def calendar(ctx, cx, cy, s):
    """A day's sheet with its rings: the daily level."""
    w, h = s * 0.62, s * 0.56
    x, y = cx - w / 2, cy - h / 2 + s * 0.05
    rounded_rect(ctx, x, y, w, h, s * 0.07)
    icon_fill(ctx, width=s * 0.045)
    # the band at the top and the day's mark
    ctx.new_path()
    ctx.rectangle(x + s * 0.04, y + s * 0.04, w - s * 0.08, s * 0.1)
    rgba(ctx, INK)
    ctx.fill()
    star_path(ctx, cx, cy + s * 0.09, s * 0.15, s * 0.07, roundness=0.15)
    rgba(ctx, INK)
    ctx.fill()
    for dx in (-0.17, 0.17):
        rounded_rect(ctx, cx + dx * s - s * 0.035, y - s * 0.08, s * 0.07, s * 0.16, s * 0.035)
        icon_fill(ctx, width=s * 0.03)


def friends(ctx, cx, cy, s):
    """Two heads and shoulders side by side."""
    for dx, scale in ((-0.14, 0.85), (0.12, 1.0)):
        r = s * 0.13 * scale
        hx = cx + dx * s
        ctx.new_path()
        ctx.arc(hx, cy + s * 0.08, r * 2.1, math.pi, 2 * math.pi)
        ctx.close_path()
        ctx.new_sub_path()
        ctx.arc(hx, cy - s * 0.12 * scale, r, 0, 2 * math.pi)
        ctx.move_to(hx - r * 2.1, cy + s * 0.08)
        # shoulders: a half disc under the head
        ctx.new_path()
        ctx.arc(hx, cy + s * 0.26, r * 2.0, math.pi, 2 * math.pi)
        ctx.close_path()
        icon_fill(ctx, width=s * 0.04)
        ctx.new_path()
        ctx.arc(hx, cy - s * 0.05 * scale, r, 0, 2 * math.pi)
        icon_fill(ctx, width=s * 0.04)
