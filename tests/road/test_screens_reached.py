"""Every screen the client has a factory for is reached by play: some road shows its window. A road
shows a window when one of its kept shot trees (tests/road/*.json) lists it as shown, or, for a
road with "# shotcheck" (its trees are read by the shot check, not kept), when a shot follows a
wait for the window with nothing but idles between them. The window names are the screen table's
(Classes/Global/Controller/GameScreenTable.h) and the factories those of
Classes/Global/Controller/GameScreenFactories.cpp."""
import glob
import json
import os
import re
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
CONTROLLER = os.path.join(SOURCE, "Classes", "Global", "Controller")

# Windows no road reaches yet. Each leaves this list in the change that brings its road; the last
# test fails once a road shows a window still listed here.
AWAITING_A_ROAD = set()

# Steps that leave the screen as it was between a wait and a shot.
STILL_STEPS = ("idle", "server")


def table_windows():
    with open(os.path.join(CONTROLLER, "GameScreenTable.h"), encoding="utf-8") as f:
        text = f.read()
    body = re.search(r"kControllerTypeNames\[[^\]]*\]\s*=\s*\{(.*?)\};", text, re.S)
    return re.findall(r'"([^"]+)"', body.group(1))


def factory_windows():
    with open(os.path.join(CONTROLLER, "GameScreenFactories.cpp"), encoding="utf-8") as f:
        return re.findall(r'\{\s*"(\w+)",\s*&Make<\w+>\s*\}', f.read())


def kept_tree_windows(folder=HERE):
    shown = set()
    for path in glob.glob(os.path.join(folder, "*.json")):
        with open(path, encoding="utf-8") as f:
            tree = json.load(f)
        if isinstance(tree, dict):
            shown.update(w["name"] for w in tree.get("windows", []) if w.get("visible", True))
    return shown


def shot_after_wait(lines):
    """The windows a script shoots right after waiting for them: a "wait WINDOW[/PART]" line, then
    only idles (or the harness's server lines) up to a "shot" line."""
    shown, waited = set(), set()
    for line in lines:
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "wait" and len(words) >= 2:
            waited.add(words[1].split("/")[0])
        elif words[0] == "shot":
            shown |= waited
            waited = set()
        elif words[0] not in STILL_STEPS:
            waited = set()
    return shown


def checked_road_windows(folder=HERE):
    shown = set()
    for path in glob.glob(os.path.join(folder, "*.road")):
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        if any(line.strip() == "# shotcheck" for line in lines):
            shown |= shot_after_wait(lines)
    return shown


def shown_windows():
    return kept_tree_windows() | checked_road_windows()


class ShotAfterWaitTest(unittest.TestCase):
    def test_a_shot_counts_for_the_windows_waited_for_before_it(self):
        cases = [
            # (script lines, windows shown)
            (["wait TaskWnd 300", "idle 30", "shot task"], {"TaskWnd"}),
            (["wait MainWnd/MainFrame 300", "shot main"], {"MainWnd"}),
            (["wait A", "server stop", "idle 4", "wait B", "shot both"], {"A", "B"}),
            # A tap between the wait and the shot may have closed the window.
            (["wait TaskWnd 300", "tap 10 10", "shot after"], set()),
            (["wait TaskWnd 300", "idle 30"], set()),
            (["# wait TaskWnd", "shot none"], set()),
        ]
        for lines, want in cases:
            with self.subTest(lines=lines):
                self.assertEqual(shot_after_wait(lines), want)


class ScreensReachedTest(unittest.TestCase):
    def test_every_factory_is_of_a_window_of_the_screen_table(self):
        table = set(table_windows())
        self.assertIn("AccountWnd", table)
        self.assertEqual([w for w in factory_windows() if w not in table], [])

    def test_every_window_with_a_factory_is_shown_by_a_road(self):
        factories = factory_windows()
        self.assertGreater(len(factories), 60)
        shown = shown_windows()
        unreached = [w for w in factories if w not in shown and w not in AWAITING_A_ROAD]
        self.assertEqual(unreached, [], "windows with a factory that no road shows: " + ", ".join(unreached))

    def test_a_window_awaiting_a_road_has_none_yet(self):
        factories = set(factory_windows())
        self.assertEqual(sorted(AWAITING_A_ROAD - factories), [], "listed windows without a factory")
        shown = sorted(AWAITING_A_ROAD & shown_windows())
        self.assertEqual(shown, [], "a road shows these now; take them off AWAITING_A_ROAD: " + ", ".join(shown))


if __name__ == "__main__":
    unittest.main()
