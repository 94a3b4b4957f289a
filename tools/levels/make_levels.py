"""Writes the 90 level maps (tmx/W-L.tmx), the two tile sets they paint with (tmx/ground.tsx,
tmx/pieces.tsx: every piece named and typed for the Tiled editor) and the time table
(tmx/timeset.json) from layouts.py. A level whose recipe is PAINTED is a map a designer painted in
Tiled: it is kept as it is in the level folder, not written. The times come from tuned_times.json
beside this file where it names the level (written by `match3 bot --tune`, which plays every level),
else from a first estimate of the work a level asks for. The output is fully determined by these
files: running it again reproduces them byte for byte.
Usage: python3 make_levels.py ASSETS_DIR
       python3 make_levels.py --daily DAY [--attempt N] FILE.tmx
The second form writes the level of a day (DAY: UTC days since 1970-01-01) from a recipe that the
day's number picks, the same on every machine, and prints the recipe as JSON; the game service
asks for it (a recipe whose map has too few targets is drawn again with the next attempt)."""
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layouts import DEPTHS, OBSTACLES, PAINTED, PATTERNS, SHAPES, WORLDS  # noqa: E402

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


# The tile sets: (file, name, image, image width, height, columns, tiles). A tile is (class,
# name, layer it is painted on, its figures); a tile without a class is not a piece of the game.
# The map's tile numbers are what the game reads, so the ground set starts at 1 and the pieces at 7.
TILESETS = [
    ("ground.tsx", "ground", "01.png", 540, 90, 6, 1, [
        ("cell", "playable cell, world 1 light", "base", {}),
        ("cell", "playable cell, world 1 dark", "base", {}),
        ("cell", "playable cell, world 2 light", "base", {}),
        ("cell", "playable cell, worlds 2 and 3 dark", "base", {}),
        ("cell", "playable cell, world 3 light", "base", {}),
        ("stone", "stone: a cell no tile enters, never breaks", "base", {}),
    ]),
    ("pieces.tsx", "pieces", "02.png", 270, 180, 3, 7, [
        ("target", "target: 3 clears", "props", {"clears": 3}),
        ("target", "target: 2 clears", "props", {"clears": 2}),
        ("target", "target: 1 clear", "props", {"clears": 1}),
        ("wall", "wooden wall: breaks after 2 clears next to it", "wall", {"hits": 2}),
        ("ice", "ice: its tile cannot be swapped, breaks after 2 clears on it", "wall", {"hits": 2}),
        (None, None, None, {}),
    ]),
]


def tsx_text(name, image, width, height, columns, tiles):
    parts = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<tileset version="1.10" tiledversion="1.10.2" name="%s" tilewidth="90" tileheight="90" '
        'tilecount="%d" columns="%d">' % (name, len(tiles), columns),
        ' <image source="%s" width="%d" height="%d"/>' % (image, width, height),
    ]
    for index, (kind, label, layer, figures) in enumerate(tiles):
        if kind is None:
            continue
        parts.append(' <tile id="%d" type="%s">' % (index, kind))
        parts.append('  <properties>')
        parts.append('   <property name="piece" value="%s"/>' % label)
        parts.append('   <property name="layer" value="%s"/>' % layer)
        for key, value in sorted(figures.items()):
            parts.append('   <property name="%s" type="int" value="%d"/>' % (key, value))
        parts.append('  </properties>')
        parts.append(' </tile>')
    parts.append('</tileset>')
    return "\n".join(parts) + "\n"


def tmx_text(base, props, wall):
    parts = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
        'width="8" height="10" tilewidth="90" tileheight="90" infinite="0" nextlayerid="4" nextobjectid="1">',
    ]
    for file_name, _, _, _, _, _, first, _ in TILESETS:
        parts.append(' <tileset firstgid="%d" source="%s"/>' % (first, file_name))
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


def counted(n, noun):
    """"1 map", "2 maps"."""
    return "%d %s%s" % (n, noun, "" if n == 1 else "s")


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
            if recipe == PAINTED:
                painted = os.path.join(out_dir, "%d-%d.tmx" % (world, level))
                if not os.path.exists(painted):
                    sys.exit("levels: %d-%d is painted, but %s is missing" % (world, level, painted))
                seconds = tuned.get(world, {}).get(level)
                if not seconds:
                    sys.exit("levels: painted level %d-%d has no time in %s" % (world, level, TUNED_TIMES))
                table["world%d" % world]["worldItem%d" % level] = {"time": seconds}
                continue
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
    for file_name, name, image, width, height, columns, _, tiles in TILESETS:
        with open(os.path.join(out_dir, file_name), "w", newline="\n") as f:
            f.write(tsx_text(name, image, width, height, columns, tiles))
    with open(os.path.join(out_dir, "timeset.json"), "w", newline="\n") as f:
        json.dump(table, f, indent=2)
        f.write("\n")
    painted = sum(recipe == PAINTED for recipes in WORLDS.values() for recipe in recipes)
    print("levels: %s written, %s kept, the tile sets and tmx/timeset.json"
          % (counted(len(seen), "map"), counted(painted, "painted map")))


# A day's level needs something to clear: a recipe with fewer target cells is drawn again.
DAILY_MIN_TARGETS = 6


def daily_recipe(day, attempt):
    """The recipe and world look of a day's level: picked by the day's number alone."""
    pick = random.Random(day * 7919 + attempt * 104729)
    world = 1 + day % 3
    shape = pick.choice(sorted(SHAPES))
    pattern = pick.choice(sorted(PATTERNS))
    depth = pick.choice(sorted(DEPTHS, key=str))
    ice = pick.choice([None] + sorted(k for k in OBSTACLES if k and k.startswith("ice")))
    walls = pick.choice([None] + sorted(k for k in OBSTACLES if k and k.startswith("wall")))
    return world, (shape, pattern, depth, ice, walls)


def daily(day, attempt, out_path):
    for tries in range(attempt, attempt + 50):
        world, recipe = daily_recipe(day, tries)
        base, props, wall = build(world, recipe)
        targets = sum(1 for row in props for v in row if v)
        if targets >= DAILY_MIN_TARGETS:
            break
    else:
        sys.exit("levels: no recipe for day %d" % day)
    with open(out_path, "w", newline="\n") as f:
        f.write(tmx_text(base, props, wall))
    shape, pattern, depth, ice, walls = recipe
    print(json.dumps({"day": day, "attempt": tries, "world": world, "shape": shape, "targets": pattern,
                      "depth": depth, "ice": ice, "walls": walls}, sort_keys=True))


if __name__ == "__main__":
    if len(sys.argv) >= 4 and sys.argv[1] == "--daily":
        args = sys.argv[2:]
        attempt = 0
        if len(args) == 4 and args[1] == "--attempt":
            attempt = int(args[2])
            args = [args[0], args[3]]
        if len(args) != 2 or not args[0].isdigit():
            sys.exit("usage: make_levels.py --daily DAY [--attempt N] FILE.tmx")
        daily(int(args[0]), attempt, args[1])
    else:
        main(sys.argv[1])
