#!/usr/bin/env bash
# A staged `cmake --install` of a build into a temporary prefix, moved elsewhere afterwards (the
# game must not care where it lies), passes check_layout.sh.
#   check_install.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1 version=$2 app_id=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/staged" >/dev/null
mv "$work/staged" "$work/moved"
exec "$(dirname "$0")/check_layout.sh" "$work/moved" "$version" "$app_id"
