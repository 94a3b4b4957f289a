#!/usr/bin/env python3
"""Checks every level map and the time table.

For each tmx/W-L.tmx: an orthogonal 8 x 10 map of 90 x 90 tiles; the ground tile set at first
tile 1 and "02.png" at first tile 7, with images that exist next to the map; three CSV layers,
base, props and wall, each of 80 known tile numbers; holes only at the top or the bottom of a
column; props and walls only on ground; every ground cell reachable by falling or sliding tiles
(stones block for good, wooden walls and ice are taken as broken in the end); every wall can be
hit by a clear next to it; at least one target. For tmx/timeset.json: a positive whole number of
seconds for every world and level.
Usage: validate_levels.py ASSETS_DIR   (exit status 1 and one line per problem when a check fails)"""
import json
import os
import sys
import xml.etree.ElementTree as ET

COLS, ROWS, TILE = 8, 10, 90
WORLDS, LEVELS = 3, 30
HOLE, STONE = 0, 6
BASE_OK = {0, 1, 2, 3, 4, 5, 6}
PROPS_OK = {0, 7, 8, 9}
WALL_OK = {0, 10, 11}
LAYER_NAMES = ["base", "props", "wall"]


def read_map(path, problems):
    """Returns (base, props, wall) as lists of rows (top row first) or None."""
    name = os.path.relpath(path, os.path.dirname(os.path.dirname(path)))
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as e:
        problems.append("%s: cannot read: %s" % (name, e))
        return None
    attrs = root.attrib
    want = {"orientation": "orthogonal", "width": str(COLS), "height": str(ROWS),
            "tilewidth": str(TILE), "tileheight": str(TILE)}
    for key, value in want.items():
        if attrs.get(key) != value:
            problems.append("%s: map %s is %r, expected %r" % (name, key, attrs.get(key), value))
    tilesets = {ts.get("firstgid"): ts for ts in root.findall("tileset")}
    for gid, image in (("1", None), ("7", "02.png")):
        ts = tilesets.get(gid)
        if ts is None:
            problems.append("%s: no tile set with first tile %s" % (name, gid))
            continue
        img = ts.find("image")
        source = img.get("source") if img is not None else None
        if source is None:
            problems.append("%s: tile set %s has no image" % (name, gid))
            continue
        if image is not None and source != image:
            problems.append("%s: tile set %s uses %s, expected %s" % (name, gid, source, image))
        if not os.path.isfile(os.path.join(os.path.dirname(path), source)):
            problems.append("%s: tile set image %s is missing" % (name, source))
    layers = root.findall("layer")
    names = [layer.get("name") for layer in layers]
    if names != LAYER_NAMES:
        problems.append("%s: layers are %s, expected %s" % (name, names, LAYER_NAMES))
        return None
    grids = []
    for index, layer in enumerate(layers):
        data = layer.find("data")
        if data is None or data.get("encoding") != "csv":
            problems.append("%s: layer %d is not CSV" % (name, index))
            return None
        try:
            values = [int(v) for v in data.text.replace("\n", "").split(",") if v.strip() != ""]
        except ValueError:
            problems.append("%s: layer %d holds a value that is not a number" % (name, index))
            return None
        if len(values) != COLS * ROWS:
            problems.append("%s: layer %d has %d tiles, expected %d" % (name, index, len(values), COLS * ROWS))
            return None
        grids.append([values[r * COLS:(r + 1) * COLS] for r in range(ROWS)])
    return tuple(grids)


def reachable(base):
    """Cells (row, column) that tiles can reach: falling from above, then sliding one row down to a
    neighbouring column and falling on; stones stop both."""
    def open_cell(r, c):
        return 0 <= r < ROWS and 0 <= c < COLS and base[r][c] not in (HOLE, STONE)

    seen = set()
    todo = []

    def fall_from(r, c):
        while open_cell(r, c) and (r, c) not in seen:
            seen.add((r, c))
            todo.append((r, c))
            r += 1

    for c in range(COLS):
        r = 0
        while r < ROWS and base[r][c] == HOLE:
            r += 1
        fall_from(r, c)
    while todo:
        r, c = todo.pop()
        for dc in (-1, 1):
            if open_cell(r + 1, c + dc):
                fall_from(r + 1, c + dc)
    return seen


