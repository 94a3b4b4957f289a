#!/usr/bin/env python3
"""The committed pictures and letters sheets of every language are exactly what the art tools
draw from the translation table (tools/art/words.py) and the catalogues (po/): a word or a
translation changed without drawing again fails here.
Run with Debian's python3 (cairo). Usage: check_pictures_reproducible.py SOURCE_DIR"""
import filecmp
import os
import subprocess
import sys
import tempfile


def files(folder):
    return sorted(os.path.relpath(os.path.join(base, n), folder) for base, _, names in os.walk(folder) for n in names)


def main(source):
    committed = os.path.join(source, "assets", "lang")
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([sys.executable, "build.py", tmp, "--languages-only"], cwd=os.path.join(source, "tools", "art"),
                       check=True, stdout=subprocess.DEVNULL)
        made = os.path.join(tmp, "assets", "lang")
        drawn, kept = files(made), files(committed)
        problems = ["not committed: lang/%s" % n for n in sorted(set(drawn) - set(kept))]
        problems += ["drawn no more: lang/%s" % n for n in sorted(set(kept) - set(drawn))]
        problems += ["differs from what the art tools draw: lang/%s" % n for n in sorted(set(drawn) & set(kept))
                     if not filecmp.cmp(os.path.join(made, n), os.path.join(committed, n), shallow=False)]
    for p in problems:
        print(p)
    if problems:
        print("draw them again: tools/make_assets (or /usr/bin/python3 tools/art/build.py . --languages-only)")
    print("check_pictures_reproducible: %d files, %d problems" % (len(drawn), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1])))
