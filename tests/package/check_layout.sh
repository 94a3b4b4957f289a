#!/usr/bin/env bash
# Checks an installed game under PREFIX (a staged `cmake --install`, or a package unpacked with
# dpkg-deb -x): the files a desktop and a packager expect are there, and the program runs from
# there as it is, finding its assets from its own folder.
#   check_layout.sh PREFIX VERSION APP_ID
set -euo pipefail
prefix=$1 version=$2 app_id=$3
fail() { echo "check_layout: $*" >&2; exit 1; }

for f in games/match3 share/games/match3/assets/tmx/timeset.json share/games/match3/assets/icon.png \
         share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
         share/man/man6/match3.6.gz share/doc/match3/copyright share/doc/match3/changelog.gz; do
  [ -e "$prefix/$f" ] || fail "$f is missing under $prefix"
done
# The player's README (compressed), and the level designer's guide the man page points to
# (compressed in a package).
for f in share/doc/match3/README.gz share/doc/match3/levels/pieces.png; do
  [ -e "$prefix/$f" ] || fail "$f is missing under $prefix"
done
[ -e "$prefix/share/doc/match3/levels.md" ] || [ -e "$prefix/share/doc/match3/levels.md.gz" ] ||
  fail "share/doc/match3/levels.md is missing under $prefix"
[ ! -e "$prefix/share/doc/match3/README.md" ] || fail "the developers' README is installed"
# Only the game's own files among the assets: the 90 levels, their two tile sets and pictures, the
# time table; the Tiled project and designers' maps of other names stay out.
extra=$(cd "$prefix/share/games/match3/assets/tmx" && ls | grep -vE '^([0-9]+-[0-9]+\.tmx|ground\.tsx|pieces\.tsx|0[12]\.png|timeset\.json)$' || true)
[ -z "$extra" ] || fail "the installed levels folder holds other files: $extra"
[ "$(ls "$prefix"/share/games/match3/assets/tmx/*-*.tmx | wc -l)" = 90 ] || fail "the installed game has not 90 levels"
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png
  [ -f "$icon" ] || fail "no ${size}px icon"
  # PNG width and height are the big-endian words at bytes 16 and 20.
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4, $7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the ${size}px icon is ${w}x$h"
done

[ "$("$prefix/games/match3" --version)" = "match3 $version" ] || fail "--version does not print match3 $version"

# From a folder with no assets, with no --assets: one frame of the title screen.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'frames 1\ndump -\n' >"$work/one.txt"
(cd "$work" && "$prefix/games/match3" --save-dir "$work/save" --script one.txt >"$work/dump.json" 2>"$work/err") ||
  fail "the program did not run: $(cat "$work/err")"
python3 - "$work/dump.json" "$prefix" <<'PY' || fail "the program did not use the installed assets"
import json, os, sys
dump = json.load(open(sys.argv[1]))
assets = os.path.realpath(dump["assets"])
expected = os.path.realpath(os.path.join(sys.argv[2], "share/games/match3/assets"))
sys.exit(0 if assets == expected and dump["scene"] == "MainScene" else 1)
PY
# With a game service configured, the program finds its HTTP module from its own folder.
mkdir -p "$work/config/match3"
echo "server = http://127.0.0.1:9" >"$work/config/match3/config"
printf 'frames 1\n' >"$work/frame.txt"
(cd "$work" && XDG_CONFIG_HOME="$work/config" "$prefix/games/match3" --save-dir "$work/save-service" \
   --script frame.txt >"$work/out" 2>&1) || fail "the program did not run with a service: $(cat "$work/out")"
! grep -q "HTTP module" "$work/out" || fail "the installed game has no HTTP module: $(grep "HTTP module" "$work/out")"
echo "check_layout: $prefix holds a working game"
