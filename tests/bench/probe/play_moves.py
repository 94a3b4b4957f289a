#!/usr/bin/env python3
"""Writes a driver script of a player making moves on a level, for scripts/bench to replay in a
window: the level opens, its tip is tapped away, and then every two seconds a swap that makes a
line is dragged. Each move is found by running the game headless on the script so far (same seed,
so the replay in the window sees the same boards) and looking at the board it dumps.

  play_moves.py GAME SEED LEVEL MOVES OUT [WAY]

WAY "player" reaches level 1-1 as a player does (title, world 1, level 1, the tip tapped away)
instead of opening it directly."""
import json
import os
import subprocess
import sys
import tempfile


def centre(x, y):
    # Cell centres in design coordinates (origin bottom left) of the 800 x 1280 layout.
    return 40 + 90 * x + 45, 168 + 90 * y + 45


def makes_line(grid, x, y):
    colour = grid.get((x, y), 0)
    if colour <= 0:
        return False
    for dx, dy in ((1, 0), (0, 1)):
        run = 1
        for sign in (1, -1):
            step = 1
            while grid.get((x + sign * dx * step, y + sign * dy * step), -1) == colour:
                run += 1
                step += 1
        if run >= 3:
            return True
    return False


def find_move(game):
    rows = game["board"]  # top row first
    movable = {}
    for cell in game["cells"]:
        if not cell["wall"] and not cell["ice"] and cell.get("onBoard", True):
            movable[(cell["x"], cell["y"])] = True
    grid = {}
    for r, row in enumerate(rows):
        y = len(rows) - 1 - r
        for x, c in enumerate(row):
            grid[(x, y)] = int(c)
    for (x, y) in sorted(movable):
        for nx, ny in ((x + 1, y), (x, y + 1)):
            if (nx, ny) not in movable or grid.get((x, y), 0) <= 0 or grid.get((nx, ny), 0) <= 0:
                continue
            swapped = dict(grid)
            swapped[(x, y)], swapped[(nx, ny)] = grid[(nx, ny)], grid[(x, y)]
            if makes_line(swapped, x, y) or makes_line(swapped, nx, ny):
                return (x, y), (nx, ny)
    return None


# The taps of a player's way from the title to level 1-1's board.
PLAYERS_WAY = "frames 30\ntap 400 540\nwait 1\ntap 236 945\nwait 1\ntap 145 980\nwait 1\ntap 400 100\nwait 1\n"


def main(game_binary, seed, level, moves, out, way="direct"):
    if way == "player" and level != "1-1":
        sys.exit("play_moves: a player's way is known to level 1-1 only")
    script = PLAYERS_WAY if way == "player" else f"level {level}\nframes 30\ntap 400 100\nwait 1\n"
    with tempfile.TemporaryDirectory() as work:
        for _ in range(int(moves)):
            dump = os.path.join(work, "board.json")
            with open(os.path.join(work, "script.txt"), "w") as f:
                f.write(script + f"dump {dump}\n")
            subprocess.run([game_binary, "--seed", seed, "--save-dir", os.path.join(work, "store"), "--script",
                            os.path.join(work, "script.txt")], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=True)
            game = json.load(open(dump))["game"]
            move = find_move(game) if game else None
            if not move or game.get("levelOver"):
                break
            (x1, y1), (x2, y2) = centre(*move[0]), centre(*move[1])
            script += f"drag {x1} {y1} {x2} {y2}\nwait 2\n"
    with open(out, "w") as f:
        f.write(script)


if __name__ == "__main__":
    if len(sys.argv) not in (6, 7):
        sys.exit(__doc__)
    main(*sys.argv[1:])