def check_level(name, grids, problems):
    base, props, wall = grids
    for label, grid, allowed in (("base", base, BASE_OK), ("props", props, PROPS_OK), ("wall", wall, WALL_OK)):
        for r in range(ROWS):
            for c in range(COLS):
                if grid[r][c] not in allowed:
                    problems.append("%s: %s layer has unknown tile %d at column %d, row %d" % (name, label, grid[r][c], c, r))
    ground = {(r, c) for r in range(ROWS) for c in range(COLS) if base[r][c] not in (HOLE, STONE)}
    for c in range(COLS):
        column = [base[r][c] != HOLE for r in range(ROWS)]
        first = column.index(True) if True in column else ROWS
        last = ROWS - 1 - column[::-1].index(True) if True in column else -1
        if any(not column[r] for r in range(first, last + 1)):
            problems.append("%s: column %d has a hole between cells of the board" % (name, c))
    for r in range(ROWS):
        for c in range(COLS):
            if (props[r][c] or wall[r][c]) and (r, c) not in ground:
                problems.append("%s: target, wall or ice off the ground at column %d, row %d" % (name, c, r))
    for r, c in sorted(ground - reachable(base)):
        problems.append("%s: no tile can reach column %d, row %d" % (name, c, r))
    # walls break from clears next to them: some wall must touch a plain cell, and so on inwards
    walls = {(r, c) for (r, c) in ground if wall[r][c] == 10}
    broken = set()
    changed = True
    while changed:
        changed = False
        for r, c in sorted(walls - broken):
            for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                n = (r + dr, c + dc)
                if n in ground and (n not in walls or n in broken):
                    broken.add((r, c))
                    changed = True
                    break
    for r, c in sorted(walls - broken):
        problems.append("%s: the wall at column %d, row %d can never be hit" % (name, c, r))
    if not any(props[r][c] in (7, 8, 9) for r in range(ROWS) for c in range(COLS)):
        problems.append("%s: no target cell" % name)


def check_times(assets, problems):
    path = os.path.join(assets, "tmx", "timeset.json")
    try:
        with open(path) as f:
            table = json.load(f)
    except (OSError, ValueError) as e:
        problems.append("tmx/timeset.json: cannot read: %s" % e)
        return
    for w in range(1, WORLDS + 1):
        world = table.get("world%d" % w)
        if not isinstance(world, dict):
            problems.append("tmx/timeset.json: no world%d" % w)
            continue
        for l in range(1, LEVELS + 1):
            item = world.get("worldItem%d" % l)
            t = item.get("time") if isinstance(item, dict) else None
            if not isinstance(t, int) or isinstance(t, bool) or t <= 0:
                problems.append("tmx/timeset.json: world%d/worldItem%d has no positive whole time" % (w, l))


def main(assets):
    problems = []
    seen = {}
    for w in range(1, WORLDS + 1):
        for l in range(1, LEVELS + 1):
            name = "tmx/%d-%d.tmx" % (w, l)
            grids = read_map(os.path.join(assets, name), problems)
            if grids is None:
                continue
            check_level(name, grids, problems)
            shape = tuple(tuple(tuple(v if v not in (1, 2, 3, 4, 5) else 1 for v in row) for row in g) for g in grids)
            if shape in seen:
                problems.append("%s: same layout as %s" % (name, seen[shape]))
            seen[shape] = name
    check_times(assets, problems)
    for p in problems:
        print(p)
    print("validate_levels: %d maps, %d problems" % (len(seen), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")))
