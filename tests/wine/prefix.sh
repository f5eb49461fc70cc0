#!/bin/bash

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# Prepares the Wine prefix that the Windows build's tests copy, once a
# tree: prefix.sh FOLDER (made anew).
set -u
source "$(dirname "$0")/../../scripts/confine.sh"
source "$(dirname "$0")/wine.sh"
rm -rf "$1"
new_wine_prefix "$1"
status=$?
end_wine
exit "$status"
