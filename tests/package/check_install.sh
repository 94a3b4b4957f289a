#!/usr/bin/env bash
# A staged `cmake --install` of a build into a prefix of one's own (its name with a space, as a
# home folder's may have): its desktop entry starts the installed program the way a desktop's menu
# does (gio launch), and the prefix, moved elsewhere afterwards (the game must not care where it
# lies), passes check_layout.sh.
#   check_install.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1 version=$2 app_id=$3
fail() { echo "check_install: $*" >&2; exit 1; }
work=$(mktemp -d)
game_pid=
cleanup() {
  [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
prefix="$work/my games"
cmake --install "$build" --prefix "$prefix" >/dev/null
entry=$prefix/share/applications/$app_id.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
# The desktop entry rules quote a path with a space in double quotes, a string value doubling the
# backslashes of its escapes.
[ "$exec_line" = "\"$prefix/games/match3\"" ] || fail "the desktop entry starts '$exec_line', not the installed program"

command -v gio >/dev/null || fail "gio (package libglib2.0-bin) is needed to start the desktop entry"
mkdir -p "$work/home"
HOME=$work/home XDG_STATE_HOME=$work/state SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy gio launch "$entry"
log=$work/state/match3/match3.log
for _ in $(seq 200); do
  grep -q '^visibleSize' "$log" 2>/dev/null && break
  sleep 0.05
done
grep -q '^window: ' "$log" 2>/dev/null || fail "the menu entry started no game: $(cat "$log" 2>/dev/null)"
game_pid=$(pgrep -f -x "$prefix/games/match3" | head -n 1) || true
[ -n "$game_pid" ] || fail "no game of the prefix is running"
[ "$(readlink "/proc/$game_pid/exe")" = "$prefix/games/match3" ] || fail "the menu entry started another program"
kill "$game_pid"
game_pid=

mv "$prefix" "$work/moved"
exec "$(dirname "$0")/check_layout.sh" "$work/moved" "$version" "$app_id"
