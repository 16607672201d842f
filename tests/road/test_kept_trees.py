"""How road.py compares a new shot's tree with the kept one: the map part is kept as the map's id
alone and compared where the kept shot holds one, so a road proves which map a portal led to
without holding the clock-driven places and motions of the characters on it; a kept text "*" lets
the text, its widget's size, its glyphs' box and its line count follow the run; a count-down
("MM:SS") in a text may be two seconds off; a widget either tree marks "moving" is compared where
its actions leave it (its "settled" place), and no probe is read or kept on one where it is drawn or
where it settles; a refreshed tree is written as the client writes it, each widget where it settles."""
import json
import os
import tempfile
import unittest

import road


def shot(map_part=None):
    tree = {"size": [960, 640], "windows": [{"name": "MainWnd", "kind": "Window", "rect": [0, 0, 960, 640],
                                             "visible": True}], "overlay": []}
    if map_part is not None:
        tree["map"] = map_part
    return tree


MAP_1002 = {"id": 1002, "characters": [{"kind": "leading", "armature": "100101_0_stand", "rect": [236, 340, 48, 96]}],
            "portals": [{"id": 6, "type": 2, "armature": "portal_world", "rect": [452, 260, 96, 128]}]}


class KeptMapPartTest(unittest.TestCase):
    def same(self, kept, new):
        return road.same_tree(kept, road.kept_map_part(new, kept.get("map")))

    def test_the_map_id_is_compared_and_the_characters_are_not(self):
        moved = dict(MAP_1002, characters=[{"kind": "leading", "armature": "100101_0_relax1", "rect": [300, 340, 48, 96]}])
        cases = [
            # (kept map part, new map part, same)
            (None, MAP_1002, True),
            ({"id": 1002}, MAP_1002, True),
            ({"id": 1002}, moved, True),
            ({"id": 1001}, MAP_1002, False),
            ({"id": 1002}, None, False),
        ]
        for kept, new, same in cases:
            with self.subTest(kept=kept, new=new and new["id"]):
                self.assertEqual(same, self.same(shot(kept), shot(new)))

    def test_a_refreshed_shot_keeps_only_the_map_id(self):
        self.assertEqual(shot({"id": 1002}), road.kept_map_part(shot(MAP_1002), {"id": None}))


class WildTextTest(unittest.TestCase):
    def test_a_kept_text_of_star_lets_its_widget_and_glyphs_follow_the_text(self):
        kept = {"name": "Tip", "kind": "RichLabel", "rect": [518, 530, 270, 30], "text": "*", "lines": 2,
                "textbox": [518, 532, 269, 25]}
        cases = [
            # (the new label's changes, same)
            ({"text": "Another tip", "lines": 1, "textbox": [518, 530, 238, 12]}, True),
            ({"text": "Another tip", "rect": [518, 530, 200, 12]}, True),
            # A centred text keeps its centre: two lines a one-line tip's, 5 points higher.
            ({"text": "Another tip", "rect": [518, 539, 270, 12]}, True),
            ({"text": "Another tip", "rect": [528, 539, 250, 12]}, True),
            # Its place does not follow the text.
            ({"text": "Another tip", "rect": [500, 530, 270, 30]}, False),
            ({"text": "Another tip", "rect": [518, 545, 270, 12]}, False),
            ({"text": "Another tip", "rect": [530, 530, 240, 30]}, False),
            ({"text": "Another tip", "name": "Other"}, False),
        ]
        for change, same in cases:
            with self.subTest(change=change):
                self.assertEqual(same, road.same_tree(kept, dict(kept, **change)))
        # A kept text that is not "*" is compared with its box.
        fixed = dict(kept, text="Tip")
        self.assertFalse(road.same_tree(fixed, dict(fixed, textbox=[518, 530, 238, 12])))

    def test_a_count_down_may_be_two_seconds_off_and_nothing_else(self):
        kept = {"name": "BuyText", "kind": "RichLabel", "rect": [525, 52, 264, 17],
                "text": "No skill point left. Next point in 01:22", "lines": 1, "textbox": [525, 52, 261, 17]}
        cases = [
            # (the new text, same)
            ("No skill point left. Next point in 01:21", True),
            ("No skill point left. Next point in 01:24", True),
            ("No skill point left. Next point in 01:19", False),
            ("No skill point left. Next point in 02:22", False),
            ("No skill point left. Next point in 01:22 01:22", False),
            ("Skill points: 1   (next in 01:22)", False),
            ("No skill point left. Next point in", False),
        ]
        for text, same in cases:
            with self.subTest(text=text):
                self.assertEqual(same, road.same_tree(kept, dict(kept, text=text, textbox=[525, 52, 259, 17])))
        # Across a minute, and several in one text.
        self.assertTrue(road.same_but_count_downs("00:59 and 10:00", "01:00 and 09:58"))
        self.assertFalse(road.same_but_count_downs("00:59 and 10:00", "01:00 and 09:57"))
        # A clock time or a date is no count-down: it is compared as it stands.
        self.assertFalse(road.same_but_count_downs("2023-11-14 22:19:29", "2023-11-14 22:19:30"))
        self.assertFalse(road.same_tree(dict(kept, text="2023-11-14 22:19:29"), dict(kept, text="2023-11-14 22:19:30")))
        # Its box stays where the layout anchors it.
        self.assertFalse(road.same_tree(kept, dict(kept, text="No skill point left. Next point in 01:21",
                                                   rect=[530, 52, 260, 17])))

    def test_a_refresh_keeps_the_stars_when_a_widget_is_added_beside_them(self):
        def card(*children):
            return {"name": "CharInfo", "children": list(children)}
        nick = {"name": "Nick", "text": "*"}
        word = {"name": "Word", "text": "*"}
        cases = (
            # (the kept card, the new card, the new texts)
            (card(nick, {"name": "Gold", "text": "100"}),
             card({"name": "Nick", "text": "AshFen"}, {"name": "GoldIcon"}, {"name": "Gold", "text": "100"}),
             ["*", None, "100"]),
            # Namesakes meet in their order.
            (card(dict(word, text="Mail"), word), card({"name": "Word", "text": "Mail"}, {"name": "Icon"},
                                                        {"name": "Word", "text": "Ranking"}), ["Mail", None, "*"]),
        )
        for old, new, want in cases:
            with self.subTest(new=new):
                road.keep_wildcards(old, new)
                self.assertEqual(want, [c.get("text") for c in new["children"]])


