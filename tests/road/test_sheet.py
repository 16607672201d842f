"""The sheet of every window: which road's shot each window's tile takes."""
import json
import os
import tempfile
import unittest

import sheet


def tree(*windows):
    return {"size": [960, 640], "windows": [{"name": w, "visible": True} for w in windows]}


class SheetTest(unittest.TestCase):
    def test_each_window_takes_the_first_shot_that_shows_it_on_top(self):
        from PIL import Image
        roads = {
            # road: [(shot, the windows it shows from the bottom up)]
            "a_guide": [("map", ("MainWnd", "NGDlgWnd")), ("list", ("MainWnd", "HeroListWnd", "NGDlgWnd")),
                        ("detail", ("MainWnd", "HeroListWnd", "HeroDetailWnd"))],
            "b_screens": [("bag", ("MainWnd", "BackPackWnd")), ("tip", ("MainWnd", "BackPackWnd", "DetailTipWnd")),
                          ("toast", ("ToastWnd",))],
            # The channel's login view over the notice, then the notice alone.
            "c_channel": [("login", ("EntranceWnd", "NoticeWnd")), ("notice", ("EntranceWnd", "NoticeWnd"))],
        }
        channel = {"login": [{"class": "UIWebView", "hidden": False}, {"class": "LumoBaseWindow", "hidden": False}],
                   "notice": [{"class": "UIWebView", "hidden": False}, {"class": "LumoBaseWindow", "hidden": True}]}
        with tempfile.TemporaryDirectory() as build:
            for road, shots in roads.items():
                folder = os.path.join(build, "shots-" + road)
                os.makedirs(folder)
                for name, windows in shots:
                    with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as f:
                        json.dump(dict(tree(*windows), overlay=channel.get(name, [])), f)
                    Image.new("RGB", (960, 640), (40, 40, 40)).save(os.path.join(folder, name + ".png"))
                sheet.record_windows(folder, [n for n, _ in shots] + ["unwritten"], build, road)
            records = sheet.read_records(build, sorted(roads))
            cases = (
                # (window, its tile)
                ("MainWnd", ("a_guide", "map")),          # on top under the guide's line
                ("HeroListWnd", ("a_guide", "list")),
                ("NGDlgWnd", ("a_guide", "map")),         # an overlay is never on top: its first shot
                ("HeroDetailWnd", ("a_guide", "detail")),
                ("BackPackWnd", ("b_screens", "bag")),
                ("ToastWnd", ("b_screens", "toast")),     # alone, it is the top one
                ("NoticeWnd", ("c_channel", "notice")),
                ("EntranceWnd", ("c_channel", "login")),   # under the notice, never on top: its first shot
                ("MailWnd", None),
            )
            for window, want in cases:
                with self.subTest(window):
                    self.assertEqual(want, sheet.choose(records, window))
            # Only the pictures the tiles take are kept, small.
            self.assertEqual(["detail.png", "list.png", "map.png"],
                             sorted(os.listdir(os.path.join(sheet.windows_dir(build), "a_guide"))))
            with Image.open(os.path.join(sheet.windows_dir(build), "a_guide", "map.png")) as kept:
                self.assertEqual(sheet.TILE, kept.size)


if __name__ == "__main__":
    unittest.main()
