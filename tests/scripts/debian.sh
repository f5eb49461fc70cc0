#!/bin/sh

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# The Debian package's files in debian/ name the version and the maker that
# the build sets: its change log (where the build reads the version), the
# control file, the copyright file and the upstream metadata.
#
#   debian.sh SOURCE_DIR VERSION WEB EMAIL
set -u
debian=$1/debian
version=$2
web=$3
email=$4
. "$(dirname "$0")/../tally.sh"

maker="Segmira developers <$email>"
# field FILE NAME: the value of the first NAME: field of a deb822 file.
field() { awk -v name="$2" 'index($0, name ": ") == 1 { print substr($0, length(name) + 3); exit }' "$1"; }

# The package's version is the program's and a Debian revision.
said=$(dpkg-parsechangelog -l "$debian/changelog" -S Version 2>&1)
case $said in
"$version"-[0-9]*) pass "the change log's newest entry is version $version, as dpkg reads it ($said)" ;;
*) fail "dpkg reads version '$said' from the change log; the build, $version" ;;
esac
# Every entry is signed by the maker.
wrong=$(dpkg-parsechangelog -l "$debian/changelog" --all -S Maintainer 2>&1 | grep -vxF "$maker")
[ -z "$wrong" ] && pass "every change log entry is by $maker" || fail "change log entries by: $wrong"
[ "$(field "$debian/control" Maintainer)" = "$maker" ] && [ "$(field "$debian/control" Homepage)" = "$web" ] &&
    pass "the control file names $email and $web" || fail "the control file's Maintainer or Homepage"
[ "$(field "$debian/copyright" Upstream-Contact)" = "$maker" ] && [ "$(field "$debian/copyright" Source)" = "$web" ] &&
    pass "the copyright file names $email and $web" || fail "the copyright file's Upstream-Contact or Source"
[ "$(awk -F': ' '$1 == "Contact" { print $2 }' "$debian/upstream/metadata")" = "$maker" ] &&
    pass "the upstream metadata names $email" || fail "the upstream metadata's Contact"

finish
