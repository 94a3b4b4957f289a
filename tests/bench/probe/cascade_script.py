#!/usr/bin/env python3
"""Writes the driver script of scripts/bench's full-board cascades and proves that they clear.

Level 3-30 opens and its tip is tapped away; then, CASCADES times, every cell that holds a tile
as the board stands is coloured in stripes of three columns (each column one long line) except
for two neighbours whose colours are exchanged, and those two are dragged back into place: the
swap makes a line through a moved tile, so the game takes it, and the clear pass that follows
takes the whole board with its line and colour effects, and the refill cascades. The stripes are
made from the board of that very moment (the game run headless on the script so far, same seed),
so they fit the cells that the walls and their breaking leave open.

The script is run headless once more with a dump after each cascade: every cascade must have
scored points and run clear passes, or this fails (exit 1) and the benchmark with it; the expected
final score is written beside the script (OUT.score), for the window's own run to be checked
against (its script ends with `dump DUMP`), and the score after each cascade (OUT.scores, for the
page, which runs the same script).

  cascade_script.py GAME SEED CASCADES SECONDS OUT DUMP

SECONDS is the time each cascade runs before the next begins."""
import json
import os
import subprocess
import sys
import tempfile

LEVEL = "3-30"
COLUMNS, ROWS = 8, 10
SAMPLE_FRAMES = 6


def centre(x, y):
    # Cell centres in design coordinates (origin bottom left) of the 800 x 1280 layout.
    return 40 + 90 * x + 45, 168 + 90 * y + 45


def run_headless(game, seed, script, work):
    path = os.path.join(work, "script.txt")
    with open(path, "w") as f:
        f.write(script)
    result = subprocess.run([game, "--seed", seed, "--save-dir", os.path.join(work, "store"), "--script", path],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit(f"cascade_script: the game failed on the script ({result.returncode}): {result.stderr[-500:]}")


def board_now(game, seed, script, work):
    dump = os.path.join(work, "now.json")
    run_headless(game, seed, script + f"dump {dump}\n", work)
    state = json.load(open(dump))["game"]
    if not state:
        sys.exit("cascade_script: the play screen of " + LEVEL + " is not running")
    return state


def run_length(grid, x, y, dx, dy):
    colour = grid[(x, y)]
    length = 1
    for sign in (1, -1):
        step = 1
        while grid.get((x + sign * dx * step, y + sign * dy * step)) == colour:
            length += 1
            step += 1
    return length


def makes_line(grid, x, y):
    return grid.get((x, y), 0) > 0 and (run_length(grid, x, y, 1, 0) >= 3 or run_length(grid, x, y, 0, 1) >= 3)


def cascade_board(state):
    """Stripes on the cells that hold a tile now, two neighbours exchanged; the rows (top first)
    and the drag that puts them back."""
    rows = state["board"]
    cells = {(c["x"], c["y"]): c for c in state["cells"]}
    holds = {(x, y) for (x, y), c in cells.items()
             if c["onBoard"] and not c["wall"] and rows[ROWS - 1 - y][x] != "0"}
    movable = {(x, y) for (x, y) in holds if not cells[(x, y)]["ice"]}
    striped = {(x, y): 1 + x % 3 for (x, y) in holds}
    for y in range(ROWS - 1, -1, -1):
        for x in range(COLUMNS - 1):
            a, b = (x, y), (x + 1, y)
            if a not in movable or b not in movable:
                continue
            placed = dict(striped)
            placed[a], placed[b] = striped[b], striped[a]
            if makes_line(striped, *a) or makes_line(striped, *b):
                rows_out = ["".join(str(placed.get((cx, ry), 0)) for cx in range(COLUMNS))
                            for ry in range(ROWS - 1, -1, -1)]
                return rows_out, (centre(*a), centre(*b))
    sys.exit("cascade_script: no two neighbours on the board of " + LEVEL + " make a line when swapped back")


def main(game, seed, cascades, seconds, out, final_dump):
    cascades, frames = int(cascades), round(float(seconds) * 60)
    head = f"level {LEVEL}\nframes 30\ntap 400 100\nwait 1\n"
    steps = []
    with tempfile.TemporaryDirectory() as work:
        for _ in range(cascades):
            rows, ((x1, y1), (x2, y2)) = cascade_board(board_now(game, seed, head + "".join(steps), work))
            steps.append(f"set-board {' '.join(rows)}\ndrag {x1} {y1} {x2} {y2}\nframes {frames}\n")
        # The proof: the same frames with a dump every tenth of a second (a dump runs no frame).
        checked, samples = head, []
        for i, step in enumerate(steps):
            checked += step[:step.rindex("frames ")]
            samples.append([])
            for k in range(0, frames, SAMPLE_FRAMES):
                samples[-1].append(os.path.join(work, f"c{i}-{k}.json"))
                checked += f"frames {min(SAMPLE_FRAMES, frames - k)}\ndump {samples[-1][-1]}\n"
        run_headless(game, seed, checked, work)
        score, passes_before, scores = 0, 0, []
        for i, paths in enumerate(samples):
            states = [json.load(open(path))["game"] for path in paths]
            if not all(states):
                sys.exit(f"cascade_script: the play screen closed during cascade {i + 1}")
            # A pass adds one to the count; the count starts again when the board comes to rest.
            passes = 0
            for state in states:
                now = state["clearPasses"]
                passes += now - passes_before if now >= passes_before else now
                passes_before = now
            points = states[-1]["score"] - score
            if points <= 0 or passes < 1:
                sys.exit(f"cascade_script: cascade {i + 1} cleared nothing ({points} points, {passes} clear passes)")
            print(f"cascade {i + 1}: {points} points in {passes} clear pass{'' if passes == 1 else 'es'}")
            score = states[-1]["score"]
            scores.append(score)
    with open(out, "w") as f:
        f.write(head + "".join(steps) + f"dump {final_dump}\n")
    with open(out + ".score", "w") as f:
        f.write(f"{score}\n")
    with open(out + ".scores", "w") as f:
        f.write(" ".join(map(str, scores)) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    main(*sys.argv[1:7])
