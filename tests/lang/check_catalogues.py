#!/usr/bin/env python3
"""The catalogues hold exactly the texts the game lays out: po/match3.pot is what the sources'
tr() and toTranslate() calls give today, every text has a translator's comment, and every
po/LANG.po, one per language of the game but English, passes msgfmt --check and translates every
text of the template and no other (a text the game no longer shows fails too).
Usage: check_catalogues.py SOURCE_DIR"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "lang"))
import po  # noqa: E402

FIX = "run tools/lang/update_catalogues, translate what is new or fuzzy in every po/LANG.po, and commit them"


def game_languages(source):
    """The codes of Classes/app/Language.cpp's table, English first."""
    with open(os.path.join(source, "Classes", "app", "Language.cpp"), encoding="utf-8") as f:
        return re.findall(r'\{\{"([A-Za-z-]+)", "', f.read())


def main(source):
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        fresh = os.path.join(tmp, "match3.pot")
        subprocess.run([os.path.join(source, "tools", "lang", "update_catalogues"), "--template", fresh], check=True)
        made = po.read(fresh)
    committed = po.read(os.path.join(source, "po", "match3.pot"))
    if [(e.key, e.comments) for e in made] != [(e.key, e.comments) for e in committed]:
        problems.append("po/match3.pot is not the sources' texts and comments any more: " + FIX)
    texts = [e.key for e in made]
    for e in made:
        if not any(c.startswith("TRANSLATORS:") for c in e.comments):
            problems.append('"%s" has no comment for the translators: put "// TRANSLATORS: where it shows, '
                            'how much room it has" on the line before its tr()' % e.msgid)
    languages = game_languages(source)
    catalogues = po.catalogues()
    if languages[:1] != ["en"] or sorted(catalogues) != sorted(languages[1:]):
        problems.append("the catalogues %s are not the game's languages but English %s"
                        % (sorted(catalogues), languages[1:]))
    for code, path in sorted(catalogues.items()):
        name = os.path.relpath(path, source)
        checked = subprocess.run(["msgfmt", "--check", "--output-file=/dev/null", path],
                                 capture_output=True, text=True)
        if checked.returncode != 0 or checked.stderr.strip():
            problems.append("%s: msgfmt --check: %s" % (name, checked.stderr.strip()))
        entries = po.read(path)
        live = {e.key: e for e in entries if not e.obsolete}
        for key in texts:
            entry = live.get(key)
            if entry is None:
                problems.append('%s lacks "%s": %s' % (name, key[1], FIX))
            elif not entry.translated:
                problems.append('%s leaves "%s" %s: %s' % (name, key[1], "fuzzy" if "fuzzy" in entry.flags
                                                           else "untranslated", FIX))
        for e in entries:
            if e.key not in texts or e.obsolete:
                problems.append('%s has "%s", which the game no longer shows: %s' % (name, e.msgid, FIX))
    for p in problems:
        print(p)
    print("check_catalogues: %d texts, %d catalogues, %d problems" % (len(texts), len(catalogues), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1])))
