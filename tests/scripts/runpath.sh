#!/bin/sh

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# No program the build makes, nor the installed one, looks for libraries in
# the current folder or one relative to it: every run-path entry is an
# absolute folder or $ORIGIN. An empty entry is the current folder.
#
#   runpath.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null || { echo "FAIL: cmake --install"; exit 1; }

failed=0
checked=0
for program in $(find "$build" "$work/root" -path "$build/CMakeFiles" -prune -o -type f -perm -u+x -print); do
    readelf -h "$program" >/dev/null 2>&1 || continue
    checked=$((checked + 1))
    # The brackets of "Library runpath: [A:B]" and "Library rpath: [A:B]".
    paths=$(readelf -d "$program" | sed -n 's/.*Library r\(un\)\{0,1\}path: \[\(.*\)\]$/\2/p')
    [ -n "$paths" ] || continue
    bad=$(printf '%s\n' "$paths" | tr ':' '\n' | grep -vE '^(/|\$ORIGIN(/|$))' | head -1)
    if [ -n "$bad" ] || printf '%s\n' "$paths" | grep -qE '(^|:)(:|$)'; then
        echo "FAIL: $program has the run path [$paths]"
        failed=1
    fi
done
[ "$checked" -gt 0 ] || { echo "FAIL: no program found in $build"; exit 1; }
[ -x "$work/root/usr/bin/segmira" ] || { echo "FAIL: no installed program"; exit 1; }
exit $failed
