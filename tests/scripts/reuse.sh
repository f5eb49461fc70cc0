#!/bin/sh

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# Every file of the project says under which licence it stands and whose it
# is, as REUSE checks it: the files git would take in, tracked or new, in a
# git work tree or in an exported tree alike (the build trees that
# .gitignore names are not the project's).
#
#   reuse.sh SOURCE_DIR
set -u
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A scratch repository of the test's own lists the files: its index is
# empty, so every file that .gitignore does not exclude is listed.
git init -q "$work/list" || { echo "FAIL: git init"; exit 1; }
mkdir "$work/tree"
cd "$source" || exit 1
GIT_DIR=$work/list/.git git --work-tree=. ls-files -z --others --exclude-standard >"$work/files" &&
    grep -qz CMakeLists.txt "$work/files" && tar --null -T "$work/files" -c | tar -x -C "$work/tree" ||
    { echo "FAIL: cannot list or copy the project's files"; exit 1; }
cd "$work/tree" && reuse lint
