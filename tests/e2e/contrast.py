#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

"""Whether a part of a picture stands out from a background by a contrast
ratio of the Web Content Accessibility Guidelines: the pixel of the part that
differs most from the background pixel, against it.

    contrast.py PICTURE GROUND_X GROUND_Y X Y WIDTH HEIGHT RATIO

Exits 0 when it reaches RATIO, 1 when not (saying the ratio found), 2 when
the picture cannot be read."""

import subprocess
import sys


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def pixels(picture, x, y, width, height):
    # ImageMagick's text form: "X,Y: (...)  #RRGGBB  ..." a pixel a line.
    out = subprocess.run(["convert", picture, "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                          "-depth", "8", "txt:-"], capture_output=True, text=True, timeout=20, check=True).stdout
    for line in out.splitlines():
        if line.startswith("#"):
            continue
        code = line.split()[2]
        yield tuple(int(code[i:i + 2], 16) for i in (1, 3, 5))


def main():
    picture = sys.argv[1]
    gx, gy, x, y, width, height = (int(a) for a in sys.argv[2:8])
    ratio = float(sys.argv[8])
    try:
        ground = next(pixels(picture, gx, gy, 1, 1))
        found = max(contrast(p, ground) for p in pixels(picture, x, y, width, height))
    except (subprocess.SubprocessError, OSError, StopIteration, IndexError, ValueError) as error:
        print(f"contrast.py: cannot read {picture}: {error}")
        return 2
    if found >= ratio:
        return 0
    print(f"{found:.2f} : 1")
    return 1


sys.exit(main())
