#!/usr/bin/env bash
# The man page formats without warnings and documents every option the program's --help lists.
#   check_man_page.sh MAN_PAGE PROGRAM
set -euo pipefail
page=$1 program=$2
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null || true)
[ -z "$warnings" ] || { echo "check_man_page: $page: $warnings" >&2; exit 1; }
text=$(man -l "$page" 2>/dev/null | col -b)
missing=0
for option in $("$program" --help | grep -oE '^\s+--[a-z][a-z-]*' | tr -d ' '); do
  grep -qF -- "$option" <<<"$text" || { echo "check_man_page: $page does not document $option" >&2; missing=1; }
done
exit $missing
