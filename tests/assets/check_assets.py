#!/usr/bin/env python3
"""Every file and sprite frame the game loads by name is present and sane: sprite sheets load as
plists and their frames lie inside their textures, paired button images share one size, each
digit set has one size, and the pictures whose size the screen layouts depend on have it.
Usage: check_assets.py ASSETS_DIR"""
import os
import plistlib
import re
import struct
import sys

IMAGES = """
bgmain.jpg bg1.jpg bg2.jpg logo.png icon.png
firstpage/play.png firstpage/play2.png firstpage/rank.png firstpage/rank2.png
firstpage/rate_w1.png firstpage/rate_w2.png firstpage/more_a1.png firstpage/more_a2.png
firstpage/sound.png firstpage/sound_2.png firstpage/sound_bg.png firstpage/sound_e1.png
firstpage/music.png firstpage/sound_bg_on_1.png firstpage/sound_bg_on_2.png firstpage/on.png
firstpage/off.png firstpage/monster_bg1_1.png
firstpage/btn_back.png firstpage/btn_back_1.png firstpage/select-world.png
firstpage/world_1.png firstpage/world_2.png firstpage/world_3.png firstpage/level_0.png
firstpage/level_l1.png firstpage/level_l2.png firstpage/level.png firstpage/star_c2.png
firstpage/lock.png
firstpage/stages_s.png firstpage/page_e3.png firstpage/page_e31.png firstpage/page_e4.png
firstpage/page_e41.png firstpage/page_e2.png firstpage/stages_e.png firstpage/stages_e1.png
firstpage/stages_e_2.png
gamescene/frame_e1.png gamescene/frame_e2.png gamescene/score.png gamescene/level_e1.png
gamescene/target.png gamescene/btn_pause.png gamescene/btn_pause2.png gamescene/progress_bg.png
gamescene/progress1.png gamescene/mask.png gamescene/time_out_e1.png gamescene/complete_bg.png
gamescene/pause.png gamescene/btn_menu.png gamescene/btn_menu2.png gamescene/page_e4.png
gamescene/page_e41.png gamescene/btn_retry.png gamescene/btn_retry2.png
gamescene/failed_bg.png gamescene/complete.png gamescene/failed.png gamescene/cannot_load.png
gamescene/best-score.png gamescene/btn_next.png gamescene/btn_next2.png gamescene/rate_0.png
gamescene/btn_1.png gamescene/btn_2.png gamescene/star_c3.png gamescene/rateshow.png gamescene/close.png
gamescene/close2.png gamescene/rate_1.png gamescene/rate_2.png gamescene/note_bg.png
gamescene/ribbon.png gamescene/dialog_bg.png gamescene/board_bg.png gamescene/btn_yes.png
gamescene/btn_yes2.png gamescene/btn_no.png gamescene/btn_no2.png gamescene/btn_close.png gamescene/btn_close2.png
gamescene/focus_ring.png gamescene/pause_cover.png
firstpage/settings.png firstpage/settings_2.png gamescene/settings_bg.png gamescene/btn_settings.png
gamescene/btn_settings2.png gamescene/btn_minus.png gamescene/btn_minus2.png gamescene/btn_plus.png
gamescene/btn_plus2.png gamescene/btn_left.png gamescene/btn_left2.png gamescene/btn_right.png
gamescene/btn_right2.png gamescene/btn_key.png gamescene/btn_key2.png gamescene/card_bg.png gamescene/star_drop.png
plist/02.png tmx/01.png tmx/02.png
""".split()

SOUNDS = """
music/background.mp3 music/bomb.mp3 music/deletemusic.mp3 music/fail.mp3 music/point.mp3
music/san.wav music/success.mp3 music/thredstar.mp3 music/timeover.mp3
""".split()

SHEETS = ["plist/monsterlist.plist", "plist/sandian.plist", "plist/scorenum.plist", "plist/num.plist",
          "plist/bomp.plist", "plist/edge.plist", "plist/font.plist"]


def numbered(pattern, first, last):
    return [pattern % i for i in range(first, last + 1)]


FRAMES = (numbered("monster_d%d.png", 1, 6) + numbered("monster_b%d.png", 1, 8) + numbered("m_b%d.png", 1, 12)
          + numbered("m_w%d.png", 1, 11) + numbered("flash_%d.png", 1, 6) + ["edge1.png", "edge2.png"]
          + numbered("star_n%d.png", 0, 10) + numbered("time_n%d.png", 0, 11) + ["time_x.png", "star_c2.png"]
          + numbered("stages_n%d.png", 0, 9) + numbered("score_f%d.png", 0, 9))

