"""Draws every image of the game into assets/, each language's copies of the worded pictures and
its letters sheet into assets/lang/CODE/, packs the sprite sheets, writes the particle file and the
contact sheet. Run with Debian's python3 (it has cairo): /usr/bin/python3 build.py ROOT
(/usr/bin/python3 build.py ROOT --languages-only: only assets/lang/)."""
import concurrent.futures
import os
import subprocess
import sys
import tempfile

import cairo

from app_icon import WINDOW_ICON_SIZE, app_icon, app_icons, maskable_icon
from contact_sheet import write_contact_sheet
from font import letters_frames
from frames import all_frames
from images_board import board_images
from images_focus import focus_images
from images_scenery import scenery
from images_ui import pages, play_screen, selection_screens, title_screen
from packer import write_sheet
from particle import write_particle
from words import LANGUAGES, speak

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lang"))
import po  # noqa: E402  (tools/lang: the catalogues)

# The real ImageMagick writes the JPEG backgrounds.
CONVERT = "/usr/bin/convert"
# The languages' pictures go to the page too (seven sets of them): pngquant keeps each to a
# palette of its own colours, a third of the size and no visible change.
PNGQUANT = "/usr/bin/pngquant"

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


# Letters a language's numbers, shares and days use beyond its texts': the no-break spaces that
# group French digits and stand before a percent sign (Classes/app/Language.cpp).
FORMS_LETTERS = {"fr": "\u202f", "de": "\u00a0", "es": "\u00a0"}


def all_images():
    images = {}
    for part in (scenery(), title_screen(), selection_screens(), play_screen(), pages(), board_images(),
                 focus_images()):
        images.update(part)
    return images


def _same(a, b):
    return (a.get_width(), a.get_height()) == (b.get_width(), b.get_height()) and bytes(a.get_data()) == bytes(b.get_data())


def worded_pictures(images):
    """The pictures with words in them: those that change when their words do."""
    speak("check")
    try:
        changed = all_images()
    finally:
        speak("en")
    return sorted(rel for rel, surface in images.items() if not _same(surface, changed[rel]))


def quantize(paths):
    """Quantizes the pictures at paths in place, several at once (a picture stays as it is where
    that is no smaller or loses too much)."""
    def one(path):
        done = subprocess.run([PNGQUANT, "--force", "--skip-if-larger", "--quality", "70-95", "--output", path,
                               path])
        # 98: no smaller; 99: below the quality asked for. Either way the picture stays unquantized.
        if done.returncode not in (0, 98, 99):
            raise RuntimeError("pngquant failed on %s" % path)
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        list(pool.map(one, paths))


def own_copies(lang, worded, english):
    """The worded pictures lang draws otherwise than English, drawn: {picture: surface}. A picture
    whose words are the same in lang (PAUSE, MENU) needs no copy: the common one serves."""
    speak(lang)
    try:
        images = all_images()
    finally:
        speak("en")
    return {rel: images[rel] for rel in worded if not _same(images[rel], english[rel])}


def write_languages(assets, worded, english):
    """Each language's copies of the worded pictures and its letters sheet, in assets/lang/CODE/;
    returns {language: {picture: surface}} for the contact sheet."""
    drawn = {}
    for lang in LANGUAGES:
        folder = os.path.join(assets, "lang", lang)
        copies = own_copies(lang, worded, english)
        drawn[lang] = {rel: copies.get(rel, english[rel]) for rel in worded}
        for rel in worded:
            path = os.path.join(folder, rel)
            if rel in copies:
                write_image(folder, rel, copies[rel])
            elif os.path.exists(path):
                os.remove(path)
        written = [os.path.join(folder, rel) for rel in copies]
        letters = letters_frames(po.translated_texts(lang) + [FORMS_LETTERS.get(lang, "")])
        if letters:
            write_sheet(letters, os.path.join(folder, "plist", "letters.png"), SHEET_WIDTH["font"])
            written.append(os.path.join(folder, "plist", "letters.png"))
        quantize(written)
    return drawn


def main(root, contact_path):
    assets = os.path.join(root, "assets")
    images = all_images()
    for rel, surface in sorted(images.items()):
        write_image(assets, rel, surface)
    worded = worded_pictures(images)
    write_languages(assets, worded, images)
    sheets = all_frames()
    for sheet, frames in sorted(sheets.items()):
        write_sheet(frames, os.path.join(assets, "plist", sheet + ".png"), SHEET_WIDTH[sheet])
    write_particle(os.path.join(assets, "plist", "2.plist"), os.path.join(assets, "plist", "particle.png"), "particle.png")
    # The icon of the window, and of the desktop's menu at every size of the icon theme.
    write_image(assets, "icon.png", app_icon(WINDOW_ICON_SIZE))
    for size, surface in app_icons().items():
        write_image(root, "host/desktop/icons/icon_%d.png" % size, surface)
    # The browser page's icon for a phone's home screen, which crops it to its own shape.
    write_image(root, "host/web/page/icon-maskable-512.png", maskable_icon(512))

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
    print("art: %d images, %d frames in %d sheets; %d worded pictures in %d more languages"
          % (len(images), sum(len(f) for f in sheets.values()), len(sheets), len(worded), len(LANGUAGES)))


def _natural(name):
    import re
    return [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", name)]


def languages_only(assets):
    """Only the languages' pictures and letters sheets, into assets/lang/ (the tests compare them
    with the committed ones)."""
    english = all_images()
    write_languages(assets, worded_pictures(english), english)


if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if a != "--languages-only"]
    root = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "..")
    if "--languages-only" in sys.argv[1:]:
        languages_only(os.path.join(os.path.abspath(root), "assets"))
    else:
        main(os.path.abspath(root), os.path.join(os.path.abspath(root), "docs", "contact_sheet.png"))
