# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

"""Drives Segmira as a screen reader does, through AT-SPI alone.

Run by atspi.sh on a session with an accessibility bus; prints one line per
check and the roles and actions it met, and exits non-zero on any failure.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = 0
passes = 0


def check(description, expected, actual):
    global failures, passes
    if expected == actual:
        passes += 1
        print(f"ok: {description}")
    else:
        failures += 1
        print(f"FAIL: {description}: expected {expected!r}, got {actual!r}")


def wait_for(find, seconds=15.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    return None


def descendants(node):
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name.lower() == "segmira":
            return app
    return None


def named(app, name, role=None):
    for node in descendants(app):
        if node.name == name and (role is None or node.getRole() == role):
            return node
    return None


def actions(node):
    action = node.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def do(node, name):
    action = node.queryAction()
    names = actions(node)
    if name not in names:
        raise SystemExit(f"FAIL: {node.name} has no action {name!r}, only {names}")
    return action.doAction(names.index(name))


# The checked-state events of the bars, as (bar, checked), in the order sent:
# what a screen reader announces a bar's change by.
bar_events = []


def on_checked(event):
    if event.source.getRole() == pyatspi.ROLE_CHECK_BOX and event.source.name.startswith(("Segment", "Decimal")):
        bar_events.append((event.source.name, event.detail1))


# The field's description changes, as the text each one gave (a screen
# reader says that text): what tells the change where Qt cannot announce.
description_events = []


def on_description(event):
    if event.source.getRole() == pyatspi.ROLE_TEXT:
        description_events.append(event.any_data if isinstance(event.any_data, str) else repr(event.any_data))


def events_until(wanted, seconds=5.0, events=bar_events):
    """The events once they are `wanted`, or as they are when the time is up."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while events != wanted and time.monotonic() < deadline:
        if not context.iteration(False):
            time.sleep(0.02)
    return list(events)


def text(node):
    return node.queryText().getText(0, -1)


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def screen():
    """The whole screen as (width, height, rows of RGB bytes), from ImageMagick."""
    picture = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True,
                             timeout=20, check=True).stdout
    # "P6 WIDTH HEIGHT 255" and one white-space character before the pixels.
    header = picture.split(maxsplit=4)[:4]
    if header[0] != b"P6" or header[3] != b"255":
        raise SystemExit(f"FAIL: the screenshot is not an 8-bit PPM: {header}")
    width, height = int(header[1]), int(header[2])
    pixels = picture[len(picture) - width * height * 3:]
    return width, height, [pixels[y * width * 3:(y + 1) * width * 3] for y in range(height)]


def bounds(rows, left, top, right, bottom, wanted):
    """The smallest (left, top, right, bottom) round the pixels of one colour
    in a part of the screen, right and bottom exclusive; None if none."""
    xs, ys = [], []
    for y in range(top, bottom):
        for x in range(left, right):
            if rows[y][x * 3:x * 3 + 3] == wanted:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


def snapshot(nodes):
    """What the user could see change: each node's tick, focus and showing,
    and the field's text, selection and caret."""
    states = (pyatspi.STATE_CHECKED, pyatspi.STATE_FOCUSED, pyatspi.STATE_SHOWING)
    return [(node.name, tuple(node.getState().contains(state) for state in states)) for node in nodes] + [
        (text(node), selections(node), node.queryText().caretOffset) for node in nodes if node.name.startswith("Port byte")]


def selections(node):
    reading = node.queryText()
    return [tuple(reading.getSelection(i)) for i in range(reading.getNSelections())]


def inside(inner, outer):
    """Whether the box (x, y, width, height) inner lies within outer."""
    return (outer[0] <= inner[0] and outer[1] <= inner[1] and inner[0] + inner[2] <= outer[0] + outer[2]
            and inner[1] + inner[3] <= outer[1] + outer[3])


