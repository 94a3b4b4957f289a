#!/usr/bin/env bash
# Builds a source package in a clean Debian system of its own, as Debian's build daemons do: a
# minimal chroot made by debootstrap from Debian's archive (the machine's own suite and mirror),
# with nothing but build-essential and the package's Build-Depends, the source unpacked and built
# there in a folder of another name than the first build's.
#   build_in_chroot.sh DSC OUT_DIR
# Prints the .debs it made in OUT_DIR (with the build's .buildinfo). Exits 77, saying why, where no chroot can be made here (not
# root, no debootstrap, no archive to reach). The chroot with its build dependencies is kept in
# ${MATCH3_CACHE:-~/.cache/match3}/chroot-* for a week and made again when the Build-Depends change.
set -euo pipefail
dsc=$(realpath "$1") out=$2
skip() { echo "build_in_chroot: no clean chroot: $*" >&2; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "debootstrap and chroot need root"
command -v debootstrap >/dev/null || skip "no debootstrap (Debian package debootstrap)"
. /etc/os-release
suite=${VERSION_CODENAME:?}
# The mirror and suites of the machine's own sources, so the chroot gets the packages it has.
sources=$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null | grep -v '^#' || true)
mirror=$(sed -n 's/^URIs: *//p; s/^deb \(\[[^]]*\] \)\?\([^ ]*\) .*/\2/p' <<<"$sources" | grep -v security | head -n 1)
mirror=${mirror:-http://deb.debian.org/debian}

depends=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$dsc" | sed '$d')
key=$(printf '%s\n%s\n%s\n%s\n' "$suite" "$mirror" "$sources" "$depends" | sha256sum | cut -c1-16)
cache=${MATCH3_CACHE:-$HOME/.cache/match3}
root=$cache/chroot-$suite-$key
mkdir -p "$cache"
exec 8>"$cache/chroot.lock"
flock 8
find "$cache" -maxdepth 1 -name 'chroot-*' -type d -mtime +7 -exec rm -rf {} + 2>/dev/null || true
for old in "$cache"/chroot-*; do
  [ -d "$old" ] && [ "$old" != "$root" ] && rm -rf "$old"
done

# Runs a command in the chroot, in a mount namespace of its own (its /proc goes when it ends).
in_chroot() {
  unshare --mount --fork sh -c 'mount -t proc proc "$0/proc" && exec chroot "$0" "$@"' "$root" "$@"
}

if [ ! -e "$root/.ready" ]; then
  rm -rf "$root"
  echo "build_in_chroot: making a $suite chroot from $mirror (once a week)" >&2
  debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { rm -rf "$root"; skip "debootstrap failed: $(tail -n 2 "$cache/debootstrap.log")"; }
  rm -f "$root/etc/apt/sources.list"
  cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/" 2>/dev/null || true
  [ -f /etc/apt/sources.list ] && cp /etc/apt/sources.list "$root/etc/apt/"
  rm -f "$root"/etc/apt/sources.list.d/match3-deb-src.sources
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mkdir -p "$root/build"
  cp "$dsc" "$root/build/deps.dsc"
  in_chroot sh -c 'export DEBIAN_FRONTEND=noninteractive;
    apt-get update -q && apt-get install -y -q --no-install-recommends build-essential &&
    apt-get build-dep -y -q --no-install-recommends /build/deps.dsc' >"$cache/chroot-deps.log" 2>&1 ||
    { rm -rf "$root"; skip "the build dependencies could not be installed: $(tail -n 3 "$cache/chroot-deps.log")"; }
  rm -f "$root/build/deps.dsc"
  touch "$root/.ready"
fi

# Another folder name than the first build's, so a path that leaks into the packages shows.
folder=/build/elsewhere-$$
rm -rf "$root$folder"
mkdir -p "$root$folder"
name=$(basename "$dsc" .dsc)
cp "$dsc" "$(dirname "$dsc")/${name}".tar.* "$root$folder/"
in_chroot sh -c "cd $folder && dpkg-source -x $name.dsc tree >/dev/null &&
  cd tree && SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:?} DEB_BUILD_OPTIONS=parallel=$(nproc) \
  dpkg-buildpackage -us -uc -b" >"$cache/chroot-build.log" 2>&1 ||
  { tail -n 30 "$cache/chroot-build.log" >&2; echo "build_in_chroot: the build failed" >&2; exit 1; }
mkdir -p "$out"
mv "$root$folder"/*.deb "$root$folder"/*.buildinfo "$out/"
rm -rf "$root$folder"
ls "$out"/*.deb
