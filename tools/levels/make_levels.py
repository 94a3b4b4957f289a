"""Writes the 90 level maps (tmx/W-L.tmx) and the time table (tmx/timeset.json) from layouts.py.
The times come from tuned_times.json beside this file where it names the level (written by
`match3 bot --tune`, which plays every level), else from a first estimate of the work a level asks for.
The output is fully determined by these files: running it again reproduces them byte for byte.
Usage: python3 make_levels.py ASSETS_DIR"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layouts import DEPTHS, OBSTACLES, PATTERNS, SHAPES, WORLDS  # noqa: E402

COLS, ROWS = 8, 10
STONE = 6
PIECE_FOR_DEPTH = {3: 7, 2: 8, 1: 9}   # props tile: 7 needs three clears, 9 one
WALL, ICE = 10, 11
GROUND_BY_WORLD = {1: (1, 2), 2: (3, 4), 3: (5, 4)}


def row_run(row, c):
    """How many playable cells lie side by side in a row through column c."""
    left = c
    while left > 0 and row[left - 1] == ".":
        left -= 1
    right = c
    while right < COLS - 1 and row[right + 1] == ".":
        right += 1
    return right - left + 1


def build(world, recipe):
    """Three layers (lists of rows, top row first) for one recipe."""
    shape, pattern, depth, ice, walls = recipe
    rows = SHAPES[shape]
    assert len(rows) == ROWS and all(len(r) == COLS for r in rows), shape
    light, dark = GROUND_BY_WORLD[world]
    base = [[0] * COLS for _ in range(ROWS)]
    props = [[0] * COLS for _ in range(ROWS)]
    wall = [[0] * COLS for _ in range(ROWS)]
    for r in range(ROWS):
        for c in range(COLS):
            ch = rows[r][c]
            if ch == " ":
                continue
            if ch == "#":
                base[r][c] = STONE
                continue
            base[r][c] = light if (r + c) % 2 == 0 else dark
            if OBSTACLES[walls](r, c):
                wall[r][c] = WALL
                continue
            if OBSTACLES[ice](r, c):
                wall[r][c] = ICE
            if PATTERNS[pattern](r, c):
                thickness = DEPTHS[depth](r, c)
                # no line of three fits across a cell between holes or stones: only lines down its
                # column clear it, so it asks for one clear
                if row_run(rows[r], c) < 3:
                    thickness = 1
                props[r][c] = PIECE_FOR_DEPTH[thickness]
    return base, props, wall


def csv(layer):
    return ",\n".join(",".join(str(v) for v in row) for row in layer)


def tmx_text(base, props, wall):
    parts = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
        'width="8" height="10" tilewidth="90" tileheight="90" infinite="0" nextlayerid="4" nextobjectid="1">',
        ' <tileset firstgid="1" name="ground" tilewidth="90" tileheight="90" tilecount="6" columns="6">',
        '  <image source="01.png" width="540" height="90"/>',
        ' </tileset>',
        ' <tileset firstgid="7" name="pieces" tilewidth="90" tileheight="90" tilecount="6" columns="3">',
        '  <image source="02.png" width="270" height="180"/>',
        ' </tileset>',
    ]
    for i, (name, layer) in enumerate((("base", base), ("props", props), ("wall", wall)), start=1):
        parts.append(' <layer id="%d" name="%s" width="8" height="10">' % (i, name))
        parts.append('  <data encoding="csv">')
        parts.append(csv(layer))
        parts.append('</data>')
        parts.append(' </layer>')
    parts.append('</map>')
    return "\n".join(parts) + "\n"


def time_limit(world, base, props, wall):
    """A first estimate from the work a level asks for; a play-testing bot tunes the table later."""
    clears = sum({7: 3, 8: 2, 9: 1}.get(v, 0) for row in props for v in row)
    clears += sum(2 for row in wall for v in row if v == WALL) + sum(1 for row in wall for v in row if v == ICE)
    # a start-up allowance plus a share per piece to clear; world 1 leaves the most slack
    base_time, per_clear, low, high = {1: (90, 0.4, 90, 120), 2: (75, 0.35, 75, 150), 3: (60, 0.35, 60, 150)}[world]
    t = base_time + per_clear * clears
    return int(min(high, max(low, round(t / 5.0) * 5)))


TUNED_TIMES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tuned_times.json")


def tuned_times():
    """world -> level -> seconds, as the bot tuned them (empty without the file)."""
    if not os.path.exists(TUNED_TIMES):
        return {}
    with open(TUNED_TIMES) as f:
        table = json.load(f)
    return {int(w[len("world"):]): {int(l[len("worldItem"):]): item["time"] for l, item in levels.items()}
            for w, levels in table.items()}


def main(assets):
    out_dir = os.path.join(assets, "tmx")
    tuned = tuned_times()
    os.makedirs(out_dir, exist_ok=True)
    table = {}
    seen = {}
    for world, recipes in sorted(WORLDS.items()):
        assert len(recipes) == 30, world
        table["world%d" % world] = {}
        for level, recipe in enumerate(recipes, start=1):
            base, props, wall = build(world, recipe)
            text = tmx_text(base, props, wall)
            key = (csv([[v if v not in (1, 2, 3, 4, 5) else 1 for v in row] for row in base]), csv(props), csv(wall))
            if key in seen:
                sys.exit("levels: %d-%d repeats %s" % (world, level, seen[key]))
            seen[key] = "%d-%d" % (world, level)
            with open(os.path.join(out_dir, "%d-%d.tmx" % (world, level)), "w", newline="\n") as f:
                f.write(text)
            seconds = tuned.get(world, {}).get(level) or time_limit(world, base, props, wall)
            table["world%d" % world]["worldItem%d" % level] = {"time": seconds}
    with open(os.path.join(out_dir, "timeset.json"), "w", newline="\n") as f:
        json.dump(table, f, indent=2)
        f.write("\n")
    print("levels: %d maps and tmx/timeset.json" % len(seen))


if __name__ == "__main__":
    main(sys.argv[1])
