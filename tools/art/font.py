"""The text font: one frame per character, white with the dark outline of every title.

Each frame is the character's whole cell: its advance plus PAD on either side, and the line's
full height (ascent and descent plus PAD above and below), so the game lays characters side by side
by their frame widths less 2 * PAD and needs no other metrics. Must match the game's text builder."""
import cairo

import draw
from draw import canvas, rgba, set_font
from palette import INK, WHITE, shade

SIZE = 36            # font size in pixels
PAD = 4              # room for the outline around each cell
OUTLINE = 3.2        # outline half-width

# Printable ASCII and the few signs the game's texts use: middle dot, multiplication sign,
# ellipsis, star, arrows and the check mark; and the letters of the languages' own names, which the
# settings page shows whatever the language (Français, Español, Português, 日本語). Each language's
# other letters are in its own sheet (letters_frames).
EXTRA = "\u00b7\u00d7\u2026\u2605\u2190\u2191\u2192\u2193\u2713"
LANGUAGE_NAMES = "\u00e7\u00f1\u00ea\u65e5\u672c\u8a9e"
CHARACTERS = [chr(c) for c in range(32, 127)] + list(EXTRA) + list(LANGUAGE_NAMES)
# Japanese letters (and everything from the CJK radicals on) come from Noto, the rest from DejaVu.
CJK_FROM = 0x2E80


def frame_name(ch):
    return "font_%04X.png" % ord(ch)


def _metrics():
    _, ctx = canvas(8, 8)
    set_font(ctx, SIZE)
    ascent, descent, _, _, _ = ctx.font_extents()
    return ascent, descent


def glyph(ch, ascent, descent):
    draw.use_font_of("ja" if ord(ch) >= CJK_FROM else "en")
    try:
        return _glyph(ch, ascent, descent)
    finally:
        draw.use_font_of("en")


def _glyph(ch, ascent, descent):
    _, probe = canvas(8, 8)
    set_font(probe, SIZE)
    advance = probe.text_extents(ch).x_advance
    w = int(round(advance)) + 2 * PAD
    h = int(round(ascent + descent)) + 2 * PAD
    surface, ctx = canvas(w, h)
    if ch.strip():
        set_font(ctx, SIZE)
        x = PAD + (round(advance) - advance) / 2
        y = PAD + ascent
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        # a soft drop shadow, then the outline, then the white face
        ctx.save()
        ctx.translate(0, 2.0)
        ctx.move_to(x, y)
        ctx.text_path(ch)
        rgba(ctx, shade(INK, 0.7), 0.45)
        ctx.set_line_width(OUTLINE * 2)
        ctx.stroke_preserve()
        ctx.fill()
        ctx.restore()
        ctx.new_path()
        ctx.move_to(x, y)
        ctx.text_path(ch)
        rgba(ctx, INK)
        ctx.set_line_width(OUTLINE * 2)
        ctx.stroke_preserve()
        rgba(ctx, WHITE)
        ctx.fill()
    return surface


def font_frames():
    ascent, descent = _metrics()
    return {frame_name(ch): glyph(ch, ascent, descent) for ch in CHARACTERS}


def letters_frames(texts):
    """The frames of the letters that texts use beyond the common sheet's, drawn like its own, in
    cells of the same height: a language's letters sheet."""
    ascent, descent = _metrics()
    common = set(CHARACTERS)
    wanted = sorted({ch for text in texts for ch in text if ch not in common and ch not in "\n"})
    return {frame_name(ch): glyph(ch, ascent, descent) for ch in wanted}
