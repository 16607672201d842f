"""The generated art (tools/resources/art): every picture comes out the same on every run, the
pictures that say what a thing is keep the sizes their layouts and tables lay them out at, and the
pictures a screen shows side by side to tell things apart differ from each other."""
import importlib
import json
import os
import pkgutil
import sys
import unittest
import xml.etree.ElementTree as ET

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(SOURCE, "tools", "resources"))

import art  # noqa: E402
from art import _pictogram  # noqa: E402


def drawn():
    """{name: (size, RGBA bytes)} of every picture the art modules draw."""
    pictures = {}
    for info in sorted(pkgutil.iter_modules(art.__path__), key=lambda m: m.name):
        if info.name.startswith("_"):
            continue
        module = importlib.import_module("art." + info.name)
        if getattr(module, "FOLDER", None):
            continue
        for name, image in module.pictures():
            pictures[name] = (image.size, image.convert("RGBA").tobytes())
    return pictures


PICTURES = drawn()


class ArtTest(unittest.TestCase):
    def test_every_picture_is_drawn_the_same_twice(self):
        again = drawn()
        self.assertEqual(sorted(again), sorted(PICTURES))
        changed = [name for name in PICTURES if again[name] != PICTURES[name]]
        self.assertEqual(changed, [])

    def test_the_pictures_keep_their_sizes(self):
        sizes = {
            "strength_icon.png": (36, 36), "enchant_npc.png": (90, 66), "talent_1.png": (64, 64),
            "talent_2.png": (64, 64), "rune_1.png": (64, 64), "rune_fx_2.png": (64, 64),
            "activity_101.png": (520, 110), "activity_203.png": (520, 110), "activity_difficulty_4.png": (72, 72),
            "main_avatar_1.png": (104, 104), "main_avatar_2.png": (104, 104), "cc_ico_u.png": (56, 56),
            "hd_icon_silver.png": (20, 20), "commn_icon_wit.png": (24, 24), "formation_sign_b.png": (24, 24),
            "copy_node_3.png": (96, 96), "expedition_node.png": (80, 80), "expedition_box.png": (80, 80),
            "expedition_avatar_1.png": (80, 80), "copy_getTaskAward_btn.png": (48, 48), "unknow.png": (110, 110),
            "hero_card_200101.png": (240, 360), "battle_kill_blue.png": (40, 40), "battle_phy_reduce.png": (40, 40),
            "mario_btn_replay.png": (70, 70), "btn_channel_lumo.png": (64, 64),
        }
        for name, size in sizes.items():
            with self.subTest(name=name):
                self.assertIn(name, PICTURES)
                self.assertEqual(PICTURES[name][0], size)

    def test_pictures_shown_together_differ(self):
        groups = [
            ("talent_1.png", "talent_2.png"), ("rune_1.png", "rune_2.png"), ("rune_fx_1.png", "rune_fx_2.png"),
            ("main_avatar_1.png", "main_avatar_2.png"), ("cc_ico_m.png", "cc_ico_f.png", "cc_ico_u.png"),
            tuple("activity_difficulty_%d.png" % d for d in range(1, 5)),
            ("activity_101.png", "activity_102.png", "activity_201.png", "activity_202.png", "activity_203.png"),
            ("copy_node_1.png", "copy_node_2.png", "copy_node_3.png"),
            ("commn_icon_pow.png", "commn_icon_agi.png", "commn_icon_wit.png"),
            ("formation_sign_f.png", "formation_sign_m.png", "formation_sign_b.png"),
            # The rivals' heads, side by side on the arena hub and in its lists: faces, no names.
            tuple("hero_head_%s.png" % name for name in importlib.import_module("art.arena").HEADS),
            ("battle_mag_immunity.png", "battle_phy_immunity.png", "battle_mag_reduce.png", "battle_phy_reduce.png"),
        ]
        for group in groups:
            with self.subTest(group=group):
                self.assertEqual(len({PICTURES[name][1] for name in group}), len(group))

    def test_every_speaker_has_a_bust_of_its_own(self):
        # The town's talk and the guide's dialogs show the speaker's bust: one picture per person,
        # the same in both tables, and no two people alike.
        import xml.etree.ElementTree as ET
        config = os.path.join(SOURCE, "resources", "config")
        busts = {}
        for npc in ET.parse(os.path.join(config, "npc.xml")).getroot():
            busts.setdefault(npc.get("name"), set()).add(npc.get("bust"))
        for line in ET.parse(os.path.join(config, "ngdlgcfg.xml")).getroot():
            if line.get("name"):
                busts.setdefault(line.get("name"), set()).add(line.get("role_tex"))
        for name, pictures in busts.items():
            with self.subTest(speaker=name):
                self.assertEqual(len(pictures), 1)
                self.assertIn(next(iter(pictures)), PICTURES)
        self.assertEqual(len({PICTURES[next(iter(p))][1] for p in busts.values()}), len(busts))

    def test_every_symbol_draws_ink_on_a_clear_square(self):
        # A symbol that drew nothing would leave its tile a plain square.
        for name in sorted(_pictogram.SYMBOLS):
            with self.subTest(symbol=name):
                image = _pictogram.symbol(name, 40)
                self.assertEqual(image.size, (40, 40))
                alpha = image.getchannel("A")
                self.assertEqual(alpha.getpixel((0, 0)), 0)
                self.assertGreater(sum(1 for a in alpha.getdata() if a > 128), 40 * 40 // 20)


class SdkArtTest(unittest.TestCase):
    def test_the_registered_mark_leaves_room_for_the_title_over_its_bottom(self):
        # The registered view sets its title 4 points up into the mark, which shows at two fifths
        # of its size: the mark's bottom 10 rows stay clear, or the title's glyphs run into it.
        sdk = importlib.import_module("art.sdkresource")
        for name, image in sdk.pictures():
            if not name.endswith("registeryes.png"):
                continue
            with self.subTest(name=name):
                w, h = image.size
                alpha = image.getchannel("A")
                clear = [all(alpha.getpixel((x, y)) == 0 for x in range(w)) for y in range(h)]
                self.assertTrue(all(clear[h - 10:]), name)
                self.assertFalse(clear[h // 2], name)


def _opaque(name):
    """The opaque pixels of a picture as a set of (x, y), and their colours' counts."""
    (w, _h), data = PICTURES[name]
    cells, colours = set(), {}
    for i in range(0, len(data), 4):
        if data[i + 3] > 128:
            cells.add(((i // 4) % w, (i // 4) // w))
            colours[data[i:i + 3]] = colours.get(data[i:i + 3], 0) + 1
    return cells, colours


class FigureTest(unittest.TestCase):
    """The characters on the map and in battle: a fighter keeps its look's colours in every motion
    and the motion shows in its shape; the wolf stands on four legs."""

    characters = importlib.import_module("art.characters")

    def battle_sets(self):
        sets = {}
        for name, motion, view_id in self.characters.battle_names():
            sets.setdefault(view_id, []).append(name + ".png")
        # The shipped exports the battle takes over (the showcase's runs and waits, the archer's run).
        drawn_here = {name for name, _image in self.characters.pictures()}
        for name in self.characters.BATTLE_SHIPPED:
            if name + ".png" in drawn_here:
                sets[int(name.split("_", 1)[0])].append(name + ".png")
        return sets

    def test_every_motion_of_a_figure_has_a_shape_of_its_own(self):
        sets = self.battle_sets()
        for view_id in self.characters.FULL_VIEW_IDS:
            sets[view_id] = ["%u_0_%s.png" % (view_id, motion) for motion in self.characters.MOTIONS]
        for view_id, names in sets.items():
            with self.subTest(view=view_id):
                shapes = {frozenset(_opaque(name)[0]) for name in names}
                self.assertEqual(len(shapes), len(names))

    def test_a_figure_keeps_its_main_colour_in_every_motion(self):
        for view_id, names in self.battle_sets().items():
            with self.subTest(view=view_id):
                mains = set()
                for name in names:
                    colours = _opaque(name)[1]
                    mains.add(max(colours, key=lambda c: (colours[c], c)))
                self.assertEqual(len(mains), 1, names)

    def test_the_fighters_do_not_look_alike(self):
        # Side by side in battle: no two views share their main colour.
        mains = {}
        for view_id in self.characters.BATTLE_VIEW_IDS:
            colours = _opaque("%u_0_wait.png" % view_id)[1]
            mains[view_id] = max(colours, key=lambda c: (colours[c], c))
        self.assertEqual(len(set(mains.values())), len(mains), mains)

    def test_the_wolf_stands_on_four_legs_and_people_upright(self):
        for view_id in self.characters.BATTLE_VIEW_IDS:
            with self.subTest(view=view_id):
                cells = _opaque("%u_0_wait.png" % view_id)[0]
                width = max(x for x, _ in cells) - min(x for x, _ in cells) + 1
                height = max(y for _, y in cells) - min(y for _, y in cells) + 1
                if view_id in self.characters.WOLF_FURS:
                    self.assertGreater(width, height)
                    # Four paws on the ground: four runs of opaque pixels along the bottom row.
                    bottom = sorted(x for x, y in cells if y == max(y for _, y in cells))
                    runs = 1 + sum(1 for a, b in zip(bottom, bottom[1:]) if b > a + 1)
                    self.assertEqual(runs, 4)
                else:
                    self.assertGreater(height, 2 * width)

    def test_the_wolf_stands_as_tall_as_its_width_lets_it(self):
        # Beside the people it fights, the wolf rises past the picture's middle in its stand and
        # nearly so running and knocked back, its paws on the people's feet row, and covers almost as
        # much of its picture as a person does; it still stays wider than tall (above).
        w, h = self.characters.FIGURE_SIZE
        person = _opaque("%u_0_wait.png" % self.characters.BATTLE_VIEW_IDS[0])[0]
        for wolf in self.characters.WOLF_FURS:
            for motion in ("wait", "run", "hit"):
                with self.subTest(view=wolf, motion=motion):
                    cells = _opaque("%u_0_%s.png" % (wolf, motion))[0]
                    top, bottom = min(y for _, y in cells), max(y for _, y in cells)
                    self.assertEqual(bottom, h - 2)
                    self.assertGreaterEqual(bottom - top + 1, 0.43 * h)
            wait = _opaque("%u_0_wait.png" % wolf)[0]
            self.assertLessEqual(min(y for _, y in wait), h // 2)
            self.assertGreaterEqual(len(wait), 0.85 * len(person))

    def test_every_hero_has_a_view_of_its_own(self):
        # A hero shows its view's figure in battle, the showcase and the draw: two heroes on one view
        # would show one figure (the Sage once wore the Iron Guard's armour and shield).
        import xml.etree.ElementTree as ET
        config = os.path.join(SOURCE, "resources", "config")
        views = {h.get("hero_id"): int(h.get("view_id")) for h in ET.parse(os.path.join(config, "hero.xml")).getroot()}
        self.assertEqual(len(set(views.values())), len(views), views)
        starts = {s.get("start_motion") for s in ET.parse(os.path.join(config, "skill.xml")).getroot()} - {"0"}
        shipped = set(os.listdir(os.path.join(SOURCE, "resources", "armature")))
        for hero, view in views.items():
            with self.subTest(hero=hero):
                for motion in sorted(starts | {"run", "wait", "hit", "dead"}):
                    name = "%u_0_%s" % (view, motion)
                    self.assertIn(name + ".png", PICTURES)
                    self.assertIn(name + ".ExportJson", shipped)
        sage, guard = views["100401"], views["100301"]
        for motion in self.characters.BATTLE_MOTIONS + self.characters.SHOWCASE_MOTIONS:
            with self.subTest(motion=motion):
                self.assertNotEqual(PICTURES["%u_0_%s.png" % (sage, motion)][1],
                                    PICTURES["%u_0_%s.png" % (guard, motion)][1])
                # The Sage's robe is its avatar's colour.
                colours = _opaque("%u_0_%s.png" % (sage, motion))[1]
                self.assertEqual(max(colours, key=lambda c: (colours[c], c)),
                                 bytes(importlib.import_module("art.icons")._HEROES[100401]))

    def test_a_count_map_draws_its_slash_as_a_times_sign(self):
        # The screens print a goods count as "/%d" on a map that starts at "/": its first cell must
        # read as "times" (ink mirrored left to right), never as a fraction's slash.
        for name, width in (("daysign_count_digits.png", 14), ("act_count_digits.png", 14), ("store_digits.png", 14)):
            with self.subTest(name=name):
                (w, h), data = PICTURES[name]
                ink = {(x, y) for y in range(h) for x in range(width) if data[(y * w + x) * 4 + 3] > 128}
                self.assertTrue(ink)
                mirrored = {(width - 1 - x, y) for x, y in ink}
                near = sum(1 for x, y in mirrored if any((x + d, y) in ink for d in (-1, 0, 1)))
                self.assertGreater(near / len(ink), 0.9)

    def test_the_role_stage_floor_lies_under_the_model_feet(self):
        # The role layout stands the model with its feet 90 points up from the 460-high stage's foot.
        layout = ET.parse(os.path.join(SOURCE, "resources", "layout", "Role.xml")).getroot()
        stage = next(e for e in layout.iter() if e.get("ID") == "img_bg")
        feet = next(e for e in stage.iter() if e.get("ID") == "img")
        width, height = (int(v) for v in stage.get("Size").split(","))
        x, up = (int(v) for v in feet.get("Position").split(","))
        size, data = PICTURES["role_stage.png"]
        self.assertEqual(size, (width, height))

        def pixel(px, py):
            at = (py * width + px) * 4
            return tuple(data[at:at + 3])
        floor = (90, 70, 50)
        self.assertEqual(pixel(x, height - up), floor)
        # The sky above the model's head is the stage's gradient, no floor.
        self.assertNotEqual(pixel(x, height - up - 250), floor)

    def test_the_dead_lie_on_the_ground(self):
        h = self.characters.FIGURE_SIZE[1]
        for view_id in self.characters.BATTLE_VIEW_IDS:
            with self.subTest(view=view_id):
                cells = _opaque("%u_0_dead.png" % view_id)[0]
                self.assertGreater(min(y for _, y in cells), h * 2 // 3)
                self.assertEqual(max(y for _, y in cells), h - 2)

    def test_the_loading_placeholder_is_a_neutral_figure_like_the_others(self):
        # While a look's export loads the placeholder stands in for any figure: a person drawn like
        # the figures, as tall and wide, feet on their ground row, in greys only (no look's colours).
        exports = importlib.import_module("character_exports")
        sheet = exports.PLACEHOLDER_SHEET
        w, h = self.characters.FIGURE_SIZE
        self.assertEqual(PICTURES[sheet][0], (w, h))
        cells, colours = _opaque(sheet)
        self.assertTrue(all(c[0] == c[1] == c[2] for c in colours), sorted(colours))
        width = max(x for x, _ in cells) - min(x for x, _ in cells) + 1
        height = max(y for _, y in cells) - min(y for _, y in cells) + 1
        self.assertGreater(height, 2 * width)
        self.assertEqual(max(y for _, y in cells), h - 2)
        person = _opaque("%u_0_wait.png" % self.characters.BATTLE_VIEW_IDS[0])[0]
        self.assertGreaterEqual(len(cells), 0.85 * len(person))
        # A head on a neck: under the head's widest row a row less than half as wide, then the body.
        rows = {}
        for x, y in cells:
            rows[y] = rows.get(y, 0) + 1
        top = min(rows)
        head = max(range(top, top + 16), key=lambda y: rows.get(y, 0))
        neck = min(range(head, top + 30), key=lambda y: rows.get(y, 0))
        self.assertLess(rows.get(neck, 0), rows[head] / 2)
        self.assertGreater(max(rows.get(y, 0) for y in range(neck, neck + 12)), rows[head] / 2)
        # Its export is cut like a figure's: one bone, one picture of the figure's size on its own sheet.
        texts = dict(exports.texts())
        export = json.loads(texts[exports.PLACEHOLDER + ".ExportJson"])
        self.assertEqual(len(export["armature_data"][0]["bone_data"]), 1)
        self.assertEqual([(t["width"], t["height"]) for t in export["texture_data"]], [(w, h)])
        self.assertEqual(export["config_file_path"], [sheet])
        self.assertIn(sheet[:-len(".png")] + ".plist", texts)

    def test_the_two_player_looks_differ_in_every_motion(self):
        a, b = self.characters.FULL_VIEW_IDS
        for motion in self.characters.MOTIONS:
            with self.subTest(motion=motion):
                ca, cb = (_opaque("%u_0_%s.png" % (v, motion))[1] for v in (a, b))
                mark_a, mark_b = (self.characters.VIEW_MARKS[v] for v in (a, b))
                self.assertIn(bytes(mark_a), ca)
                self.assertNotIn(bytes(mark_a), cb)
                self.assertIn(bytes(mark_b), cb)
                self.assertNotIn(bytes(mark_b), ca)


if __name__ == "__main__":
    unittest.main()
