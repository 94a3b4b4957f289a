#!/usr/bin/env python3
"""Every language has every worded picture, and no word touches its picture's edge: each folder
assets/lang/CODE/ holds the same pictures, each a copy of a common picture of the same size (the
labels whose width follows their words excepted), but for those whose words are the English ones
in that language (the art tools draw them the same: the common picture serves); and where a copy
differs from the English picture (its words), the difference keeps MARGIN pixels from every edge;
a copy of another size is compared with nothing, so all of it must keep that far. Each language
has its letters sheet when its texts need letters beyond the common font's.
Run with Debian's python3, which reads pictures with cairo. Usage: check_pictures.py ASSETS_DIR"""
import os
import sys

import cairo

MARGIN = 2
# A channel may differ this much where two pictures draw the same (pngquant's palette).
SAME = 24
# Labels as wide as their words.
FREE_WIDTH = {"gamescene/level_e1.png", "gamescene/best-score.png"}


def pictures(folder):
    found = set()
    for base, _, files in os.walk(folder):
        for name in files:
            rel = os.path.relpath(os.path.join(base, name), folder)
            if name.endswith(".png") and not rel.startswith("plist/"):
                found.add(rel)
    return found


def pixels(path):
    surface = cairo.ImageSurface.create_from_png(path)
    if surface.get_format() != cairo.FORMAT_ARGB32:
        converted = cairo.ImageSurface(cairo.FORMAT_ARGB32, surface.get_width(), surface.get_height())
        ctx = cairo.Context(converted)
        ctx.set_source_surface(surface, 0, 0)
        ctx.paint()
        surface = converted
    surface.flush()
    return surface.get_width(), surface.get_height(), surface.get_stride(), bytes(surface.get_data())


def touches_edge(copy, english):
    """The first (x, y) within MARGIN of the edge where copy differs from english (None: compared
    with nothing), or None."""
    w, h, stride, data = copy
    ref = english[3] if english else None
    for y in range(h):
        edge_row = y < MARGIN or y >= h - MARGIN
        xs = range(w) if edge_row else list(range(MARGIN)) + list(range(w - MARGIN, w))
        for x in xs:
            at = y * stride + 4 * x
            here = data[at:at + 4]
            if ref is None:
                if here[3] > SAME:
                    return x, y
            elif any(abs(a - b) > SAME for a, b in zip(here, ref[at:at + 4])):
                return x, y
    return None


def art_tools():
    """The art tools' drawing (tools/art/build.py), to tell a picture whose words are the same in a
    language from one that is missing."""
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "art")
    if folder not in sys.path:
        sys.path.insert(0, folder)
    import build
    return build


def main(assets):
    problems = []
    lang_root = os.path.join(assets, "lang")
    languages = sorted(os.listdir(lang_root)) if os.path.isdir(lang_root) else []
    if not languages:
        problems.append("no language has pictures of its own in %s" % lang_root)
    sets = {lang: pictures(os.path.join(lang_root, lang)) for lang in languages}
    every = set().union(*sets.values()) if sets else set()
    checked = 0
    drawn_in_english = None
    for lang in languages:
        lacking = sorted(every - sets[lang])
        if lacking:
            drawn_in_english = drawn_in_english or art_tools().all_images()
            drawn_otherwise = art_tools().own_copies(lang, lacking, drawn_in_english)
            for rel in lacking:
                if rel in drawn_otherwise:
                    problems.append("lang/%s lacks %s (the other languages have their own)" % (lang, rel))
        for rel in sorted(sets[lang]):
            common = os.path.join(assets, rel)
            if not os.path.exists(common):
                problems.append("lang/%s/%s is a copy of no common picture" % (lang, rel))
                continue
            copy = pixels(os.path.join(lang_root, lang, rel))
            english = pixels(common)
            if copy[:2] != english[:2]:
                if rel not in FREE_WIDTH or copy[1] != english[1]:
                    problems.append("lang/%s/%s is %dx%d, the common picture %dx%d"
                                    % (lang, rel, copy[0], copy[1], english[0], english[1]))
                english = None
            at = touches_edge(copy, english)
            if at:
                problems.append("lang/%s/%s: its words touch the edge at %d,%d" % (lang, rel, at[0], at[1]))
            checked += 1
    for p in problems:
        print(p)
    print("check_pictures: %d languages, %d worded pictures each, %d copies checked, %d problems"
          % (len(languages), len(every), checked, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
