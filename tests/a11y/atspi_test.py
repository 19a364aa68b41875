#!/usr/bin/python3
"""The viewer as a screen reader sees it, over AT-SPI: the page as a named
document holding its words with their places on the screen, the choices as
buttons with their keys that can be pressed, and one announcement for each new
page. Run by run_atspi.sh inside Xvfb and a D-Bus session of its own.

Usage: atspi_test.py VIEWER [unittest arguments]
"""

import os
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi
from gi.repository import GLib

VIEWER = None

STORY = "\r\n".join([
    "QKN V4,0",
    "<DATA>", "Tester", "4,0", "1",
    "<FONT>",
    "Times New Roman/14//E0E0E0", "Arial/20/B/00FFFF", "Times New Roman/14/I/FFE0A0",
    "Arial/13/B/00FF00", "Arial/14/BU/0080FF", "Times New Roman/12/I/A0A0A0",
    "<TITLE>", "Reading Test",
    "<BODY>",
    "$$Start",
    "\xa7TITLE The Gate",
    "A gate stands in the hedge.",
    '"Knock," says a voice.',
    "\xa7SELECT What now?",
    "\xa7POS Open the gate ?= Garden #o",
    "\xa7POS Wait a while ?= Start #w",
    "\xa7POS Look at the picture ?= Broken #l",
    "\xa7&",
    "$$Garden",
    "Roses grow here.",
    "\xa7SELECT Back?",
    "\xa7POS Return ?= Start #r",
    "\xa7&",
    "$$Broken",
    "\xa7IMAGE <missing.bmp> [10/10]",
    "Never seen.",
    "<END>",
    "",
]).encode("cp1252")

START_TEXT = ("The Gate\nA gate stands in the hedge.\n\"Knock,\" says a voice.\n"
              "What now?\nOpen the gate  [O]\nWait a while  [W]\nLook at the picture  [L]")
GARDEN_TEXT = "Roses grow here.\nBack?\nReturn  [R]"
START_CHOICES = [("Open the gate", "key O"), ("Wait a while", "key W"),
                 ("Look at the picture", "key L")]

# What a screen reader listens to when the page changes under the focus.
PAGE_EVENTS = ("object:property-change:accessible-name", "object:text-changed:insert",
               "object:text-changed:delete", "object:state-changed:focused",
               "object:children-changed", "object:state-changed:showing")


