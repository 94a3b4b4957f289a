#!/usr/bin/env bash
# The game opens its window under a Wayland compositor with no X server to fall back on: weston,
# nested in a virtual X screen of its own, and the game started without DISPLAY.
#   wayland_window.sh MATCH3 ASSETS
# Exits 77 (skipped) with the reason when Xvfb or weston is missing or weston cannot run here.
set -euo pipefail
game=$1 assets=$2
skip() { echo "wayland_window: skipped: $*"; exit 77; }
fail() { echo "wayland_window: $*" >&2; exit 1; }
command -v Xvfb >/dev/null || skip "no Xvfb (Debian package xvfb)"
command -v weston >/dev/null || skip "no weston (Debian package weston)"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Waits up to ten seconds for a test to hold.
await() { for _ in $(seq 100); do eval "$1" && return 0; sleep 0.1; done; return 1; }

# A free X display: Xvfb picks one and writes its number on descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1400x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
await '[ -s "$work/display" ]' || skip "Xvfb did not start: $(tail -n 2 "$work/xvfb.log")"
mkdir -m 700 "$work/runtime"
DISPLAY=:$(head -n 1 "$work/display") XDG_RUNTIME_DIR=$work/runtime \
  weston --backend=x11-backend.so --use-pixman --width=1100 --height=1300 --socket=match3-test \
  --no-config --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
await '[ -S "$work/runtime/match3-test" ]' ||
  skip "weston cannot run here: $(grep -m 1 -i -E 'fatal|error' "$work/weston.log" || tail -n 1 "$work/weston.log")"

# Under AddressSanitizer, leaks are not looked for here: the system's Wayland, EGL and libdecor
# code leaves some at exit, much of it in libraries loaded and gone again by then, which no
# suppression can name. The game's own leaks are looked for by the window tests on SDL's dummy
# video driver.
env -u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY=match3-test XDG_RUNTIME_DIR="$work/runtime" \
  SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$work/state" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$game" --assets "$assets" --save-dir "$work/save" >"$work/out" 2>"$work/err" &
game_pid=$!
pids+=("$game_pid")
log=$work/state/match3/match3.log
await 'grep -q "^visibleSize" "$log" 2>/dev/null || ! kill -0 $game_pid 2>/dev/null' || true
kill -0 "$game_pid" 2>/dev/null || { wait "$game_pid" || true; fail "the game ended at once: $(cat "$work/err")"; }
grep -q "^window: .* on wayland, drawn by software" "$log" || fail "no Wayland window in the log: $(cat "$log")"
grep -q "^visibleSize" "$log" || fail "the title did not start: $(cat "$log")"
kill -TERM "$game_pid"
code=0; wait "$game_pid" || code=$?
[ "$code" = 0 ] || fail "the game ended with $code on SIGTERM: $(cat "$work/err")"
! grep -q "Compose file" "$work/err" "$log" || fail "xkbcommon complained about the compose file: $(cat "$work/err")"
echo "wayland_window: the game drew its title in a Wayland window"
