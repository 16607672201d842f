"""The sample set's data check (tools/resources/datacheck.py): the shipped tables, layouts and
armatures pass; a copy with one row naming a missing id, a picture no art module draws or a portal
whose bone is not named like its armature fails with a line that names the fault."""
import os
import shutil
import sys
import tempfile
import unittest

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(SOURCE, "tools", "resources"))

import datacheck  # noqa: E402

PICTURES = datacheck.art_pictures()


class DataCheckTest(unittest.TestCase):
    def test_the_shipped_set_passes(self):
        self.assertEqual(datacheck.check(datacheck.RESOURCES, PICTURES), [])

    def test_a_broken_copy_names_its_fault(self):
        cases = [
            ("config/hero.xml", 'skill_0="1003"', 'skill_0="9999"', "hero.xml: skill_0=9999 names no row of skill.xml"),
            ("config/copy_node.xml", 'start_wave="5" end_wave="5"', 'start_wave="5" end_wave="6"',
             "fights wave 6, which copy_wave.xml lacks"),
            ("config/copy_wave.xml", 'enemy_1="2"', 'enemy_1="77"', "enemy_1=77 names no row of tbl_monster.xml"),
            ("config/task_cfg.xml", 'obj="4001"', 'obj="4999"', "task_cfg.xml: obj=4999 names no row of obj.xml"),
            ("config/task_cfg.xml", 'target_data="3001"', 'target_data="3002"', "targets 3002, no row of npc.xml"),
            ("config/hero_class.xml", 'item_6="5006"', 'item_6="5999"', "item_6=5999 names no row of obj.xml"),
            ("config/obj.xml", 'tex="icon_4001.png"', 'tex="icon_4999.png"', "picture icon_4999.png is drawn by no art"),
            ("layout/NpcTalk.xml", "npc_talk_bkg.png", "npc_talk_none.png", "NpcTalk.xml NormalSpriteImage=npc_talk_none.png"),
            ("config/npc.xml", 'view_id="2001"', 'view_id="7777"', "npc.xml npc 3001: armature 7777_0_stand is not shipped"),
            ("armature/portal_copy.ExportJson", '"name": "portal_copy",\n     "parent"', '"name": "ring",\n     "parent"',
             "armature portal_copy has no bone named like it"),
            ("base_data.xml", 'key="MARKET_MAP_ID" value="1005"', 'key="MARKET_MAP_ID" value="1999"',
             "MARKET_MAP_ID=1999 names no map"),
            ("layout/Task.xml", 'ID="Btn_Toggle_Daily" GroupId="1" Repulsion="other" PressLock="1"',
             'ID="Btn_Toggle_Daily" GroupId="1" Repulsion="other"', "Task.xml toggle Btn_Toggle_Daily: a tab of a group"),
        ]
        for path, old, new, expected in cases:
            with self.subTest(path=path, new=new), tempfile.TemporaryDirectory() as copy:
                for part in ("config", "layout", "armature"):
                    shutil.copytree(os.path.join(datacheck.RESOURCES, part), os.path.join(copy, part))
                shutil.copy(os.path.join(datacheck.RESOURCES, "base_data.xml"), copy)
                target = os.path.join(copy, path)
                with open(target, encoding="utf-8") as f:
                    text = f.read()
                self.assertIn(old, text)
                with open(target, "w", encoding="utf-8") as f:
                    f.write(text.replace(old, new, 1))
                problems = datacheck.check(copy, PICTURES)
                self.assertTrue(any(expected in p for p in problems), problems)

    def test_a_frame_the_cards_print_must_be_drawn(self):
        problems = datacheck.check(datacheck.RESOURCES, PICTURES - {"comm_frame_hero_0_1.png"})
        self.assertIn("hero_class.xml hero 100001 class 1: picture comm_frame_hero_0_1.png is drawn by no art module",
                      problems)


if __name__ == "__main__":
    unittest.main()
