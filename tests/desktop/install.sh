#!/bin/sh

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# What `cmake --install` puts on a system is what desktops expect, and the
# Windows icon and resource script are sound. (The resource script goes through the
# host preprocessor: only the resource compiler of the MinGW tools is here.)
# Every file that names the version, its date or the maker names those the
# build sets, and so does the installed program's About box.
#
#   install.sh BUILD_DIR SOURCE_DIR VERSION DATE WEB EMAIL   (DATE as DD-MM-YYYY)
set -u
build=$1
source=$2
version=$3
date=$4
web=$5
email=$6
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
. "$(dirname "$0")/../tally.sh"

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install"

id=org.example.Segmira
[ -x "$root/usr/bin/segmira" ] && pass "the program" || fail "no /usr/bin/segmira"

man="$root/usr/share/man/man1/segmira.1.gz"
page=$(MANWIDTH=80 man -l "$man" 2>/dev/null | tr -s " ")
case "$page" in
*"segmira - find the port byte"*"takes no options"*) pass "the manual page" ;;
*) fail "the manual page at $man reads: $(echo "$page" | head -3)" ;;
esac
zcat "$man" | head -n 1 | grep -qF "\"Segmira $version\"" &&
    pass "the manual page names version $version" || fail "the manual page's header: $(zcat "$man" | head -n 1)"

desktop="$root/usr/share/applications/$id.desktop"
if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then
    pass "desktop entry validates"
else
    fail "desktop-file-validate: $out"
fi
grep -qx "Icon=$id" "$desktop" && grep -qx "StartupWMClass=Segmira" "$desktop" &&
    pass "desktop entry names the icon and the window class" || fail "desktop entry's Icon or StartupWMClass"

metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
if out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1); then
    pass "metainfo validates"
else
    fail "appstreamcli validate: $out"
fi
iso_date=$(echo "$date" | sed 's/^\(..\)-\(..\)-\(....\)$/\3-\2-\1/')
grep -qF "<release version=\"$version\" date=\"$iso_date\"/>" "$metainfo" &&
    pass "metainfo names release $version of $iso_date" || fail "metainfo's release"
# The addresses a software centre follows, each whole: the home page and the
# screenshot at it, and no other. (The validator takes any address.)
addresses=$(/usr/bin/python3 - "$metainfo" <<'PYTHON'
import sys
import xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
for url in root.iter("url"):
    print("url", url.get("type"), url.text)
for image in root.iter("image"):
    print("screenshot", image.get("type", "source"), image.text)
PYTHON
)
check "metainfo's addresses" "url homepage $web
screenshot source $web/screenshot.png" "$addresses"

for size in 16 32; do
    png="$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png"
    [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x$size" ] &&
        pass "hicolor ${size}x$size icon" || fail "no ${size}x$size icon at $png"
done
svg="$root/usr/share/icons/hicolor/scalable/apps/$id.svg"
# The scalable icon is the 32-pixel picture itself: drawn at 32 x 32 it gives
# the same pixels.
if rsvg-convert "$svg" -o "$root/svg.png" 2>/dev/null &&
    compare -metric AE "$root/svg.png" "$source/ui/icons/segmira-32.xpm" null: >/dev/null 2>&1; then
    pass "the scalable icon is the pixel icon's picture"
else
    fail "the scalable icon differs from the pixel icon"
fi

ico="$build/app/segmira.ico"
images=$(icotool -l "$ico" 2>&1)
echo "$images" | grep -q -- "--width=16 --height=16 --bit-depth=4" &&
    echo "$images" | grep -q -- "--width=32 --height=32 --bit-depth=4" &&
    [ "$(echo "$images" | wc -l)" -eq 2 ] &&
    pass "the .ico holds a 16 and a 32 image of 16 colours" || fail "icotool -l: $images"
x86_64-w64-mingw32-windres --preprocessor=cpp -I "$build/app" "$build/app/segmira.rc" -O coff -o "$root/segmira.res" &&
    pass "the Windows resource script compiles" || fail "windres"

# The About box's texts are in the installed program as uic wrote them.
for text in "Segmira v $version Date: $date" "$web e-mail:$email"; do
    grep -qaF "$text" "$root/usr/bin/segmira" && pass "the installed About box says \"$text\"" ||
        fail "the installed program lacks the About box's \"$text\""
done

finish
