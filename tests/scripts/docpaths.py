#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# The tables that tell a developer where to look name what is there: every
# path they give exists (a pattern matches at least one file), and every
# name they give (a function, class, constant or property) is in one of the
# files or folders its row names. A file named without its folder is looked
# for in the row's folders, then at the top of the tree.
#
#   docpaths.py SOURCE_DIR
import glob
import os
import re
import sys

# The tables, by their document and the heading of their section.
TABLES = [
    ("README.md", "Changing things"),
    ("docs/architecture.md", "Where accessibility lives"),
    ("docs/architecture.md", "Where each platform's differences are handled"),
]

NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
FILE = re.compile(r"^[A-Za-z0-9_.*/-]+\.[A-Za-z0-9]+$")


def section_rows(text, heading):
    """The body rows of the first table under the heading, as lists of cells."""
    lines = text.splitlines()
    try:
        start = lines.index("## " + heading)
    except ValueError:
        return None
    rows = []
    for line in lines[start + 1:]:
        if line.startswith("## "):
            break
        if line.startswith("|"):
            rows.append([cell.strip() for cell in line.strip().strip("|").split("|")])
        elif rows:
            break
    # Without the heading row and the line under it.
    return rows[2:]


def files_under(path):
    if os.path.isfile(path):
        return [path]
    found = []
    for folder, _, names in os.walk(path):
        found.extend(os.path.join(folder, name) for name in names)
    return found


def check_row(source, row):
    """The faults of one row, as lines."""
    tokens = re.findall(r"`([^`]+)`", " | ".join(row))
    folders = [t for t in tokens if t.endswith("/") and "*" not in t]
    paths, names, faults = [], [], []
    for token in tokens:
        if token.endswith("/") or "/" in token or FILE.match(token):
            candidates = [token] if "/" in token else [f + token for f in folders] + [token]
            matched = []
            for candidate in candidates:
                matched = glob.glob(os.path.join(source, candidate))
                if matched:
                    break
            if matched:
                paths.extend(matched)
            else:
                faults.append("`%s` does not exist" % token)
        elif NAME.match(token):
            names.append(token)
    contents = []
    for path in paths:
        for name in files_under(path):
            with open(name, encoding="utf-8", errors="ignore") as file:
                contents.append(file.read())
    for name in names:
        word = re.compile(r"\b%s\b" % re.escape(name))
        if not any(word.search(text) for text in contents):
            faults.append("`%s` is in none of the row's files" % name)
    return faults


def main():
    source = sys.argv[1]
    failed = False
    for document, heading in TABLES:
        with open(os.path.join(source, document), encoding="utf-8") as file:
            rows = section_rows(file.read(), heading)
        if not rows:
            print("FAIL: %s has no table under \"%s\"" % (document, heading))
            failed = True
            continue
        for row in rows:
            for fault in check_row(source, row):
                print("FAIL: %s, \"%s\": %s" % (document, row[0], fault))
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
