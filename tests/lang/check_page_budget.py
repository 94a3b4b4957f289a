#!/usr/bin/env python3
"""The seven languages keep within their share of the page: what they add to the .wasm and the
data the page downloads (each language's pictures and letters sheet, assets/lang/, and the compiled
catalogues built into the game) stays under BUDGET. The code that reads catalogues and lays out the
languages' numbers and days is counted at CODE_BYTES: the .wasm with and without the languages
measured 43.6 KB apart (docs/performance.md). The page's own words (PAGE_WORDS: its messages in
every language, English among them) count whole.
Usage: check_page_budget.py ASSETS_DIR CATALOGUES_DIR [PAGE_WORDS]"""
import os
import sys

BUDGET = 1_000_000
CODE_BYTES = 64 * 1024


def folder_bytes(folder, ending=""):
    return sum(os.path.getsize(os.path.join(base, name)) for base, _, names in os.walk(folder)
               for name in names if name.endswith(ending))


def main(assets, catalogues, page_words=None):
    pictures = folder_bytes(os.path.join(assets, "lang"))
    compiled = folder_bytes(catalogues, ".mo")
    words = os.path.getsize(page_words) if page_words else 0
    total = pictures + compiled + CODE_BYTES + words
    print("check_page_budget: pictures and letters %d, catalogues %d, code %d, page words %d: %d of %d bytes"
          % (pictures, compiled, CODE_BYTES, words, total, BUDGET))
    if compiled == 0:
        print("no compiled catalogue in %s" % catalogues)
        return 1
    return 0 if total <= BUDGET else 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