# Frames that must sit in a particular sheet, because of which screen loads which sheet.
FRAMES_IN = {
    "plist/num.plist": numbered("time_n%d.png", 0, 11) + numbered("star_n%d.png", 0, 10)
    + ["time_x.png", "star_c2.png"] + numbered("stages_n%d.png", 0, 9),
    "plist/edge.plist": ["edge1.png", "edge2.png"],
}

PAIRS = [
    ("firstpage/play.png", "firstpage/play2.png"), ("firstpage/rank.png", "firstpage/rank2.png"),
    ("firstpage/rate_w1.png", "firstpage/rate_w2.png"), ("firstpage/more_a1.png", "firstpage/more_a2.png"),
    ("firstpage/sound.png", "firstpage/sound_2.png"), ("firstpage/sound_bg_on_1.png", "firstpage/sound_bg_on_2.png"),
    ("firstpage/on.png", "firstpage/off.png"),
    ("firstpage/btn_back.png", "firstpage/btn_back_1.png"), ("firstpage/page_e3.png", "firstpage/page_e31.png"),
    ("firstpage/page_e4.png", "firstpage/page_e41.png"), ("firstpage/stages_e.png", "firstpage/stages_e1.png"),
    ("firstpage/stages_e.png", "firstpage/stages_e_2.png"),
    ("gamescene/btn_pause.png", "gamescene/btn_pause2.png"), ("gamescene/btn_menu.png", "gamescene/btn_menu2.png"),
    ("gamescene/page_e4.png", "gamescene/page_e41.png"), ("gamescene/btn_retry.png", "gamescene/btn_retry2.png"),
    ("gamescene/btn_next.png", "gamescene/btn_next2.png"), ("gamescene/btn_1.png", "gamescene/btn_2.png"),
    ("gamescene/close.png", "gamescene/close2.png"), ("gamescene/rate_1.png", "gamescene/rate_2.png"),
    ("gamescene/complete_bg.png", "gamescene/failed_bg.png"), ("gamescene/complete.png", "gamescene/failed.png"),
    ("gamescene/btn_yes.png", "gamescene/btn_yes2.png"), ("gamescene/btn_no.png", "gamescene/btn_no2.png"),
    ("gamescene/btn_close.png", "gamescene/btn_close2.png"),
    ("gamescene/btn_settings.png", "gamescene/btn_settings2.png"), ("firstpage/settings.png", "firstpage/settings_2.png"),
    ("gamescene/btn_minus.png", "gamescene/btn_minus2.png"), ("gamescene/btn_plus.png", "gamescene/btn_plus2.png"),
    ("gamescene/btn_left.png", "gamescene/btn_left2.png"), ("gamescene/btn_right.png", "gamescene/btn_right2.png"),
    ("gamescene/btn_key.png", "gamescene/btn_key2.png"), ("gamescene/pause.png", "gamescene/ribbon.png"),
]

# Sizes the layouts are built around (exact), and lower bounds for the cut-out sheets.
EXACT = {
    "bgmain.jpg": (800, 1280), "bg1.jpg": (800, 1280), "bg2.jpg": (800, 1280), "gamescene/mask.png": (800, 1280),
    "firstpage/stages_e.png": (127, 127), "tmx/01.png": (540, 90), "tmx/02.png": (270, 180),
    "plist/02.png": (270, 270), "gamescene/frame_e1.png": (800, 180),
    # Cut by the game into corners of 44 and a middle of 8 pixels a side.
    "gamescene/focus_ring.png": (96, 96),
}
FRAME_SIZES = {"monster_d%d.png": (90, 90)}
DIGIT_SETS = {"star_n": 11, "time_n": 12, "stages_n": 10, "score_f": 10}

PARTICLE_KEYS = ["emitterType", "duration", "maxParticles", "particleLifespan", "particleLifespanVariance", "angle",
                 "angleVariance", "speed", "speedVariance", "gravityx", "gravityy", "sourcePositionVariancex",
                 "sourcePositionVariancey", "startParticleSize", "startParticleSizeVariance", "finishParticleSize",
                 "finishParticleSizeVariance", "startColorRed", "startColorGreen", "startColorBlue",
                 "startColorAlpha", "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha",
                 "blendFuncSource", "blendFuncDestination", "textureFileName", "textureImageData"]


