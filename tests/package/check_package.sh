#!/usr/bin/env bash
# Builds the Debian packages from their source package (scripts/package) and checks them as a
# packager would:
#   - lintian, pedantic and with its notes, finds nothing to warn about in the source package or
#     the .debs;
#   - Debian's compiler flags reached the program (-O2 -g, full hardening) and its debug symbols
#     are in match3-dbgsym;
#   - unpacked, the packages hold a working game (check_layout.sh) whose menu entry runs match3
#     from PATH, and the autopkgtest's tests (debian/tests) pass on them;
#   - a second build of the source package, in a clean chroot of Debian with nothing but its
#     Build-Depends (build_in_chroot.sh; on the machine itself, in a folder of another name, where
#     no chroot can be made) gives the same .debs, byte for byte.
#   check_package.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
fail() { echo "check_package: $*" >&2; exit 1; }
out=$root/build-package
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}
"$root/scripts/package" --out "$out" >/dev/null
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
debs=("$out"/match3_"$version"_*.deb "$out"/match3-data_"$version"_all.deb "$out"/match3-dbgsym_"$version"_*.deb)
for deb in "${debs[@]}"; do
  [ -f "$deb" ] || fail "$(basename "$deb") was not built"
done
for deb in "${debs[@]:0:2}"; do
  [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "$(basename "$deb") is not in section games"
done

# lintian: no error and no warning; its notes are shown.
report=$(lintian --pedantic -I --tag-display-limit 0 "$out/match3_$version.dsc" "${debs[@]}" 2>&1 |
         grep -v 'running with root privileges' || true)
[ -z "$report" ] || printf 'lintian:\n%s\n' "$report"
if grep -q -E '^(E|W):' <<<"$report"; then
  fail "lintian reports errors or warnings"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for deb in "${debs[@]}"; do
  dpkg-deb -x "$deb" "$work/root"
done
program=$work/root/usr/games/match3

# The flags: the producer of every compilation unit is -O2 -g, never the -O3 of a CMake build
# type; the program is position independent, fully read-only after relocation, stack-protected
# and fortified, and its debug symbols are those of its build id.
build_id=$(readelf -W -n "$program" | sed -n 's/.*Build ID: *\([0-9a-f]*\).*/\1/p')
debug=$work/root/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
[ -f "$debug" ] || fail "match3-dbgsym holds no symbols for build id $build_id"
producers=$(readelf -W --debug-dump=info "$debug" 2>/dev/null | grep -a 'DW_AT_producer' | grep -a 'GNU C' | sort -u || true)
[ -n "$producers" ] || fail "the debug symbols name no compiler"
! grep -q -e '-O3' <<<"$producers" || fail "some code was compiled with -O3: $(grep -m 1 -e -O3 <<<"$producers")"
grep -v -q -e ' -O2' <<<"$producers" && fail "some code was not compiled with -O2: $(grep -m 1 -v -e ' -O2' <<<"$producers")"
# (Each listing is read whole before it is searched: grep -q would close the pipe early.)
header=$(readelf -W -h "$program") dynamic=$(readelf -W -d "$program") segments=$(readelf -W -l "$program")
symbols=$(readelf -W --dyn-syms "$program")
grep -q 'Type: *DYN' <<<"$header" || fail "the program is not position independent"
grep -q 'BIND_NOW' <<<"$dynamic" || fail "the program is not linked with -z now"
grep -q 'GNU_RELRO' <<<"$segments" || fail "the program has no read-only relocations"
grep -q '__stack_chk_fail' <<<"$symbols" || fail "the program has no stack protector"
grep -q -E '__[a-z]+_chk@' <<<"$symbols" || fail "the program is not fortified"

grep -q '^Exec=match3$' "$work/root/usr/share/applications/"*.desktop || fail "the menu entry does not run match3 from PATH"
app_id=$(basename "$(ls "$work"/root/usr/share/applications/*.desktop)" .desktop)
"$here/check_layout.sh" "$work/root/usr" "$version" "$app_id"
[ -f "$work/root/usr/share/doc/match3-data/copyright" ] || fail "match3-data has no copyright file"

# The autopkgtest's tests, on the unpacked packages.
tests=$(sed -n 's/^Tests: *//p' "$root/debian/tests/control")
for t in $tests; do
  mkdir -p "$work/autopkgtest-$t"
  PATH=$work/root/usr/games:$PATH AUTOPKGTEST_TMP=$work/autopkgtest-$t SDL_AUDIODRIVER=dummy \
    "$root/debian/tests/$t" >"$work/$t.log" 2>&1 || fail "autopkgtest $t failed: $(tail -n 5 "$work/$t.log")"
done

# The second build, and the comparison. Builds are the same only from the same build packages:
# where this machine's are older than the archive's that the chroot was made from, both builds
# compared are made in the chroot.
build_packages() { sed -n '/^Installed-Build-Depends:/,/^[A-Z]/{/^ /p}' "$1" | tr -d ' ,' | sort; }
first=("${debs[@]}")
second_build() { # FOLDER: the .debs of a build of the source package made there
  local code=0
  "$here/build_in_chroot.sh" "$out/match3_$version.dsc" "$1" >/dev/null || code=$?
  [ "$code" -eq 0 ] && return 0
  [ "$code" -eq 77 ] || fail "the build in a clean chroot failed"
  echo "check_package: no clean chroot here; the second build runs on this machine in another folder"
  mkdir -p "$work/other folder"
  rm -rf "$work/other folder/tree"
  dpkg-source -x "$out/match3_$version.dsc" "$work/other folder/tree" >/dev/null
  (cd "$work/other folder/tree" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b \
    >"$work/again.log" 2>&1) || fail "the second build failed: $(tail -n 20 "$work/again.log")"
  mkdir -p "$1"
  mv "$work/other folder"/*.deb "$work/other folder"/*.buildinfo "$1/"
}
second_build "$work/again"
newer=$(comm -13 <(build_packages "$out/match3_${version}_amd64.buildinfo") \
                 <(build_packages "$work/again/match3_${version}_amd64.buildinfo"))
if [ -n "$newer" ]; then
  echo "check_package: $(wc -l <<<"$newer") of the chroot's build packages are newer than this machine's" \
       "($(head -n 4 <<<"$newer" | tr '\n' ' ')...); comparing two builds in the chroot"
  second_build "$work/again2"
  first=()
  for deb in "${debs[@]}"; do first+=("$work/again2/$(basename "$deb")"); done
fi
for deb in "${first[@]}"; do
  second=$work/again/$(basename "$deb")
  [ -f "$deb" ] && [ -f "$second" ] || fail "a build made no $(basename "$deb")"
  if ! cmp -s "$deb" "$second"; then
    if command -v diffoscope >/dev/null; then
      diffoscope --text - "$deb" "$second" | head -n 80 >&2 || true
    fi
    fail "$(basename "$deb") differs between two builds of the same source"
  fi
done
echo "check_package: $(basename "${debs[0]}"), $(basename "${debs[1]}") and $(basename "${debs[2]}") are fine and reproducible"