def pump(seconds):
    """Runs the event loop for a while, so that events reach the listeners."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def wait_for(condition, seconds=10, what="condition"):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            value = condition()
        except Exception:  # the tree changes under us while a page changes
            value = None
        if value:
            return value
        pump(0.05)
    raise AssertionError("timed out waiting for " + what)


def find(node, predicate, depth=0):
    if node is None or depth > 30:
        return None
    try:
        if predicate(node):
            return node
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return None
    for child in children:
        hit = find(child, predicate, depth + 1)
        if hit is not None:
            return hit
    return None


def extents(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def inside(inner, outer):
    return (inner.x >= outer.x and inner.y >= outer.y and
            inner.x + inner.width <= outer.x + outer.width and
            inner.y + inner.height <= outer.y + outer.height)


def unnamed(root):
    """The objects on show below root that a screen reader could only call by
    their role."""
    found = []

    def walk(node, depth=0):
        if node is None or depth > 30:
            return
        state = node.getState()
        if not state.contains(pyatspi.STATE_SHOWING):
            return
        if not node.name and node.getRole() != pyatspi.ROLE_SEPARATOR:
            found.append(node.getRoleName())
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), depth + 1)

    walk(root)
    return found


class EventLog:
    """Counts the page events on one object."""

    def __init__(self, source):
        self.source = source
        self.events = []
        self.notices = []  # the notifications that showed: (name, description)
        pyatspi.Registry.registerEventListener(self._heard, *PAGE_EVENTS)
        pump(0.5)  # the viewer learns of the listeners over the bus

    def _heard(self, event):
        try:
            if event.source == self.source:
                self.events.append((event.type, event.detail1))
            elif (str(event.type).startswith("object:state-changed:showing") and event.detail1
                  and event.source.getRole() == pyatspi.ROLE_NOTIFICATION):
                self.notices.append((event.source.name, event.source.description))
        except Exception:
            pass

    def stop(self):
        pyatspi.Registry.deregisterEventListener(self._heard, *PAGE_EVENTS)

    def clear(self):
        self.events = []
        self.notices = []

    def count(self, kind, detail1=None):
        return sum(1 for t, d in self.events
                   if str(t).startswith(kind) and (detail1 is None or d == detail1))


class Viewer:
    """One viewer on a story, found in the accessibility tree."""

    def __init__(self, story_path):
        self.desktop = pyatspi.Registry.getDesktop(0)  # the bus is up before the viewer
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QKN_VIEWER_NO_SETTINGS="1", QKN_VIEWER_NO_SPEECH="1", QT_QPA_PLATFORM="xcb")
        self.process = subprocess.Popen([VIEWER, story_path], env=env)
        self.app = wait_for(self._find_app, 30, "the viewer in the accessibility tree")
        self.page = wait_for(lambda: find(self.app, lambda n: n.getRole() ==
                                          pyatspi.ROLE_DOCUMENT_FRAME), 10, "the page")
        self.focus_window()
        wait_for(lambda: self.page.getState().contains(pyatspi.STATE_FOCUSED), 10,
                 "the page to have the focus")

    def _find_app(self):
        for i in range(self.desktop.childCount):
            app = self.desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def focus_window(self, title=None):
        """Without a window manager the X server gives the keys to no window:
        the test gives them to the window a reader would be looking at."""
        search = ["--name", "^" + title + "$"] if title else ["--pid", str(self.process.pid)]
        wid = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible"] + search,
                             check=True, capture_output=True, text=True,
                             timeout=20).stdout.split()[-1]
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=True, timeout=20)

    def keys(self, *names):
        subprocess.run(["xdotool", "key", "--delay", "50"] + list(names), check=True, timeout=20)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()

    def text(self):
        t = self.page.queryText()
        return t.getText(0, t.characterCount)

    def window(self):
        return find(self.app, lambda n: n.getRole() == pyatspi.ROLE_FRAME)

    def choices(self):
        return [self.page.getChildAtIndex(i) for i in range(self.page.childCount)]

    def press(self, choice):
        action = choice.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("Press"))

    def goes_to(self, name):
        wait_for(lambda: self.page.name == name, 10, "the page " + name)
        pump(0.5)  # late events would show up here


class ViewerTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        path = os.path.join(self.folder.name, "reading.qkn")
        with open(path, "wb") as f:
            f.write(STORY)
        self.viewer = Viewer(path)

    def tearDown(self):
        self.viewer.close()
        self.folder.cleanup()


class PageTree(ViewerTest):
    def test_the_page_is_a_focused_document_named_by_its_title_holding_its_words(self):
        page = self.viewer.page
        self.assertEqual(page.name, "The Gate")
        self.assertTrue(page.getState().contains(pyatspi.STATE_FOCUSED))
        self.assertEqual(self.viewer.text(), START_TEXT)
        text = page.queryText()
        line2 = START_TEXT.index("A gate")
        self.assertEqual(text.getTextAtOffset(line2 + 3, pyatspi.TEXT_BOUNDARY_LINE_START)[0],
                         "A gate stands in the hedge.\n")
        stands = START_TEXT.index("stands")
        self.assertEqual(text.getTextAtOffset(stands + 2, pyatspi.TEXT_BOUNDARY_WORD_START)[0],
                         "stands")
        self.assertEqual(text.getTextAtOffset(stands, pyatspi.TEXT_BOUNDARY_CHAR)[0], "s")
        self.assertEqual(text.getTextAfterOffset(line2, pyatspi.TEXT_BOUNDARY_LINE_START)[0],
                         '"Knock," says a voice.\n')

    def test_every_object_on_show_has_a_name(self):
        self.assertEqual(unnamed(self.viewer.window()), [])

    def test_every_character_has_its_place_on_the_screen(self):
        page = self.viewer.page
        text = page.queryText()
        frame = extents(page)
        previous_line_top = -1
        for line in START_TEXT.split("\n"):
            start = START_TEXT.index(line)
            left = -1
            boxes = [text.getCharacterExtents(start + i, pyatspi.DESKTOP_COORDS)
                     for i in range(len(line))]
            for i, (x, y, w, h) in enumerate(boxes):
                self.assertGreaterEqual(x, left, line[:i + 1])
                self.assertGreater(h, 0, line[:i + 1])
                left = x
                if w > 0:
                    self.assertEqual(text.getOffsetAtPoint(x + w // 2, y + h // 2,
                                                           pyatspi.DESKTOP_COORDS), start + i)
            top = boxes[0][1]
            self.assertGreater(top, previous_line_top, line)
            previous_line_top = top
            self.assertTrue(frame.x <= boxes[0][0] and boxes[-1][0] <= frame.x + frame.width)

    def test_choices_are_buttons_with_their_keys_where_their_labels_are_drawn(self):
        choices = self.viewer.choices()
        self.assertEqual([(c.name, c.description) for c in choices], START_CHOICES)
        text = self.viewer.page.queryText()
        frame = extents(self.viewer.page)
        for choice, (name, _) in zip(choices, START_CHOICES):
            self.assertEqual(choice.getRole(), pyatspi.ROLE_PUSH_BUTTON)
            action = choice.queryAction()
            self.assertIn("Press", [action.getName(i) for i in range(action.nActions)])
            box = extents(choice)
            self.assertTrue(inside(box, frame), name)
            # The button covers its label's first and last characters.
            label = START_TEXT.index(name)
            end = START_TEXT.index("]", label)
            for offset in (label, end):
                x, y, w, h = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
                self.assertTrue(box.x <= x and x + w <= box.x + box.width + 1, (name, offset))
                self.assertTrue(box.y <= y and y + h <= box.y + box.height + 1, (name, offset))

    def test_zoom_moves_the_boxes(self):
        before = extents(self.viewer.choices()[0])
        self.viewer.keys("ctrl+plus")
        wait_for(lambda: extents(self.viewer.choices()[0]).width > before.width, 10, "zoom")
        after = extents(self.viewer.choices()[0])
        ratio = after.width / before.width
        self.assertAlmostEqual(after.height / before.height, ratio, delta=0.1)
        self.assertGreater(ratio, 1.05)


class PageChanges(ViewerTest):
    def assertAnnouncedOnce(self, log):
        page = self.viewer.page
        self.assertEqual(log.count("object:property-change:accessible-name"), 1, log.events)
        self.assertEqual(log.count("object:text-changed:insert"), 1, log.events)
        self.assertEqual(log.count("object:text-changed:delete"), 1, log.events)
        self.assertEqual(log.count("object:state-changed:focused", 1), 1, log.events)
        self.assertTrue(page.getState().contains(pyatspi.STATE_FOCUSED))
        # What a screen reader speaks: one notification of the page, named by it.
        self.assertEqual([name for name, _ in log.notices], [page.name], log.notices)
        log.clear()

    def test_every_way_to_another_page_announces_it_once_and_keeps_the_focus(self):
        viewer = self.viewer
        log = EventLog(viewer.page)
        try:
            viewer.press(viewer.choices()[0])  # a screen reader's press
            viewer.goes_to("Garden")  # no title: the marker's name
            self.assertEqual(viewer.text(), GARDEN_TEXT)
            self.assertEqual(log.notices, [("Garden", "Roses grow here.\nBack?\nReturn, key R.")])
            self.assertEqual([c.name for c in viewer.choices()], ["Return"])
            self.assertAnnouncedOnce(log)

            viewer.keys("r")  # the choice's key
            viewer.goes_to("The Gate")
            self.assertAnnouncedOnce(log)

            viewer.press(viewer.choices()[1])  # stays on the page: only that it stays
            pump(1)
            self.assertEqual(log.events, [])
            self.assertEqual(log.notices, [("Still on this page", "")])
            log.clear()

            viewer.keys("alt+Left")  # Back
            viewer.goes_to("Garden")
            self.assertAnnouncedOnce(log)

            viewer.keys("ctrl+b")  # Begin
            viewer.goes_to("The Gate")
            self.assertAnnouncedOnce(log)
        finally:
            log.stop()

    def test_the_navigator_and_an_error_box_are_read_as_dialogs(self):
        viewer = self.viewer
        viewer.keys("ctrl+g")
        dialog = wait_for(lambda: find(viewer.app, lambda n: n.getRole() == pyatspi.ROLE_DIALOG
                                       and n.getState().contains(pyatspi.STATE_SHOWING)),
                          10, "the navigator")
        self.assertEqual(dialog.name, "QKN Navigator")
        self.assertEqual(unnamed(dialog), [])
        pages = find(dialog, lambda n: n.getRole() == pyatspi.ROLE_LIST)
        self.assertEqual([pages.getChildAtIndex(i).name for i in range(pages.childCount)],
                         ["Start", "Garden", "Broken"])
        # The list has the keys and says that no page is chosen; no row is
        # focused or selected until Down chooses the first.
        viewer.focus_window(dialog.name)
        wait_for(lambda: pages.getState().contains(pyatspi.STATE_FOCUSED), 10,
                 "the focus on the list")
        self.assertEqual(pages.description, "Current: Start, none chosen")
        rows = [pages.getChildAtIndex(i) for i in range(pages.childCount)]
        for state in (pyatspi.STATE_FOCUSED, pyatspi.STATE_SELECTED):
            self.assertEqual([r.name for r in rows if r.getState().contains(state)], [])
        viewer.keys("Down")
        wait_for(lambda: rows[0].getState().contains(pyatspi.STATE_SELECTED), 10,
                 "Start selected")
        self.assertTrue(rows[0].getState().contains(pyatspi.STATE_FOCUSED))
        # Enter is no OK here, the button is.
        viewer.keys("Down")
        wait_for(lambda: rows[1].getState().contains(pyatspi.STATE_SELECTED), 10,
                 "Garden selected")
        ok = find(dialog, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "OK")
        ok.queryAction().doAction(0)
        viewer.goes_to("Garden")
        wait_for(lambda: not dialog.getState().contains(pyatspi.STATE_SHOWING), 10,
                 "the navigator to close")
        viewer.focus_window()
        wait_for(lambda: viewer.page.getState().contains(pyatspi.STATE_FOCUSED), 10,
                 "the focus back on the page")
        viewer.keys("ctrl+b")
        viewer.goes_to("The Gate")

        viewer.press(viewer.choices()[2])  # a page whose picture is missing
        box = wait_for(lambda: find(viewer.app, lambda n: n.getRole() in (
            pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and n.getState().contains(
                pyatspi.STATE_SHOWING)), 10, "the error box")
        self.assertEqual(box.name, "QKN-Viewer V4.0")
        message = find(box, lambda n: n.getRole() == pyatspi.ROLE_LABEL and "missing.bmp" in
                       (n.name or ""))
        self.assertIsNotNone(message, "the box's text is readable")
        ok = find(box, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        ok.queryAction().doAction(0)
        wait_for(lambda: not box.getState().contains(pyatspi.STATE_SHOWING), 10,
                 "the box to close")
        viewer.focus_window()
        wait_for(lambda: viewer.page.getState().contains(pyatspi.STATE_FOCUSED), 10,
                 "the focus back on the page")


if __name__ == "__main__":
    VIEWER = sys.argv.pop(1)
    unittest.main(verbosity=2)