HERE = os.path.dirname(os.path.abspath(__file__))


def find(tree, name):
    """The first widget of the tree with the name, depth first."""
    if isinstance(tree, dict):
        if tree.get("name") == name:
            return tree
        tree = tree.get("windows", tree.get("children", []))
    for node in tree if isinstance(tree, list) else ():
        found = find(node, name)
        if found is not None:
            return found
    return None


def shifted(box, dx):
    return [box[0] + dx] + box[1:]


class MovingTest(unittest.TestCase):
    LIGHT = {"name": "PanelLightR", "kind": "Panel", "rect": [272, 312, 416, 416], "visible": True,
             "children": [{"name": "Ray", "kind": "ImageView", "rect": [300, 340, 20, 20], "visible": True}]}

    def test_a_moving_widget_is_compared_where_its_actions_leave_it(self):
        turned = {"rect": [273, 313, 414, 414], "children": [dict(self.LIGHT["children"][0], rect=[301, 341, 20, 20])]}
        settled = {"settled": {"rect": self.LIGHT["rect"]}}
        ray_settled = dict(turned["children"][0], moving=True, settled={"rect": [300, 340, 20, 20]})
        cases = [
            # (the kept widget's changes, the new widget's changes, same)
            ({}, turned, False),
            # Drawn turned on this frame, settling where the kept one stands.
            ({}, dict(turned, moving=True, **settled), False),
            ({}, dict(turned, moving=True, children=[ray_settled], **settled), True),
            # Drawn where it settles (no "settled"), or no longer moving.
            ({}, {"moving": True}, True),
            ({"moving": True}, {}, True),
            # Moving in both runs, both drawn elsewhere: the place still counts.
            ({"moving": True}, dict(turned, moving=True), False),
            ({"moving": True, "children": [dict(self.LIGHT["children"][0], moving=True)]},
             dict(turned, moving=True, children=[dict(turned["children"][0], moving=True)]), False),
            # Settling elsewhere than the kept place.
            ({}, {"moving": True, "settled": {"rect": [372, 312, 416, 416]}}, False),
            # Its name, text and visibility count as ever.
            ({"moving": True}, {"moving": True, "visible": False}, False),
            ({"moving": True}, {"moving": True, "name": "PanelLightL"}, False),
        ]
        for kept, new, same in cases:
            with self.subTest(kept=kept, new=new):
                self.assertEqual(same, road.same_tree(dict(self.LIGHT, **kept), dict(self.LIGHT, **new)))

    def test_a_moving_label_shifted_300_points_is_caught_on_a_real_shot(self):
        with open(os.path.join(HERE, "economy_strength.json"), encoding="utf-8") as f:
            kept = road.settled_tree(json.load(f))
        for name in ("Gold", "next_recover_time", "BtnCopyCircle"):
            label = find(kept, name)
            self.assertIsNotNone(label, name)
            cases = [
                # (the new widget's changes, same)
                ({"moving": True}, True),
                ({"moving": True, "rect": shifted(label["rect"], 300)}, False),
                ({"rect": shifted(label["rect"], 300)}, False),
                # Drawn 300 points off on this frame, where its move is still under way, and settling
                # where the kept one stands.
                ({"moving": True, "rect": shifted(label["rect"], 300), "settled": {"rect": label["rect"]}}, True),
                ({"moving": True, "settled": {"rect": shifted(label["rect"], 300)}}, False),
            ]
            for changes, same in cases:
                with self.subTest(name=name, changes=changes):
                    new = json.loads(json.dumps(kept))
                    find(new, name).update(changes)
                    self.assertEqual(same, road.same_tree(road.without_check_keys(kept), road.without_check_keys(new)))

    def test_a_refresh_keeps_each_widget_where_it_settles(self):
        tree = shot()
        ray = dict(self.LIGHT["children"][0], moving=True, rect=[301, 341, 20, 20],
                   settled={"rect": [300, 340, 20, 20], "lines": 1, "textbox": [300, 340, 10, 10]})
        tree["windows"][0]["children"] = [dict(self.LIGHT, moving=True, children=[ray])]
        want = shot()
        want["windows"][0]["children"] = [dict(self.LIGHT, children=[dict(self.LIGHT["children"][0], lines=1,
                                                                          textbox=[300, 340, 10, 10])])]
        self.assertEqual(want, road.settled_tree(tree))

    def test_probes_on_a_moving_widget_are_neither_read_nor_kept(self):
        tree = shot()
        tree["windows"][0]["children"] = [dict(self.LIGHT, moving=True)]
        boxes = road.moving_boxes(tree)
        cases = [((480, 520), True), ((272 - 2, 320), True), ((272 - 4, 320), False), ((480, 100), False)]
        for (x, y), on in cases:
            with self.subTest(x=x, y=y):
                self.assertEqual(on, road.on_moving(boxes, x, y))
        self.assertEqual([], road.moving_boxes(shot()))
        # Where it settles counts as where it is drawn: a run whose action has ended draws it there.
        tree["windows"][0]["children"] = [dict(self.LIGHT, moving=True, settled={"rect": [0, 0, 100, 100]})]
        boxes = road.moving_boxes(tree)
        self.assertTrue(road.on_moving(boxes, 50, 50))
        self.assertTrue(road.on_moving(boxes, 480, 520))

    def test_a_refresh_keeps_no_probe_on_a_moving_widget(self):
        from PIL import Image
        with tempfile.TemporaryDirectory() as tmp:
            shots, kept = os.path.join(tmp, "shots"), os.path.join(tmp, "kept")
            os.makedirs(shots)
            os.makedirs(kept)
            tree = shot()
            tree["windows"][0]["children"] = [dict(self.LIGHT, moving=True)]
            with open(os.path.join(shots, "light.json"), "w", encoding="utf-8") as f:
                f.write(road.tree_text(tree))
            Image.new("RGB", (960, 640), (10, 20, 30)).save(os.path.join(shots, "light.png"))
            road.refresh("light", shots, kept)
            points = [(x, y) for x, y, _ in road.read_probes(os.path.join(kept, "light.probes"))]
            self.assertEqual([(240, 160), (720, 160), (240, 480), (720, 480)], points)
            with open(os.path.join(kept, "light.json"), encoding="utf-8") as f:
                self.assertEqual(road.settled_tree(tree), json.load(f))


class TreeTextTest(unittest.TestCase):
    def test_a_tree_is_written_a_widget_a_line(self):
        tree = shot({"id": 1002})
        tree["windows"][0]["children"] = [{"name": "Tip", "kind": "RichLabel", "rect": [1, 2, 3, 4], "visible": True,
                                           "text": "\u00e9"}]
        self.assertEqual(
            '{"size": [960, 640], "windows": [\n'
            '  {"name": "MainWnd", "kind": "Window", "rect": [0, 0, 960, 640], "visible": true, "children": [\n'
            '    {"name": "Tip", "kind": "RichLabel", "rect": [1, 2, 3, 4], "visible": true, "text": "\u00e9"}\n'
            '  ]}\n'
            '], "overlay": [], "map": {"id": 1002}}\n', road.tree_text(tree))
        self.assertEqual(tree, json.loads(road.tree_text(tree)))


if __name__ == "__main__":
    unittest.main()
