#!/usr/bin/env bash
# Builds the Debian package (scripts/package) and checks it as a packager would: lintian shows no
# errors, and unpacked into a temporary folder it passes check_layout.sh.
#   check_package.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
deb=$("$root/scripts/package" | tail -n 1)
version=$(dpkg-deb -f "$deb" Version)
[ "$(dpkg-deb -f "$deb" Section)" = games ] || { echo "check_package: not in section games" >&2; exit 1; }
report=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[ -n "$report" ] && printf 'lintian:\n%s\n' "$report"
if grep -q '^E:' <<<"$report"; then
  echo "check_package: lintian reports errors" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
app_id=$(basename "$(ls "$work"/root/usr/share/applications/*.desktop)" .desktop)
"$here/check_layout.sh" "$work/root/usr" "$version" "$app_id"
echo "check_package: $deb is fine"
