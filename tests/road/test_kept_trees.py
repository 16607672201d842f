"""How road.py compares a new shot's tree with the kept one: the map part is kept as the map's id
alone and compared where the kept shot holds one, so a road proves which map a portal led to
without holding the clock-driven places and motions of the characters on it; a kept text "*" lets
the text, its widget's size, its glyphs' box and its line count follow the run."""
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
            # Its place does not follow the text.
            ({"text": "Another tip", "rect": [500, 530, 270, 30]}, False),
            ({"text": "Another tip", "name": "Other"}, False),
        ]
        for change, same in cases:
            with self.subTest(change=change):
                self.assertEqual(same, road.same_tree(kept, dict(kept, **change)))
        # A kept text that is not "*" is compared with its box.
        fixed = dict(kept, text="Tip")
        self.assertFalse(road.same_tree(fixed, dict(fixed, textbox=[518, 530, 238, 12])))


if __name__ == "__main__":
    unittest.main()
