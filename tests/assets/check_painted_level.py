#!/usr/bin/env python3
"""A painted level takes a place in a world as docs/levels.md tells a designer: on copies of the
level tools and the level folder, the seventh recipe of world 2 becomes the bare name PAINTED, the
level guide's example map becomes tmx/2-7.tmx and gets a time in tuned_times.json; the level
generator keeps the map as it is, says so in words that count right, writes the time into the
time table, and `match3 check` passes every level.
Usage: check_painted_level.py SOURCE_DIR MATCH3"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

PAINTED_TIME = 77


def painted_recipe(layouts_text, world, level):
    """layouts.py with the recipe of the level replaced by the bare name PAINTED."""
    lines = layouts_text.split("\n")
    start = lines.index("    %d: [" % world)
    recipes = [i for i in range(start + 1, len(lines)) if lines[i].startswith("        (")]
    lines[recipes[level - 1]] = "        PAINTED,"
    return "\n".join(lines)


def main(source, match3):
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        tools = os.path.join(tmp, "levels")
        shutil.copytree(os.path.join(source, "tools", "levels"), tools)
        layouts = os.path.join(tools, "layouts.py")
        with open(layouts) as f:
            text = f.read()
        with open(layouts, "w") as f:
            f.write(painted_recipe(text, 2, 7))
        tuned = os.path.join(tools, "tuned_times.json")
        with open(tuned) as f:
            times = json.load(f)
        times["world2"]["worldItem7"]["time"] = PAINTED_TIME
        with open(tuned, "w") as f:
            json.dump(times, f, indent=2)

        tmx = os.path.join(tmp, "assets", "tmx")
        shutil.copytree(os.path.join(source, "assets", "tmx"), tmx)
        with open(os.path.join(source, "docs", "levels", "example.tmx")) as f:
            example = re.sub(r'source="[^"]*/([a-z]+\.tsx)"', r'source="\1"', f.read())
        painted = os.path.join(tmx, "2-7.tmx")
        with open(painted, "w") as f:
            f.write(example)

        made = subprocess.run([sys.executable, os.path.join(tools, "make_levels.py"), os.path.join(tmp, "assets")],
                              capture_output=True, text=True)
        said = "levels: 89 maps written, 1 painted map kept, the tile sets and tmx/timeset.json\n"
        if made.returncode != 0 or made.stdout != said:
            problems.append("make_levels said %r (exit %d), not %r" % (made.stdout + made.stderr, made.returncode, said))
        with open(painted) as f:
            if f.read() != example:
                problems.append("the painted map was written over")
        with open(os.path.join(tmx, "timeset.json")) as f:
            seconds = json.load(f)["world2"]["worldItem7"]["time"]
        if seconds != PAINTED_TIME:
            problems.append("the time table gives 2-7 %s seconds, not %d" % (seconds, PAINTED_TIME))

        check = subprocess.run([match3, "--assets", os.path.join(tmp, "assets"), "check"], capture_output=True,
                               text=True)
        if check.returncode != 0 or check.stderr or check.stdout != "check: 90 maps, 0 problems\n":
            problems.append("check: exit %d, %r" % (check.returncode, check.stderr + check.stdout))
    for p in problems:
        print(p)
    print("check_painted_level: %d problems" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