def image_size(path):
    """(width, height) of a PNG or baseline/progressive JPEG, read from its header."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        return struct.unpack(">II", data[16:24])
    if data[:2] == b"\xff\xd8":
        i = 2
        while i < len(data) - 9:
            if data[i] != 0xFF:
                i += 1
                continue
            marker = data[i + 1]
            length = struct.unpack(">H", data[i + 2:i + 4])[0]
            if marker in (0xC0, 0xC1, 0xC2):
                h, w = struct.unpack(">HH", data[i + 5:i + 9])
                return w, h
            i += 2 + length
    raise ValueError("not a PNG or JPEG")


def parse_rect(text):
    nums = [int(v) for v in re.findall(r"-?\d+", text)]
    if len(nums) != 4:
        raise ValueError(text)
    return nums


def main(assets):
    problems = []

    def need(cond, message):
        if not cond:
            problems.append(message)
        return cond

    sizes = {}
    for rel in IMAGES + SOUNDS + ["plist/2.plist", "tmx/timeset.json"]:
        path = os.path.join(assets, rel)
        if need(os.path.isfile(path) and os.path.getsize(path) > 0, "missing or empty: %s" % rel) and rel in IMAGES:
            try:
                sizes[rel] = image_size(path)
            except ValueError as e:
                problems.append("%s: %s" % (rel, e))
    for rel, size in EXACT.items():
        if rel in sizes:
            need(tuple(sizes[rel]) == size, "%s is %dx%d, expected %dx%d" % ((rel,) + tuple(sizes[rel]) + size))
    for a, b in PAIRS:
        if a in sizes and b in sizes:
            need(sizes[a] == sizes[b], "%s (%dx%d) and %s (%dx%d) differ in size" % (a, *sizes[a], b, *sizes[b]))

    frames = {}
    for rel in SHEETS:
        path = os.path.join(assets, rel)
        if not need(os.path.isfile(path), "missing sprite sheet: %s" % rel):
            continue
        try:
            with open(path, "rb") as f:
                doc = plistlib.load(f)
        except Exception as e:  # any parse failure is the finding
            problems.append("%s: not a plist: %s" % (rel, e))
            continue
        meta = doc.get("metadata", {})
        texture = meta.get("textureFileName", "")
        need(meta.get("format") == 2, "%s: metadata format is not 2" % rel)
        need(meta.get("realTextureFileName") == texture, "%s: realTextureFileName differs from textureFileName" % rel)
        png = os.path.join(os.path.dirname(path), texture)
        if not need(texture and os.path.isfile(png), "%s: texture %r is missing" % (rel, texture)):
            continue
        tw, th = image_size(png)
        need(parse_rect(meta.get("size", "{0,0}") + "{0,0}")[:2] == [tw, th], "%s: metadata size differs from %s" % (rel, texture))
        for name, entry in doc.get("frames", {}).items():
            need(name not in frames, "frame %s is in %s and %s" % (name, frames.get(name, ("",))[0], rel))
            x, y, w, h = parse_rect(entry["frame"])
            need(0 <= x and 0 <= y and w > 0 and h > 0 and x + w <= tw and y + h <= th,
                 "%s: frame %s {{%d,%d},{%d,%d}} lies outside its %dx%d texture" % (rel, name, x, y, w, h, tw, th))
            need(entry.get("rotated") is False, "%s: frame %s is rotated" % (rel, name))
            need(entry.get("sourceSize") == "{%d,%d}" % (w, h), "%s: frame %s has a different sourceSize" % (rel, name))
            frames[name] = (rel, w, h)
    for name in FRAMES:
        need(name in frames, "missing frame: %s" % name)
    for rel, names in FRAMES_IN.items():
        for name in names:
            need(frames.get(name, ("",))[0] == rel, "frame %s must be in %s" % (name, rel))
    for pattern, size in FRAME_SIZES.items():
        for i in range(1, 7):
            if pattern % i in frames:
                need(frames[pattern % i][1:] == size, "%s is not %dx%d" % ((pattern % i,) + size))
    for prefix, count in DIGIT_SETS.items():
        got = {frames[n][1:] for n in ("%s%d.png" % (prefix, d) for d in range(count)) if n in frames}
        need(len(got) == 1, "digit set %s has %d sizes: %s" % (prefix, len(got), sorted(got)))

    particle = os.path.join(assets, "plist", "2.plist")
    if os.path.isfile(particle):
        try:
            with open(particle, "rb") as f:
                doc = plistlib.load(f)
            for key in PARTICLE_KEYS:
                need(key in doc, "plist/2.plist: no %s" % key)
            need(os.path.isfile(os.path.join(assets, "plist", str(doc.get("textureFileName")))),
                 "plist/2.plist: texture %r is missing" % doc.get("textureFileName"))
            need(doc.get("blendFuncSource") == 770 and doc.get("blendFuncDestination") == 1, "plist/2.plist: not additive")
        except Exception as e:
            problems.append("plist/2.plist: not a plist: %s" % e)

    for p in problems:
        print(p)
    print("check_assets: %d files, %d frames, %d problems" % (len(IMAGES) + len(SOUNDS), len(frames), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
