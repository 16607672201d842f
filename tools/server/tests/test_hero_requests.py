"""The hero requests of type 7000, answered under 7001 byte by byte: buying skill points, recruiting
with soul stones at the hero's allow_recruit star (its skills ride along), raising a star, wearing
the pieces a class names, a class rise once they are worn, enchanting a piece with materials, and
raising a skill; each with its refusals."""
import struct
import types
import unittest

from heroserver import errors, hero, player
from tests.support import RunningServers
from tests.test_road import enter
from tests.test_task_guide import game_data

FIRST = hero.FIRST_HERO_ID
ENTRY = hero.FIRST_ENTRY_ID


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

    def record(self, database_id, cfg, star, klass, level=1):
        h = {"cfg": cfg, "star": star, "class": klass, "level": level, "exp": 0}
        return hero.hero_record(self.owner, database_id, h)

    def test_skill_points_are_bought_with_gold(self):
        gold = self.figures()["gold"]
        self.assertEqual(self.ask("<I", 7023), self.reply(7024, errors.OK, struct.pack("<II", gold - 20, 10)))
        self.assertEqual(self.figures()["skill_points"], 10)
        f = self.figures()
        f["gold"] = 19
        player.set_figures(self.ctx, self.owner, f)
        self.assertEqual(self.ask("<I", 7023), self.reply(7024, errors.BAD_INPUT))

    def test_recruit_then_raise_the_star(self):
        # 100001 cannot be recruited, 100201 is owned from the start, 100301 needs ten guard stones.
        self.assertEqual(self.ask("<II", 7011, 100001), self.reply(7012, errors.NOT_FOUND))
        self.assertEqual(self.ask("<II", 7011, 100201), self.reply(7012, errors.BAD_INPUT))
        self.assertEqual(self.ask("<II", 7011, 100301), self.reply(7012, errors.BAD_INPUT))
        stones = self.give(4103, 12)
        f = self.figures()
        f["silver"] = silver = 2500
        player.set_figures(self.ctx, self.owner, f)
        new = FIRST + 3
        self.assertEqual(self.ask("<II", 7011, 100301),
                         self.reply(7012, errors.OK, struct.pack("<I", silver - 1000) +
                                    counted(player.item_record(stones, 4103, 2)) +
                                    counted(self.record(new, 100301, 1, 1)) +
                                    counted(skill(self.character_id, ENTRY + 3, new, 1004, 1)) + counted()))
        # The hero list after a new login carries it.
        owned = hero.heroes(self.ctx, self.owner)["heroes"]
        self.assertEqual(owned[str(new)]["cfg"], 100301)

        # Star 2 costs ten more stones and 1000 silver; star 3 has no row past it to reach.
        self.assertEqual(self.ask("<IQ", 7013, new), self.reply(7014, errors.BAD_INPUT))
        self.give(4103, 8)
        self.assertEqual(self.ask("<IQ", 7013, new),
                         self.reply(7014, errors.OK, struct.pack("<I", silver - 2000) +
                                    counted(player.item_record(stones, 4103, 0)) +
                                    counted(self.record(new, 100301, 2, 1))))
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
        self.assertEqual(self.ask("<IQI", 7017, wanderer, 0), self.reply(7018, errors.BAD_INPUT))
        # Only the sword worn: no class rise yet.
        self.assertEqual(self.ask("<IQ", 7015, wanderer), self.reply(7016, errors.BAD_INPUT))
        pieces = {position: self.give(5001 + position, 1) for position in range(1, 6)}
        # The ring needs hero level 3: refused at level 1, worn at 5 with the rest.
        self.assertEqual(self.ask("<IQI", 7017, wanderer, 4), self.reply(7018, errors.BAD_INPUT))
        hero.set_hero(self.ctx, self.owner, wanderer, dict(hero.hero(self.ctx, self.owner, wanderer), level=5))
        for position, item_id in pieces.items():
            self.assertEqual(self.ask("<IQI", 7017, wanderer, position)[1][:20],
                             struct.pack("<IIIQ", 7018, errors.OK, 1, item_id), position)
        # Class 2 opens Cleave beside Strike; the reply lists all of the hero's skills.
        self.assertEqual(self.ask("<IQ", 7015, wanderer),
                         self.reply(7016, errors.OK, counted() + counted(self.record(wanderer, 100101, 1, 2, 5)) +
                                    counted(skill(self.character_id, strike, wanderer, 1001, 1),
                                            skill(self.character_id, ENTRY + 9, wanderer, 1002, 1)) +
                                    counted()))
        self.assertEqual(self.ask("<IQ", 7015, wanderer), self.reply(7016, errors.BAD_INPUT))

        # Three herbs, ten experience each: colour 1 reaches star 1 (10) and star 2 (30), 30 + 80 silver.
        herbs = self.give(4001, 3)
        silver = self.figures()["silver"]
        self.assertEqual(self.game.request(7000, struct.pack("<IQII", 7005, wanderer, 0, 1) + struct.pack("<QI", herbs, 4)),
                         self.reply(7006, errors.BAD_INPUT))
        self.assertEqual(self.game.request(7000, struct.pack("<IQII", 7005, wanderer, 0, 1) + struct.pack("<QI", herbs, 3)),
                         self.reply(7006, errors.OK, struct.pack("<I", silver - 110) +
                                    counted(equip(self.character_id, ENTRY + 3, wanderer, 0, 5001, 2, 30)) +
                                    counted(self.record(wanderer, 100101, 1, 2, 5)) +
                                    counted(player.item_record(herbs, 4001, 0))))
        self.assertEqual(self.game.request(7000, struct.pack("<IQII", 7005, wanderer, 6, 0)),
                         self.reply(7006, errors.NOT_FOUND))

        # A skill rise takes a point and basc_silver x level; without points it is refused.
        self.assertEqual(self.ask("<IQI", 7019, wanderer, 1001), self.reply(7020, errors.BAD_INPUT))
        self.assertEqual(self.ask("<IQI", 7019, wanderer, 1003), self.reply(7020, errors.NOT_FOUND))
        self.ask("<I", 7023)
        self.assertEqual(self.ask("<IQI", 7019, wanderer, 1001),
                         self.reply(7020, errors.OK, struct.pack("<II", silver - 120, 9) +
                                    skill(self.character_id, strike, wanderer, 1001, 2) +
                                    counted(self.record(wanderer, 100101, 1, 2, 5)) + counted()))

if __name__ == "__main__":
    unittest.main()
