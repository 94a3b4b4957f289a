"""Draws every image of the game into assets/, packs the sprite sheets, writes the particle file
and the contact sheet. Run with Debian's python3 (it has cairo): /usr/bin/python3 build.py ROOT"""
import os
import subprocess
import sys
import tempfile

import cairo

from app_icon import WINDOW_ICON_SIZE, app_icon, app_icons
from contact_sheet import write_contact_sheet
from frames import all_frames
from images_board import board_images
from images_focus import focus_images
from images_scenery import scenery
from images_ui import pages, play_screen, selection_screens, title_screen
from packer import write_sheet
from particle import write_particle

# The real ImageMagick writes the JPEG backgrounds.
CONVERT = "/usr/bin/convert"

SHEET_WIDTH = {"sandian": 1460, "bomp": 1024, "num": 512, "scorenum": 512, "monsterlist": 512, "edge": 256, "font": 1024}


def write_image(root, rel, surface):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if rel.endswith(".jpg"):
        with tempfile.TemporaryDirectory() as tmp:
            png = os.path.join(tmp, "bg.png")
            surface.write_to_png(png)
            subprocess.run([CONVERT, png, "-strip", "-background", "white", "-alpha", "remove",
                            "-sampling-factor", "4:2:0", "-quality", "88", path], check=True)
    else:
        surface.write_to_png(path)


def main(root, contact_path):
    assets = os.path.join(root, "assets")
    images = {}
    for part in (scenery(), title_screen(), selection_screens(), play_screen(), pages(), board_images(),
                 focus_images()):
        images.update(part)
    for rel, surface in sorted(images.items()):
        write_image(assets, rel, surface)
    sheets = all_frames()
    for sheet, frames in sorted(sheets.items()):
        write_sheet(frames, os.path.join(assets, "plist", sheet + ".png"), SHEET_WIDTH[sheet])
    write_particle(os.path.join(assets, "plist", "2.plist"), os.path.join(assets, "plist", "particle.png"), "particle.png")
    # The icon of the window, and of the desktop's menu at every size of the icon theme.
    write_image(assets, "icon.png", app_icon(WINDOW_ICON_SIZE))
    for size, surface in app_icons().items():
        write_image(root, "host/desktop/icons/icon_%d.png" % size, surface)

    items = [(rel, surface) for rel, surface in sorted(images.items())]
    for sheet, frames in sorted(sheets.items()):
        for name in sorted(frames, key=_natural):
            items.append(("%s: %s" % (sheet, name), frames[name]))
    extras = []
    try:
        import preview
        extras = preview.previews(assets, images, sheets)
    except ImportError:
        pass
    os.makedirs(os.path.dirname(contact_path), exist_ok=True)
    write_contact_sheet(items, contact_path, extras)
    print("art: %d images, %d frames in %d sheets" % (len(images), sum(len(f) for f in sheets.values()), len(sheets)))


def _natural(name):
    import re
    return [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", name)]


if __name__ == "__main__":
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    main(os.path.abspath(root), os.path.join(os.path.abspath(root), "docs", "contact_sheet.png"))
