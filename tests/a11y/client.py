"""Drives Segmira as a screen reader does, through AT-SPI alone.

Run by atspi.sh on a session with an accessibility bus; prints one line per
check and the roles and actions it met, and exits non-zero on any failure.
"""
import sys
import time

import pyatspi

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
        if node.name == name and (role is None or node.getRoleName() == role):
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


def text(node):
    return node.queryText().getText(0, -1)


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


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
window = wait_for(lambda: named(app, "Segmira", "frame"))
check("the window found by its name", "Segmira", window.name if window else None)

bars = {letter: named(app, f"Segment {letter}") for letter in "ABCDEFG"}
bars["P"] = named(app, "Decimal point")
field = named(app, "Port byte")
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
# Qt 6.4's bridge names every button "push button"; whether a bar is lit
# is its checked state.
check("a bar is a button", "push button", bars["A"].getRoleName())
check("a bar cannot take the focus", False, bars["A"].getState().contains(pyatspi.STATE_FOCUSABLE))

do(bars["A"], "Press")
do(bars["B"], "Press")
check("pressing bars A and B by their actions gives the byte", "00000011", wait_for(
    lambda: text(field) if text(field) == "00000011" else None, 5) or text(field))
check("bars A and B are checked, C is not", (True, True, False), tuple(checked(bars[s]) for s in "ABC"))
check("the field has the focus with its text selected", (True, 1), (
    field.getState().contains(pyatspi.STATE_FOCUSED), field.queryText().getNSelections()))

do(swapped, actions(swapped)[0])
check("ticking Swapped writes bit 0 first", "11000000", wait_for(
    lambda: text(field) if text(field) == "11000000" else None, 5) or text(field))
do(anode, actions(anode)[0])
check("choosing Anode inverts the byte", "00111111", wait_for(
    lambda: text(field) if text(field) == "00111111" else None, 5) or text(field))
check("and the lit bars stay lit", (True, True, False), tuple(checked(bars[s]) for s in "ABC"))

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

about_item = named(app, "About", "menu item")
print("met: " + describe(about_item))
started = time.monotonic()
do(about_item, actions(about_item)[0])
took = time.monotonic() - started
check("Help > About returns within a second", True, took < 1.0)
print(f"met: Help > About answered in {took * 1000:.0f} ms")
box = wait_for(lambda: next((node for node in descendants(app) if node.name == "About"
                             and node.getRoleName() in ("dialog", "frame")
                             and node.getState().contains(pyatspi.STATE_SHOWING)), None), 5)
check("the About box shows", True, box is not None)
if box is not None:
    print("met: " + describe(box))
    ok = named(box, "OK")
    print("met: " + describe(ok))
    do(bars["C"], "Press")
    time.sleep(0.3)
    check("while it is open, pressing bar C by its action changes nothing", "00111111", text(field))
    do(ok, actions(ok)[0])
    check("OK closes it", True, wait_for(lambda: not box.getState().contains(pyatspi.STATE_SHOWING), 5))

print(f"{passes} passed, {failures} failed")
sys.exit(1 if failures else 0)
