"""The hero requests of type 7000, answered under 7001 byte by byte: buying skill points, recruiting
with soul stones at the hero's allow_recruit star (its skills ride along), raising a star, wearing
the pieces a class names, a class rise once they are worn (opening its class's skill), enchanting a piece with materials, and
raising a skill; each with its refusals."""
import struct
import types
import unittest

from heroserver import errors, fighters, hero, player
from heroserver.tables import rows, u32
from tests.support import RunningServers, open_functions
from tests.test_road import enter
from tests.test_task_guide import game_data

FIRST = hero.FIRST_HERO_ID
ENTRY = hero.FIRST_ENTRY_ID


def trained():
    """The 751 of the first rise the server takes: "Train Your Heroes" finished."""
    return (750, struct.pack("<II", 751, 1) + struct.pack("<QI5II", 105, 105, 1, 0, 0, 0, 0, 3))


def counted(*records):
    return struct.pack("<I", len(records)) + b"".join(records)


def skill(owner, entry_id, hero_id, skill_id, level):
    return struct.pack(hero.SKILL_FMT, entry_id, owner, hero_id, skill_id, level)


def equip(owner, entry_id, hero_id, position, goods, star=0, exp=0):
    return struct.pack(hero.EQUIP_FMT, entry_id, owner, hero_id, position, goods, star, exp)


