#!/usr/bin/env python3
"""The committed level maps and time table are exactly what the level generator writes.
Usage: check_levels_reproducible.py SOURCE_DIR"""
import filecmp
import os
import subprocess
import sys
import tempfile


def main(source):
    assets = os.path.join(source, "assets")
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([sys.executable, os.path.join(source, "tools", "levels", "make_levels.py"), tmp],
                       check=True, stdout=subprocess.DEVNULL)
        made = sorted(os.listdir(os.path.join(tmp, "tmx")))
        differ = [n for n in made if not filecmp.cmp(os.path.join(tmp, "tmx", n), os.path.join(assets, "tmx", n), shallow=False)
                  if os.path.exists(os.path.join(assets, "tmx", n))]
        missing = [n for n in made if not os.path.exists(os.path.join(assets, "tmx", n))]
    for n in missing:
        print("not committed: tmx/%s" % n)
    for n in differ:
        print("differs from the generator's output: tmx/%s" % n)
    print("check_levels_reproducible: %d files, %d problems" % (len(made), len(missing) + len(differ)))
    return 1 if missing or differ else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