def extents(node):
    return tuple(node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def describe(node):
    try:
        names = actions(node)
    except NotImplementedError:
        names = []
    return f"{node.name!r}: role {node.getRoleName()}, actions {names}"


app = wait_for(application)
if app is None:
    print("FAIL: no application named Segmira on the accessibility bus")
    sys.exit(1)
window = wait_for(lambda: named(app, "Segmira", pyatspi.ROLE_FRAME))
check("the window found by its name", "Segmira", window.name if window else None)

bars = {letter: named(app, f"Segment {letter}") for letter in "ABCDEFG"}
bars["P"] = named(app, "Decimal point")
# Where Qt announces (from 6.8 on), the field's name ends with the legend;
# before, its description gives the legend after the last change.
qt_announces = tuple(int(part) for part in app.get_toolkit_version().split(".")[:2]) >= (6, 8)
field = named(app, "Port byte. Bits: 76543210" if qt_announces else "Port byte")
swapped = named(app, "Swapped")
anode = named(app, "Anode")
if None in bars.values() or None in (field, swapped, anode):
    print("FAIL: a control is missing: " + ", ".join(k for k, v in {**bars, "field": field, "Swapped": swapped,
                                                                    "Anode": anode}.items() if v is None))
    sys.exit(1)

print("met: " + describe(bars["A"]))
print("met: " + describe(bars["P"]))
print("met: " + describe(field))
print("met: " + describe(swapped))
print("met: " + describe(anode))
# A bar is a check box, whose checked state every screen reader speaks:
# whether it is lit. Its one action toggles it.
check("a bar is a check box", pyatspi.ROLE_CHECK_BOX, bars["A"].getRole())
check("a bar's one action is Toggle", ["Toggle"], actions(bars["A"]))
check("a bar cannot take the focus", False, bars["A"].getState().contains(pyatspi.STATE_FOCUSABLE))

check("the field's description is the legend where Qt cannot announce", "" if qt_announces else "Bits: 76543210",
      field.description)

pyatspi.Registry.registerEventListener(on_checked, "object:state-changed:checked")
pyatspi.Registry.registerEventListener(on_description, "object:property-change:accessible-description")
do(bars["A"], "Toggle")
do(bars["B"], "Toggle")
check("pressing bars A and B tells each one's checked state once", [("Segment A", 1), ("Segment B", 1)],
      events_until([("Segment A", 1), ("Segment B", 1)]))
told = [] if qt_announces else ["Segment A lit. Bits: 76543210", "Segment B lit. Bits: 76543210"]
check("the field's changed description is told with its text, once a change, where Qt cannot announce", told,
      events_until(told, events=description_events))
check("pressing bars A and B by their actions gives the byte", "00000011", wait_for(
    lambda: text(field) if text(field) == "00000011" else None, 5) or text(field))
check("bars A and B are checked, C is not", (True, True, False), tuple(checked(bars[s]) for s in "ABC"))
check("the field has the focus with its text selected", (True, 1), (
    field.getState().contains(pyatspi.STATE_FOCUSED), field.queryText().getNSelections()))
check("the field's description names the last change before the legend where Qt cannot announce",
      "" if qt_announces else "Segment B lit. Bits: 76543210", field.description)
# One attribute run covers the whole byte, wherever it is asked for: a
# screen reader reads the text of the run it is given.
check("one attribute run covers the byte at every offset", [(0, 8)] * 9,
      [tuple(field.queryText().getAttributeRun(offset, False)[1:]) for offset in range(9)])
do(bars["B"], "Toggle")
do(bars["B"], "Toggle")
check("pressing bar B twice tells it cleared, then checked", [("Segment A", 1), ("Segment B", 1),
                                                              ("Segment B", 0), ("Segment B", 1)],
      events_until([("Segment A", 1), ("Segment B", 1), ("Segment B", 0), ("Segment B", 1)]))

do(swapped, actions(swapped)[0])
check("ticking Swapped writes bit 0 first", "11000000", wait_for(
    lambda: text(field) if text(field) == "11000000" else None, 5) or text(field))
check("and the field tells the new legend", "Port byte. Bits: 01234567" if qt_announces else "Bits: 01234567",
      field.name if qt_announces else field.description)
do(anode, actions(anode)[0])
check("choosing Anode inverts the byte", "00111111", wait_for(
    lambda: text(field) if text(field) == "00111111" else None, 5) or text(field))
check("and the lit bars stay lit", (True, True, False), tuple(checked(bars[s]) for s in "ABC"))
check("the field's description names the chosen pin where Qt cannot announce",
      "" if qt_announces else "Common Pin: Anode. Bits: 01234567", field.description)

# What a screen reader reads of the field, piece by piece, and where it
# shows each character: round the digits' ink on the screen.
reading = field.queryText()
byte = text(field)
check("the text from offset 2 to 4", byte[2:4], reading.getText(2, 4))
check("the text from offset 7 to the end", byte[7:], reading.getText(7, -1))
check("the character at offset 5", ord(byte[5]), reading.getCharacterAtOffset(5))
# The whole text is selected: the highlight is drawn exactly round the
# characters, and each character's ink is drawn over it.
boxes = [reading.getCharacterExtents(i, pyatspi.DESKTOP_COORDS) for i in range(len(byte))]
fx, fy, fw, fh = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
_, _, rows = screen()
union = (boxes[0][0], min(box[1] for box in boxes), boxes[-1][0] + boxes[-1][2],
         max(box[1] + box[3] for box in boxes))
# The highlight is the commonest colour round the characters' middle row.
middle = rows[(union[1] + union[3]) // 2][union[0] * 3:union[2] * 3]
colours = [middle[i:i + 3] for i in range(0, len(middle), 3)]
highlight = max(colours, key=colours.count)
selected = bounds(rows, fx, fy, fx + fw, fy + fh, highlight)
check("the character boxes cover the drawn selection, to the pixel", selected, union)
check("each box starts where the one before it ends", [], [
    i for i in range(1, len(boxes)) if boxes[i][0] != boxes[i - 1][0] + boxes[i - 1][2]])
check("each box holds ink of its character", [], [
    i for i, (x, y, w, h) in enumerate(boxes)
    if all(rows[row][column * 3:column * 3 + 3] == highlight for row in range(y, y + h) for column in range(x, x + w))])
print(f"met: character boxes {[tuple(box) for box in boxes]}, selection drawn at {selected}")

try:
    editable = field.queryEditableText()
    editable.setTextContents("hello")
    editable.insertText(0, "hello", 5)
    editable.deleteText(0, 8)
    writable = True
except NotImplementedError:
    writable = False
time.sleep(0.3)
print(f"met: the field {'offers' if writable else 'offers no'} editable text")
check("the read-only field keeps the port byte after attempts to write it", "00111111", text(field))

# The menus as a screen reader finds them: the items of a closed menu are
# not showing; an open menu's items are, each where it is drawn on the screen,
# inside the menu (the window stands well away from the screen's corner).
menu_bar = next(node for node in descendants(window) if node.getRole() == pyatspi.ROLE_MENU_BAR)
file_item = named(app, "File", pyatspi.ROLE_MENU_ITEM)
exit_item = named(app, "Exit", pyatspi.ROLE_MENU_ITEM)
help_item = named(app, "Help", pyatspi.ROLE_MENU_ITEM)
check("the menu bar's items lie in the menu bar on the screen, File left of Help", (True, True, True), (
    inside(extents(file_item), extents(menu_bar)), inside(extents(help_item), extents(menu_bar)),
    extents(file_item)[0] + extents(file_item)[2] <= extents(help_item)[0]))
check("the File menu's item Exit shows only once the menu is open", False, showing(exit_item))
do(file_item, "ShowMenu")
file_menu = wait_for(lambda: next((node for node in descendants(file_item) if node.getRole() == pyatspi.ROLE_POPUP_MENU
                                   and showing(node)), None), 5)
check("ShowMenu opens the File menu", True, file_menu is not None)
if file_menu is not None:
    check("and its item Exit shows, inside the menu on the screen, below the menu bar", (True, True, True), (
        showing(exit_item), inside(extents(exit_item), extents(file_menu)),
        extents(exit_item)[1] >= extents(menu_bar)[1] + extents(menu_bar)[3]))
    print(f"met: menu bar at {extents(menu_bar)}, File at {extents(file_item)}, its menu at {extents(file_menu)}, "
          f"Exit at {extents(exit_item)}")
    do(file_item, "ShowMenu")
    check("ShowMenu again closes it, and Exit no longer shows", True, bool(wait_for(
        lambda: not showing(exit_item) and not showing(file_menu), 5)))

about_item = named(app, "About", pyatspi.ROLE_MENU_ITEM)


def about_box():
    return wait_for(lambda: next((node for node in descendants(app) if node.name == "About"
                                  and node.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME)
                                  and showing(node)), None), 5)


def close_about(box):
    ok = named(box, "OK")
    do(ok, actions(ok)[0])
    return bool(wait_for(lambda: not showing(box), 5))


print("met: " + describe(about_item))
started = time.monotonic()
do(about_item, actions(about_item)[0])
took = time.monotonic() - started
check("Help > About returns within a second", True, took < 1.0)
print(f"met: Help > About answered in {took * 1000:.0f} ms")
box = about_box()
check("the About box shows", True, box is not None)
if box is None:
    sys.exit(1)
print("met: " + describe(box))
print("met: " + describe(named(box, "OK")))
check("OK closes it", True, close_about(box))
check("and the field has the focus again, its whole byte selected, the caret after it", (True, [(0, 8)], 8), wait_for(
    lambda: (field.getState().contains(pyatspi.STATE_FOCUSED), selections(field), field.queryText().caretOffset)
    if field.getState().contains(pyatspi.STATE_FOCUSED) else None, 5))
check("and the field keeps the byte it had", "00111111", text(field))

# Behind the open box, each thing assistive technology can ask of the main
# window, alone: every action of every control, its menus and their items
# included, the focus asked of every control, and the field's selection and
# caret. Once the box has closed again nothing may have changed: not a tick,
# not the focus, not what Ctrl+C would copy.
controls = list(descendants(window))
trials = []
for node in controls:
    try:
        names = actions(node)
    except NotImplementedError:
        names = []
    trials += [(f"{node.name!r} {name}", lambda node=node, index=index: node.queryAction().doAction(index))
               for index, name in enumerate(names)]
    if node.getState().contains(pyatspi.STATE_FOCUSABLE):
        trials.append((f"{node.name!r} grabFocus", lambda node=node: node.queryComponent().grabFocus()))
trials += [("the field's setSelection(0, 2, 5)", lambda: field.queryText().setSelection(0, 2, 5)),
           ("the field's removeSelection(0)", lambda: field.queryText().removeSelection(0)),
           ("the field's addSelection(1, 4)", lambda: field.queryText().addSelection(1, 4)),
           ("the field's setCaretOffset(3)", lambda: field.queryText().setCaretOffset(3))]
for description, trial in trials:
    try:
        before = snapshot(controls)
        box = about_box() if do(about_item, actions(about_item)[0]) is not None else None
        if box is None:
            check(f"About opens again before {description}", True, False)
            break
        trial()
        closed = close_about(box)
        after = wait_for(lambda: before if snapshot(controls) == before else None, 2) or snapshot(controls)
        # What changed, each as it was and as it is.
        changed = [(was, now) for was, now in zip(before, after) if was != now]
    except Exception as error:  # the program ended, "Exit" having run
        closed, changed = False, f"no answer: {error}"
    check(f"behind About, {description} changes nothing", (True, []), (closed, changed))
    if closed and changed:
        # The focus back on the field with its byte selected, as two presses
        # of a bar leave it, so that the next trial is seen on its own.
        do(bars["D"], "Toggle")
        do(bars["D"], "Toggle")
print("met: tried alone behind About: " + ", ".join(description for description, _ in trials))
check("and no bar told of a change behind it", [("Segment A", 1), ("Segment B", 1), ("Segment B", 0),
                                               ("Segment B", 1)], events_until(None, 1.0))

print(f"{passes} passed, {failures} failed")
sys.exit(1 if failures else 0)