class HeroRequestsTest(unittest.TestCase):
    def setUp(self):
        self.servers = RunningServers().__enter__()
        self.character_id, _, self.game = enter(self.servers, "heroes_a", "pw", "Hal", register=True,
                                                keep_game=True)
        self.game.send(313)
        game_data(self.game)
        open_functions(self.servers, self.character_id)
        self.ctx = self.servers.servers.context
        self.owner = types.SimpleNamespace(character_id=self.character_id)

    def tearDown(self):
        self.game.close()
        self.servers.__exit__(None, None, None)

    def ask(self, fmt, *values):
        return self.game.request(7000, struct.pack(fmt, *values))

    def reply(self, op, result, rest=b""):
        return (7001, struct.pack("<II", op, result) + rest)

    def figures(self):
        return player.figures(self.ctx, self.owner)

    def give(self, goods, count):
        return player.add_goods(self.ctx, self.owner, goods, count)[0]

    def record(self, database_id, cfg, star, klass, level=1, combat=None):
        """The hero's record as the server sends it now; with combat, the record that value must read."""
        h = {"cfg": cfg, "star": star, "class": klass, "level": level, "exp": 0}
        if combat is not None:
            return struct.pack("<QIQIIIIIII", database_id, cfg, self.character_id, star, klass, level, 0, combat,
                               hero.FULL_GAUGE, hero.FULL_GAUGE)
        return hero.hero_record(self.ctx, self.owner, database_id, h)

    def set_figures(self, **values):
        f = self.figures()
        f.update(values)
        player.set_figures(self.ctx, self.owner, f)

    def star_row(self, cfg, star):
        return next(r for r in rows("hero_star.xml") if u32(r, "hero_id") == cfg and u32(r, "star") == star)

    def test_skill_points_are_bought_with_gold(self):
        gold = self.figures()["gold"]
        self.assertEqual(self.ask("<I", 7023), self.reply(7024, errors.OK, struct.pack("<II", gold - 20, 10)))
        self.assertEqual(self.figures()["skill_points"], 10)
        # At SKILL_MAX points or above no purchase is made; below it, gold short of the price.
        self.assertEqual(self.ask("<I", 7023), self.reply(7024, errors.SKILL_POINTS_FULL))
        self.set_figures(gold=19, skill_points=0)
        self.assertEqual(self.ask("<I", 7023), self.reply(7024, errors.NOT_ENOUGH_GOLD))

    def test_recruit_then_raise_the_star(self):
        # 100001 cannot be recruited, 100201 is owned from the start, 100301 needs ten guard stones.
        self.assertEqual(self.ask("<II", 7011, 100001), self.reply(7012, errors.NOT_FOUND))
        self.assertEqual(self.ask("<II", 7011, 100201), self.reply(7012, errors.HERO_OWNED))
        self.assertEqual(self.ask("<II", 7011, 100301), self.reply(7012, errors.NOT_ENOUGH_GOODS))
        stones = self.give(4103, 12)
        self.set_figures(silver=999)
        self.assertEqual(self.ask("<II", 7011, 100301), self.reply(7012, errors.NOT_ENOUGH_SILVER))
        # Recruited at allow_recruit 1: the stones and silver of star 1's row.
        first = self.star_row(100301, 1)
        self.set_figures(silver=4000)
        new = FIRST + 3
        self.assertEqual(self.ask("<II", 7011, 100301),
                         self.reply(7012, errors.OK, struct.pack("<I", 4000 - u32(first, "next_star_req_silver")) +
                                    counted(player.item_record(stones, 4103, 12 - u32(first, "next_star_req_item_amount"))) +
                                    counted(self.record(new, 100301, 1, 1)) +
                                    counted(skill(self.character_id, ENTRY + 3, new, 1004, 1)) + counted()))
        # The hero list after a new login carries it.
        owned = hero.heroes(self.ctx, self.owner)["heroes"]
        self.assertEqual(owned[str(new)]["cfg"], 100301)

        # The next star's row gives the stones and silver the next star costs: 20 stones, 3000 silver.
        second = self.star_row(100301, 2)
        need, silver = u32(second, "next_star_req_item_amount"), u32(second, "next_star_req_silver")
        self.assertEqual((need, silver), (20, 3000))
        self.give(4103, need - 3)
        self.assertEqual(self.ask("<IQ", 7013, new), self.reply(7014, errors.NOT_ENOUGH_GOODS))
        self.give(4103, 1)
        self.set_figures(silver=silver - 1)
        self.assertEqual(self.ask("<IQ", 7013, new), self.reply(7014, errors.NOT_ENOUGH_SILVER))
        self.set_figures(silver=silver)
        self.assertEqual(self.ask("<IQ", 7013, new),
                         self.reply(7014, errors.OK, struct.pack("<I", 0) +
                                    counted(player.item_record(stones, 4103, 0)) +
                                    counted(self.record(new, 100301, 2, 1))))
        self.assertEqual(self.game.receive(), trained())
        # Star 2 is the highest row.
        self.assertEqual(self.ask("<IQ", 7013, new), self.reply(7014, errors.TOP_STAR))
        self.assertEqual(self.ask("<IQ", 7013, new + 1), self.reply(7014, errors.NOT_FOUND))

    def test_wear_class_up_enchant_and_skill(self):
        wanderer = FIRST + 1  # 100101: class 1 names the pieces 5001 to 5006 at positions 0 to 5
        # The three starting heroes know one skill each (entries ENTRY to ENTRY + 2); equipment follows.
        strike = ENTRY + 1
        self.assertEqual(self.ask("<IQI", 7017, wanderer, 0), self.reply(7018, errors.NOT_FOUND))
        self.assertEqual(self.ask("<IQI", 7017, wanderer, 6), self.reply(7018, errors.BAD_INPUT))
        sword = self.give(5001, 1)
        self.assertEqual(self.ask("<IQI", 7017, wanderer, 0),
                         self.reply(7018, errors.OK, counted(player.item_record(sword, 5001, 0)) +
                                    counted(equip(self.character_id, ENTRY + 3, wanderer, 0, 5001)) +
                                    counted(self.record(wanderer, 100101, 1, 1))))
        self.give(5001, 1)
        self.assertEqual(self.ask("<IQI", 7017, wanderer, 0), self.reply(7018, errors.PLACE_TAKEN))
        # Only the sword worn: no class rise yet.
        self.assertEqual(self.ask("<IQ", 7015, wanderer), self.reply(7016, errors.PIECES_MISSING))
        pieces = {position: self.give(5001 + position, 1) for position in range(1, 6)}
        # The ring needs hero level 3: refused at level 1, worn at 5 with the rest.
        self.assertEqual(self.ask("<IQI", 7017, wanderer, 4), self.reply(7018, errors.HERO_LEVEL_LOW))
        hero.set_hero(self.ctx, self.owner, wanderer, dict(hero.hero(self.ctx, self.owner, wanderer), level=5))
        for position, item_id in pieces.items():
            self.assertEqual(self.ask("<IQI", 7017, wanderer, position)[1][:20],
                             struct.pack("<IIIQ", 7018, errors.OK, 1, item_id), position)
        # Class 2 opens Whirlwind beside Slash; the reply lists all of the hero's skills, and the backpack
        # record of the Enchant Dust the rise pays: one for each of the six pieces, beside the two held.
        self.assertEqual(hero.class_up_material(), 4301)
        dust = self.give(4301, 2)
        self.assertEqual(self.ask("<IQ", 7015, wanderer),
                         self.reply(7016, errors.OK, counted() + counted(self.record(wanderer, 100101, 1, 2, 5)) +
                                    counted(skill(self.character_id, strike, wanderer, 1001, 1),
                                            skill(self.character_id, ENTRY + 9, wanderer, 1002, 1)) +
                                    counted(player.item_record(dust, 4301, 8))))
        self.assertEqual(hero._held(self.ctx, self.owner, 4301), 8)
        # The pieces stay worn.
        self.assertEqual(sorted(hero._worn(self.ctx, self.owner, wanderer)), list(range(6)))
        self.assertEqual(self.game.receive(), trained())
        self.assertEqual(self.ask("<IQ", 7015, wanderer), self.reply(7016, errors.TOP_CLASS))

    def test_each_rise_opens_the_skill_its_class_names(self):
        # The wanderer's second class opens Whirlwind, the archer's Piercing Arrow: each a skill the
        # hero lacked at its first class, stored with the rise and in its battle record after it.
        for n, (database_id, cfg) in enumerate(((FIRST + 1, 100101), (FIRST + 2, 100201))):
            with self.subTest(cfg=cfg):
                opened = u32(next(r for r in rows("hero_class.xml")
                                  if u32(r, "hero_id") == cfg and u32(r, "class") == 2), "skill_id")
                hero.set_hero(self.ctx, self.owner, database_id, dict(hero.hero(self.ctx, self.owner, database_id), level=5))
                for position in range(6):
                    self.give(5001 + position, 1)
                    self.assertEqual(self.ask("<IQI", 7017, database_id, position)[1][4:8], struct.pack("<I", errors.OK))

                def known():
                    return [e[3] for e in hero._entries(self.ctx, self.owner, hero.SKILLS, hero.SKILL_FMT)
                            if e[2] == database_id]
                before = known()
                self.assertNotIn(opened, before)
                self.assertEqual(self.ask("<IQ", 7015, database_id)[1][4:8], struct.pack("<I", errors.OK))
                if n == 0:
                    self.assertEqual(self.game.receive(), trained())
                self.assertEqual(known(), before + [opened])
                self.assertEqual([s for s, _lv in fighters.skills_of(cfg, 2)], before + [opened])

    def enchant(self, hero_id, position, *materials):
        body = struct.pack("<IQII", 7005, hero_id, position, len(materials))
        return self.game.request(7000, body + b"".join(struct.pack("<QI", *m) for m in materials))

    def test_enchanting_takes_materials_and_silver_per_experience_point(self):
        wanderer = FIRST + 1
        self.give(5001, 1)
        self.ask("<IQI", 7017, wanderer, 0)
        dust = self.give(4301, 9)
        herbs = self.give(4001, 3)
        # Herbs carry no enchant experience; the colour-1 sword takes no enchant star.
        self.assertEqual(self.enchant(wanderer, 0, (herbs, 1)), self.reply(7006, errors.NOT_MATERIAL))
        self.assertEqual(self.enchant(wanderer, 0, (dust, 1)), self.reply(7006, errors.TOP_ENCHANT))
        self.assertEqual(self.enchant(wanderer, 0, (dust, 10)), self.reply(7006, errors.NOT_ENOUGH_GOODS))
        self.assertEqual(self.enchant(wanderer, 5, (dust, 1)), self.reply(7006, errors.NOT_FOUND))
        # A worn piece of colour 2 (the first such goods of obj.xml) at position 2.
        piece = next(u32(o, "obj_id") for o in rows("obj.xml") if u32(o, "color") == 2 and u32(o, "type") == 4)
        entry_id = ENTRY + 5
        self.ctx.store.set_state(self.character_id, hero.EQUIPS, self.ctx.store.state(self.character_id, hero.EQUIPS) +
                                 [equip(self.character_id, entry_id, wanderer, 2, piece).hex()])
        stars = {u32(s, "star"): (u32(s, "exp"), u32(s, "silver")) for s in rows("enchanting_star.xml")
                 if u32(s, "color_id") == 2}
        self.assertEqual(stars, {1: (10, 50), 2: (30, 120)})
        # Three dust, 30 experience: 10 fill star 1 at 50 silver a point, 20 go towards star 2 at 120.
        cost = 10 * 50 + 20 * 120
        self.set_figures(silver=cost - 1)
        self.assertEqual(self.enchant(wanderer, 2, (dust, 3)), self.reply(7006, errors.NOT_ENOUGH_SILVER))
        self.set_figures(silver=cost + 7)
        self.assertEqual(self.enchant(wanderer, 2, (dust, 3)),
                         self.reply(7006, errors.OK, struct.pack("<I", 7) +
                                    counted(equip(self.character_id, entry_id, wanderer, 2, piece, 1, 20)) +
                                    # 5 for level 1, 5 for Slash 1, 10 a colour step of the sword
                                    # and the piece, 20 an enchant level.
                                    counted(self.record(wanderer, 100101, 1, 1, combat=5 + 5 + 10 + 20 + 20)) +
                                    counted(player.item_record(dust, 4301, 6))))
        # Five more, 50 experience: 10 finish star 2 (the highest); the rest costs nothing and the
        # bar stays full.
        self.set_figures(silver=10 * 120)
        self.assertEqual(self.enchant(wanderer, 2, (dust, 5)),
                         self.reply(7006, errors.OK, struct.pack("<I", 0) +
                                    counted(equip(self.character_id, entry_id, wanderer, 2, piece, 2, 30)) +
                                    counted(self.record(wanderer, 100101, 1, 1, combat=5 + 5 + 10 + 20 + 40)) +
                                    counted(player.item_record(dust, 4301, 1))))
        self.assertEqual(self.enchant(wanderer, 2, (dust, 1)), self.reply(7006, errors.TOP_ENCHANT))

    def test_enchant_table_reads_as_the_screen_predicts(self):
        table = hero.EnchantTable(2)  # star 1: 10 at 50 a point, star 2: 30 at 120 a point
        cases = [
            # (star, experience, added) -> (star after, experience after, silver)
            ((0, 0, 0), (0, 0, 0)),
            ((0, 0, 9), (0, 9, 450)),
            ((0, 0, 10), (1, 0, 500)),      # exactly the need: one star up, 0 towards the next
            ((0, 4, 6), (1, 0, 300)),
            ((1, 0, 29), (1, 29, 29 * 120)),
            ((1, 0, 30), (2, 30, 30 * 120)),
            ((1, 5, 100), (2, 30, 25 * 120)),  # past the highest star: a full bar, nothing more to pay
            ((0, 0, 1000), (2, 30, 500 + 3600)),
        ]
        for (star, exp, added), expected in cases:
            with self.subTest(star=star, exp=exp, added=added):
                self.assertEqual((table.star_after(star, exp, added), table.exp_after(star, exp, added),
                                  table.cost(star, exp, added)), expected)
        # Colours above 4 read as 4; a colour without rows has no star to reach.
        self.assertEqual(hero.EnchantTable(9).rows, hero.EnchantTable(4).rows)
        self.assertEqual(hero.EnchantTable(4).top, 0)

    def test_skill_rise_holds_points_level_cap_and_silver(self):
        wanderer = FIRST + 1
        # The starting hero knows Slash (entry ENTRY + 1).
        # Without points the rise is refused first, as the skill panel checks.
        self.assertEqual(self.ask("<IQI", 7019, wanderer, 1001), self.reply(7020, errors.NO_SKILL_POINT))
        self.assertEqual(self.ask("<IQI", 7019, wanderer, 1003), self.reply(7020, errors.NOT_FOUND))
        self.set_figures(skill_points=3)
        # Level 1 minus sub_lv 1 is not above skill level 1.
        self.assertEqual(self.ask("<IQI", 7019, wanderer, 1001), self.reply(7020, errors.SKILL_CAP))
        h = hero.hero(self.ctx, self.owner, wanderer)
        hero.set_hero(self.ctx, self.owner, wanderer, dict(h, level=3))
        self.set_figures(silver=9)
        self.assertEqual(self.ask("<IQI", 7019, wanderer, 1001), self.reply(7020, errors.NOT_ENOUGH_SILVER))
        # basc_silver + add_silver x (level - 1): 10 at level 1.
        self.set_figures(silver=100)
        head = self.reply(7020, errors.OK, struct.pack("<II", 90, 2) +
                          skill(self.character_id, ENTRY + 1, wanderer, 1001, 2) +
                          # Its combat value: 5 a level and 5 a skill level.
                          counted(self.record(wanderer, 100101, 1, 1, level=3, combat=15 + 10)))
        t, body = self.ask("<IQI", 7019, wanderer, 1001)
        self.assertEqual((t, body[:len(head[1])]), head)
        self.assertEqual((self.figures()["silver"], self.figures()["skill_points"]), (90, 2))
        self.assertEqual(self.game.receive(), trained())
        # Skill level 2 is not below 3 - 1: the cap holds.
        self.assertEqual(self.ask("<IQI", 7019, wanderer, 1001), self.reply(7020, errors.SKILL_CAP))


if __name__ == "__main__":
    unittest.main()
