"""The sample set's data check (tools/resources/datacheck.py): the shipped tables, layouts and
armatures pass; a cut-off table, a number that is no number or below 0 where a column declares one,
an undeclared or missing column, a guide step the one before goes on to deleted, a copy with one row
naming a missing id, a class rise that opens no new skill, a
class row naming a skill of a later class, a hero or monster whose skill count at a class it has
keeps no attack rotation, a hero with an empty skill table, a skill with two names, a goods row without its level limit, a class
whose grade is not its step within its colour, a picture no
art module draws, a sound no sound is made for, a fighter whose blows would make no sound or a portal whose bone is not named
like its armature fails with a line that names the fault."""
import contextlib
import io
import os
import re
import shutil
import sys
import tempfile
import unittest

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(SOURCE, "tools", "resources"))

import datacheck  # noqa: E402

PICTURES = datacheck.art_pictures()
SOUNDS = datacheck.made_sounds()


class DataCheckTest(unittest.TestCase):
    def test_the_shipped_set_passes(self):
        self.assertEqual(datacheck.check(datacheck.RESOURCES, PICTURES, SOUNDS), [])

    def test_a_broken_copy_names_its_fault(self):
        cases = [
            ("config/hero.xml", 'skill_0="1003"', 'skill_0="9999"', "hero.xml: skill_0=9999 names no row of skill.xml"),
            ("config/copy_node.xml", 'start_wave="5" end_wave="5"', 'start_wave="5" end_wave="10"',
             "fights wave 9, which copy_wave.xml lacks"),
            ("config/copy_wave.xml", 'enemy_1="2"', 'enemy_1="77"', "enemy_1=77 names no row of tbl_monster.xml"),
            ("config/task_cfg.xml", 'obj="4001"', 'obj="4999"', "task_cfg.xml: obj=4999 names no row of obj.xml"),
            ("config/task_cfg.xml", 'target_data="3001"', 'target_data="3002"', "targets 3002, no row of npc.xml"),
            ("config/hero_class.xml", 'item_6="5006"', 'item_6="5999"', "item_6=5999 names no row of obj.xml"),
            # The archer's second class naming the shot it starts with: the rise would open nothing.
            ("config/hero_class.xml", 'skill_id="1005"', 'skill_id="1003"',
             "hero_class.xml hero 100201 class 2: skill 1003 is no skill the rise opens (before [1003], after [1003, 1005])"),
            ("config/hero_fight_order.xml", 'hero_id="100201" hero_skill_nums="2"', 'hero_id="100201" hero_skill_nums="3"',
             "hero_class.xml hero 100201 class 2: its 2 skills have no hero_fight_order.xml row"),
            ("config/skill_lv.xml", 'open_class="2" base_val_1="60"', 'open_class="3" base_val_1="60"',
             "hero_class.xml hero 100201 class 2: skill 1005 is no skill the rise opens (before [1003], after [1003])"),
            # The wanderer's first class naming Whirlwind, which opens at its second: the locked skill
            # would quote the first class's colour.
            ("config/hero_class.xml", 'item_6="5006" skill_id="1001"', 'item_6="5006" skill_id="1002"',
             "hero_class.xml hero 100001 class 1: skill 1002 opens at class 2, after this one"),
            # The sage's four skills at its first class (its passive one among them: the battle record
            # counts it), and the wolf's one, without their rotation.
            ("config/hero_fight_order.xml", 'hero_id="100401" hero_skill_nums="4"', 'hero_id="100401" hero_skill_nums="3"',
             "hero_class.xml hero 100401 class 1: its 4 skills have no hero_fight_order.xml row"),
            # The sage's Whirlwind with no class to open it: its table would read "Opens at class ".
            ("config/hero_class.xml",
             '<c hero_id="100401" class="2" grade="0" colour="2" item_2="5002" item_5="5005" skill_id="1002" '
             'class_price_type="6" class_price_data="1500" border_texture="comm_frame_hero_1_0.png"/>', '',
             "hero.xml hero 100401 lists skill 1002, which opens at class 2, but no class row of the hero names it"),
            ("config/hero_fight_order.xml", 'hero_id="200101" hero_skill_nums="1"', 'hero_id="200101" hero_skill_nums="2"',
             "tbl_monster.xml monster 1 (hero 200101 class 1): its 1 skills have no hero_fight_order.xml row"),
            ("config/hero.xml", 'skill_0="1004" skill_1="1004"', 'skill_0="1004"',
             "hero.xml hero 100301 lists no skill_1 to skill_4, so its skill table is empty"),
            ("config/skill.xml", 'name="Aimed Shot"', 'name="Arrow Volley"',
             "skill 1003 is named 'Arrow Volley' in skill.xml but 'Aimed Shot' in skill_lv.xml"),
            ("config/obj.xml", 'tex="icon_4001.png"', 'tex="icon_4999.png"', "picture icon_4999.png is drawn by no art"),
            ("layout/NpcTalk.xml", "npc_talk_bkg.png", "npc_talk_none.png", "NpcTalk.xml NormalSpriteImage=npc_talk_none.png"),
            ("config/npc.xml", 'view_id="2001"', 'view_id="7777"', "npc.xml npc 3001: armature 7777_0_stand is not shipped"),
            ("armature/portal_copy.ExportJson", '"name": "portal_copy",\n     "parent"', '"name": "ring",\n     "parent"',
             "armature portal_copy has no bone named like it"),
            ("config/world.xml", 'req_copy_id="10003"', 'req_copy_id="3"',
             "world.xml: req_copy_id=3 names no row of copy_node.xml"),
            ("config/equipment_property.xml", 'equip_attr_id="5003"', 'equip_attr_id="5903"',
             "item_3=5003 names no row of equipment_property.xml"),
            ("config/hero_star.xml", 'next_star_req_item_amount="4" next_star_req_silver="1000"', '',
             "hero 100201 star 3 is reached by a star-up but costs no stones or silver"),
            ("config/hero_star.xml", 'next_star_req_item_amount="4" next_star_req_silver="1000"',
             'next_star_req_item_amount="1" next_star_req_silver="1000"',
             "hero_star.xml: hero 100201 star 3 costs less next_star_req_item_amount than star 2"),
            ("config/skill.xml", 'hit_audio="hit_bite.wav"', 'hit_audio="hit_howl.wav"',
             "skill.xml: hit_audio=hit_howl.wav is made by no sound"),
            ("base_data.xml", 'value="gold_coin.wav"', 'value="coins.wav"', "COMMON_GOLD_COIN=coins.wav is made by no sound"),
            ("config/hero.xml", 'name="Bramble Wolf" gender="1"', 'name="Bramble Wolf" gender="0"',
             "hero 200101 has gender '0', so no blow on it sounds"),
            # The stone window would read "Pack Leader (Elite) (Elite)".
            ("config/elite_copy_node.xml", 'name="Pack Leader"', 'name="Pack Leader (Elite)"',
             "elite_copy_node.xml: node 20112 is named 'Pack Leader (Elite)', and the screens add '(Elite)' after it"),
            ("base_data.xml", 'key="MARKET_MAP_ID" value="1005"', 'key="MARKET_MAP_ID" value="1999"',
             "MARKET_MAP_ID=1999 names no map"),
            ("config/obj.xml", 'obj_id="101" name="Gold"', 'obj_id="199" name="Gold"',
             "no row for coin 101 (gold)"),
            # The month card page would quote a price its Buy does not lead to.
            ("base_data.xml", 'key="MONTH_CARD_PRICE" value="30"', 'key="MONTH_CARD_PRICE" value="25"',
             "MONTH_CARD_PRICE=25 is not the price of recharge.xml's one month card offer"),
            # The archer's blue class as the second step of blue: its names would read "Blue +2".
            ("config/hero_class.xml", 'hero_id="100201" class="2" grade="0"', 'hero_id="100201" class="2" grade="2"',
             "hero_class.xml hero 100201 class 2: grade 2, but it is step 0 of colour 2"),
            ("config/obj.xml", 'hero_exp="100" lv_limit="1"', 'hero_exp="100"',
             "obj.xml: goods 22001 has no lv_limit of 1 or more: its detail would read level 0"),
            ("config/map_npc.xml", 'npc_id="2" map_id="1001"', 'npc_id="2" map_id="1002"',
             "map_npc.xml: npc 2, whom guide 7 walks to, stands not on map 1001"),
            ("config/npc.xml", '<n npc_id="3" ', '<n npc_id="33" ', "npc.xml: npc 3, whom guide 8 walks to, is missing"),
            ("config/ngdlgcfg.xml", '<d id="80" ', '<d id="880" ',
             "ngdlgcfg.xml: dialogue line 80, shown by the main screen, is missing"),
            ("config/ngdlgcfg.xml", '<d id="68" ', '<d id="868" ',
             "ngdlgcfg.xml: dialogue line 68, shown by the hero screens, is missing"),
            ("config/ngdlgcfg.xml", '<d id="102" ', '<d id="1102" ',
             "ngdlgcfg.xml: dialogue line 102, chained from line 101, is missing"),
            ("config/ngdlgcfg.xml", '<d id="3" ', '<d id="703" ', "dialogue line 3, named by Report_NGFight_1.xml"),
            ("config/newbieguide_cfg.xml", 'ControllerID="RuneWnd"', 'ControllerID="RunesWnd"',
             "newbieguide_cfg.xml: step 74 of guide 9 points into RunesWnd, which no layout builds"),
            ("config/newbieguide_cfg.xml", 'down_bg/BtnChangeDefFormation"', 'down_bg/BtnDefence"',
             "newbieguide_cfg.xml: step 78 of guide 7 points at Panel_Windows/Panel_Window_Mask/down_bg/BtnDefence, "
             "which ArenaWnd lacks"),
            ("config/newbieguide_cfg.xml", 'StepID="7" StepType="19" StepIndex="0" NextStep="1"',
             'StepID="7" StepType="19" StepIndex="0" NextStep="0"',
             "newbieguide_cfg.xml: guide 7 moves past its talk to a next step, which it lacks"),
            # A number where the table declares one: the server would read "ten" as 0 and -60 as 4294967236.
            ("config/function_open.xml", 'name="backpack" level="2"', 'name="backpack" level="ten"',
             "function_open.xml row 3 column level: 'ten' is not a whole number from 0"),
            ("config/level_exp.xml", 'lv="2" exp="60"', 'lv="2" exp="-60"', "level_exp.xml row 2 column exp: '-60' is below 0"),
            ("config/function_open.xml", 'name="backpack" level="2"', 'name="backpack" level="0"',
             "function_open.xml row 3 column level: '0' is no level (below 1)"),
            ("config/hero_star.xml", 'grow_pow="', 'grow_pow="x', "hero_star.xml row 1 column grow_pow: 'x"),
            ("config/level_exp.xml", 'lv="2" exp="60"', 'lv="2" exp="60" exq="1"',
             "level_exp.xml row 2 column exq: no such column is declared"),
            ("config/map.xml", '<m map_id="1002" ', '<m ', "map.xml row 4 column map_id: missing, and every row needs it"),
            ("config/level_exp.xml", 'award_id="', 'award_id="9', "level_exp.xml: award_id=9"),
            ("layout/Task.xml", 'ID="Btn_Toggle_Daily" GroupId="1" Repulsion="other" PressLock="1"',
             'ID="Btn_Toggle_Daily" GroupId="1" Repulsion="other"', "Task.xml toggle Btn_Toggle_Daily: a tab of a group"),
        ]
        for path, old, new, expected in cases:
            with self.subTest(path=path, new=new):
                def change(text, old=old, new=new):
                    self.assertIn(old, text)
                    return text.replace(old, new, 1)
                problems = self._broken_copy(path, change)
                self.assertTrue(any(expected in p for p in problems), problems)

    def _copy(self):
        copy = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, copy, True)
        for part in ("config", "layout", "armature"):
            shutil.copytree(os.path.join(datacheck.RESOURCES, part), os.path.join(copy, part))
        for name in os.listdir(datacheck.RESOURCES):
            if os.path.isfile(os.path.join(datacheck.RESOURCES, name)):
                shutil.copy(os.path.join(datacheck.RESOURCES, name), copy)
        return copy

    def _broken_copy(self, path, change, binary=False):
        copy = self._copy()
        target = os.path.join(copy, path)
        with open(target, "rb") as f:
            data = f.read()
        with open(target, "wb") as f:
            f.write(change(data) if binary else change(data.decode("utf-8")).encode("utf-8"))
        return datacheck.check(copy, PICTURES, SOUNDS)

    def test_a_broken_file_is_named_by_file_row_and_column(self):
        def replace(old, new):
            def change(data):
                self.assertIn(old, data)
                return data.replace(old, new, 1)
            return change

        def half(data):
            return data[:len(data) // 2]

        def second_id(attribute):
            # The second row given the first row's id, whichever ids the rows have.
            def change(data):
                first, second = re.findall(attribute.encode() + rb'="([^"]*)"', data)[:2]
                at = data.index(attribute.encode() + b'="' + second + b'"', data.index(b'"' + first + b'"') + 1)
                return data[:at] + attribute.encode() + b'="' + first + b'"' + data[at + len(attribute) + len(second) + 3:]
            return change

        steps = "config/newbieguide_cfg.xml"
        cases = [
            # A bare "&" in a name, and bytes that are no UTF-8, in a table and in a layout.
            ("config/hero.xml", replace(b'name="Ash Archer"', b'name="Ash & Archer"'),
             r"^hero\.xml row 3: the table breaks off or is not well-formed \(not well-formed \(invalid token\)\) "
             r"at line 8, column \d+$"),
            ("config/hero.xml", replace(b'name="Ash Archer"', b'name="Ash \xff\xfe Archer"'),
             r"^hero\.xml row 3: the table breaks off or is not well-formed \(not well-formed \(invalid token\)\) "
             r"at line 8, column \d+$"),
            ("layout/Main.xml", replace(b'<RichLabel ID="Nick"', b'<RichLabel ID="Nick & Co"'),
             r"^Main\.xml element 1: the file breaks off or is not well-formed \(not well-formed \(invalid token\)\) "
             r"at line 12, column \d+$"),
            ("layout/Main.xml", replace(b'<RichLabel ID="Nick"', b'<RichLabel ID="Nick\xc3"'),
             r"^Main\.xml element 1: the file breaks off or is not well-formed .* at line 12, column \d+$"),
            # Cut in half: a layout, the texts, a table.
            ("layout/Main.xml", half, r"^Main\.xml element 1: the file breaks off .* at line \d+, column \d+$"),
            ("Language.xml", half, r"^Language\.xml row \d+: the table breaks off .* at line \d+, column \d+$"),
            ("config/obj.xml", half, r"^obj\.xml row \d+: the table breaks off .* at line \d+, column \d+$"),
            # An id given twice: a table's, a text's, a layout part's among its siblings.
            ("config/obj.xml", second_id("obj_id"), r"^obj\.xml row 2 column obj_id: \d+ is given by row 1 too$"),
            ("config/map.xml", second_id("map_id"), r"^map\.xml row 2 column map_id: \d+ is given by row 1 too$"),
            ("Language.xml", second_id("ID"), r"^Language\.xml row 2 column ID: \d+ is given by row 1 too$"),
            ("layout/Main.xml", replace(b'<Button ID="BtnVip"', b'<Button ID="Nick"'),
             r"^Main\.xml part of \w+ \d+ column ID: Nick is given by part of \w+ \d+ too$"),
            # A guide step that goes on to itself, and two that go on to each other.
            (steps, replace(b'StepIndex="1" NextStep="2"', b'StepIndex="1" NextStep="1"'),
             r"^newbieguide_cfg\.xml row 2 column NextStep: step 1 of guide 0 goes on to itself$"),
            (steps, replace(b'StepIndex="2" NextStep="3"', b'StepIndex="2" NextStep="1"'),
             r"^newbieguide_cfg\.xml row 2 column NextStep: step 1 of guide 0 -> step 2 of guide 0 -> step 1 of "
             r"guide 0 go round without an end$"),
            (steps, replace(b'StepIndex="2" NextStep="3"', b'StepIndex="1" NextStep="3"'),
             r"^newbieguide_cfg\.xml row 3 column StepIndex: step 1 of guide 0 is given by row 2 too$"),
        ]
        for path, change, expected in cases:
            with self.subTest(path=path, expected=expected):
                problems = self._broken_copy(path, change, binary=True)
                self.assertTrue(any(re.search(expected, p) for p in problems), problems)

    def test_every_required_file_deleted_is_named(self):
        copy = self._copy()
        tables = datacheck.required_tables()
        layouts = datacheck.required_layouts()
        # The tables the client and the server read, and every window's layout.
        for name in ("function_open.xml", "level_exp.xml", "obj.xml", "Language.xml", "NameFilter.txt", "Server.xml"):
            self.assertIn(name, tables)
        self.assertIn("Main.xml", layouts)
        self.assertGreater(len(layouts), 60)
        self.assertEqual(datacheck.check_files(copy), [])
        wanted = [(os.path.relpath(datacheck._located(copy, name), copy), "%s: missing" % name) for name in tables]
        wanted += [(os.path.join("layout", name), "layout/%s: missing" % name) for name in layouts]
        for path, expected in wanted:
            with self.subTest(path=path):
                aside = os.path.join(copy, "aside")
                os.rename(os.path.join(copy, path), aside)
                try:
                    problems = datacheck.check_files(copy)
                finally:
                    os.rename(aside, os.path.join(copy, path))
                self.assertTrue(any(p.startswith(expected) for p in problems), problems)

    def test_the_command_fails_a_broken_set_without_a_traceback(self):
        copy = self._copy()
        os.remove(os.path.join(copy, "config", "function_open.xml"))
        with open(os.path.join(copy, "layout", "Main.xml"), "ab") as f:
            f.write(b"\xff<")
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            self.assertEqual(datacheck.main([copy]), 1)
        self.assertIn("function_open.xml: missing", printed.getvalue())
        self.assertIn("Main.xml element 2: the file breaks off", printed.getvalue())

    def test_a_cut_off_table_names_its_file_the_row_it_breaks_in_and_where(self):
        # hero.xml cut in the middle of its fourth hero: three rows read whole, the fourth breaks off.
        def cut(text):
            third = text.index('<h hero_id="100301"')
            return text[:third + 40]
        problems = self._broken_copy("config/hero.xml", cut)
        line = [p for p in problems if p.startswith("hero.xml row 4: the table breaks off")]
        self.assertEqual(len(line), 1, problems)
        self.assertRegex(line[0], r"at line \d+, column \d+$")

    def test_a_deleted_guide_step_that_the_one_before_goes_on_to_is_named(self):
        # Guide 0's third step (index 2) goes: its second step's NextStep="2" leads nowhere.
        def delete(text):
            return re.sub(r'\n  <s ID="3" StepID="0" [^\n]*', "", text, count=1)
        problems = self._broken_copy("config/newbieguide_cfg.xml", delete)
        self.assertIn("newbieguide_cfg.xml row 2 column NextStep: guide 0 has no step 2 to go on to", problems)

    def test_the_guide_lines_cover_every_line_the_client_shows(self):
        # The client's guide code names its dialogue lines by number: each must be one the check knows.
        shown = set()
        for folder, _dirs, files in os.walk(os.path.join(SOURCE, "Classes")):
            for name in files:
                if name.endswith(".cpp"):
                    with open(os.path.join(folder, name), encoding="utf-8") as f:
                        text = f.read()
                    for call in re.findall(r"(?:ShowDialog|DialogueThenStep)\((?:guide, )?([^;]*?)(?:, [01], [\d.]+f)?\);", text):
                        shown.update(int(n) for n in re.findall(r"(?:^|\? |: )(\d+)", call))
                    shown.update(int(n) for n in re.findall(r"\bdialog(?:ue)? = ([1-9]\d*);", text))
                    shown.update(int(n) for n in re.findall(r"kFirstFightLine = (\d+);", text))
        known = {line for ids in datacheck.GUIDE_DIALOGUES.values() for line in ids}
        self.assertTrue(shown, "no ShowDialog call found")
        self.assertEqual(sorted(shown - known), [])

    def test_a_frame_the_cards_print_must_be_drawn(self):
        problems = datacheck.check(datacheck.RESOURCES, PICTURES - {"comm_frame_hero_0_1.png"}, SOUNDS)
        self.assertIn("hero_class.xml hero 100001 class 1: picture comm_frame_hero_0_1.png is drawn by no art module",
                      problems)


if __name__ == "__main__":
    unittest.main()
