#!/usr/bin/python3
"""What a screen reader finds in the running player, through AT-SPI (pyatspi) on the session's
accessibility bus. The player was started with a playlist of LONG (a long 440 Hz track) and
tone880.mp3, the first one playing. Exits 0 when every check holds, 1 with the reason otherwise."""
import subprocess
import sys
import time

import pyatspi


def fail(message):
    print("atspi.py: " + message, file=sys.stderr)
    sys.exit(1)


def nodes(node):
    """node and everything below it."""
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from nodes(child)


def has(node, state):
    return node.getState().contains(state)


def wait_for(what, find, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Varnola":
            return app
    return None


def one(root, role, name):
    found = [n for n in nodes(root) if n.getRoleName() == role and n.name == name]
    if len(found) != 1:
        fail("%d nodes %s %r" % (len(found), role, name))
    return found[0]


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press"))


def click(node, button):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(extents.x + extents.width // 2),
                    str(extents.y + extents.height // 2), "click", str(button)], check=True)


def main():
    app = wait_for("the player on the accessibility bus", application, 30)
    window = wait_for("the main window", lambda: next(
        (n for n in nodes(app) if n.getRoleName() == "frame"), None))

    # The window is the only frame; every control is found by its name and role.
    frames = [n for n in nodes(app) if n.getRoleName() == "frame"]
    if len(frames) != 1 or window.name != "Varnola" or window.parent != app:
        fail("frames: %r" % [(f.name, f.parent.getRoleName()) for f in frames])
    controls = [("push button", "Play"), ("push button", "Pause"), ("push button", "Stop"),
                ("slider", "Position"), ("scroll bar", "Volume"), ("list", "Folders"),
                ("list", "Files"), ("push button", "Help"), ("push button", "Hide Playlist"),
                ("push button", "Up"), ("push button", "Down"), ("list", "Playlist"),
                ("label", "Long440")]
    found = {name: one(window, role, name) for role, name in controls}
    if len([n for n in nodes(window) if n.getRoleName() == "combo box"]) != 1:
        fail("no drive list")

    # The playlist opened the panel. Shut, Up and Down are below the window's edge: not showing.
    up_down = [found["Up"], found["Down"]]
    if not all(has(b, pyatspi.STATE_SHOWING) for b in up_down):
        fail("Up and Down not showing with the panel open")
    press(found["Hide Playlist"])
    wait_for("Up and Down not showing", lambda: not any(has(b, pyatspi.STATE_SHOWING) for b in up_down))
    press(wait_for("the panel shut", lambda: next(
        (n for n in nodes(window) if n.getRoleName() == "push button" and n.name == "View Playlist"), None)))
    wait_for("Up and Down showing", lambda: all(has(b, pyatspi.STATE_SHOWING) for b in up_down))

    # A right click on the title strip opens the main menu: it is in the application's tree while open.
    click(found["Long440"], 3)
    menu = wait_for("the popup menu in the tree", lambda: next(
        (n for n in nodes(app) if n.getRoleName() == "popup menu" and n.parent == app), None))
    items = [menu.getChildAtIndex(i).name for i in range(menu.childCount)]
    for item in ("Play Selection", "Animated Title", "Open Playlist", "Help", "About"):
        if item not in items:
            fail("popup items: %r" % items)
    animated = next(menu.getChildAtIndex(i) for i in range(menu.childCount)
                    if menu.getChildAtIndex(i).name == "Animated Title")
    if animated.getRoleName() != "check box" or has(animated, pyatspi.STATE_CHECKED):
        fail("Animated Title: %s, checked %s" % (animated.getRoleName(), has(animated, pyatspi.STATE_CHECKED)))
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    wait_for("the popup to leave the tree", lambda: not any(
        n.getRoleName() == "popup menu" for n in nodes(app)))

    # The second playlist row, played through its action.
    playlist = found["Playlist"]
    if playlist.childCount != 2:
        fail("playlist rows: %d" % playlist.childCount)
    row = playlist.getChildAtIndex(1)
    action = row.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "activate" not in names or not row.name.endswith("tone880.mp3"):
        fail("row %r actions %r" % (row.name, names))
    action.doAction(names.index("activate"))
    wait_for("the second track's title", lambda: any(
        n.getRoleName() == "label" and n.name == "Tone880" for n in nodes(window)))

    # The help text, line by line, exactly as the window holds it.
    press(found["Help"])
    help_window = wait_for("the help window", lambda: next(
        (n for n in nodes(app) if n.getRoleName() == "dialog" and n.name == "Varnola Help"), None))
    label = wait_for("the help text", lambda: next(
        (n for n in nodes(help_window) if n.getRoleName() == "label" and "Support" in (n.name or "")), None))
    text = label.queryText()
    whole = text.getText(0, -1)
    lines = []
    offset = 0
    while offset < text.characterCount and len(lines) < 20:
        line, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        if start != offset or end <= offset:
            fail("line at %d: %d-%d" % (offset, start, end))
        lines.append(line)
        offset = end
    expected = ["\r\n"] * 3 + [
        "   - Program is used to play MP3 audio formatted files \r\n", "\r\n",
        "   - Right-Click to access the program's menu system\r\n", "\r\n",
        "   - Program uses standard playlist format (.m3u)\r\n", "\r\n",
        "   - Uninstalls from Add/Remove Programs icon in Control Panel\r\n", "\r\n"]
    if lines[:11] != expected or len(lines) != 12 or "".join(lines) != whole \
            or not lines[11].startswith("   - Support:  "):
        fail("help lines: %r" % lines)
    print("atspi.py: %d controls, %d popup items, %d help lines" % (len(found), len(items), len(lines)))


main()
