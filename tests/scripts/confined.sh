#!/bin/bash

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# Runs a test that is no bash script of the session library's in a PID
# namespace of its own, with a temporary folder that goes with it however
# it ends (scripts/confine.sh), and ends with its status.
#
#   confined.sh COMMAND...
source "$(dirname "$0")/../../scripts/confine.sh"
trap 'exit 143' TERM INT HUP
"$@"
