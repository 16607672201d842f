"""The talent, rune and lottery messages of types 12001/12002, 13001/13002 and 4100/4101, byte by
byte: the pushes after the login (with the hero pushes before them), investing, buying and
resetting talent points from the sample talent tables, opening a rune slot (positions 0 to 5),
refreshing its rune with silver and gold and keeping the offer, the price list and draws from the
lottery's own pool, and the refusals."""
import asyncio
import struct
import unittest

from heroserver import errors, fighters, hero
from tests import fighter_records as fr
from tests.support import RunningServers, open_functions
from tests.test_road import enter
from tests.test_task_guide import game_data

HERO = (1 << 32) + 1
TALENT_ID = (1 << 32) + 1
RUNE_ID = (1 << 32) + 1


def talent(entry_id, talent_id, level, points):
    return struct.pack("<QIQII", entry_id, talent_id, 0, level, points)


def rune(rune_id, position, hero_id, rune_cfg, offer):
    return struct.pack("<QIQQIIII", rune_id, position, 0, hero_id, rune_cfg, offer, 0, 0) + bytes(16)


class Owner:
    def __init__(self, character_id):
        self.character_id = character_id


def counted(*records):
    return struct.pack("<I", len(records)) + b"".join(records)


class HeroFeaturesTest(unittest.TestCase):
    def setUp(self):
        self.servers = RunningServers().__enter__()
        self.character_id, _, self.game = enter(self.servers, "feat_a", "pw", "Fey", register=True,
                                                keep_game=True)
        self.game.send(313)
        _order, self.bodies = game_data(self.game)
        open_functions(self.servers, self.character_id)
        count = struct.unpack_from("<I", self.bodies[7003], 4)[0]
        self.hero_records = [self.bodies[7003][8 + 48 * i:56 + 48 * i] for i in range(count)]

    def tearDown(self):
        self.game.close()
        self.servers.__exit__(None, None, None)

    def ask(self, msg_type, fmt, *values):
        return self.game.request(msg_type, struct.pack(fmt, *values))

    def test_pushes_after_the_login(self):
        self.assertEqual(self.bodies[7008], struct.pack("<II", 7008, 0))
        # The starting heroes know the skills their first class opens: Slash twice, the archer's shot.
        owner = struct.unpack_from("<Q", self.bodies[7003], 8 + 12)[0]
        self.assertEqual(self.bodies[7010], struct.pack("<II", 7010, 3) + b"".join(
            struct.pack(hero.SKILL_FMT, hero.FIRST_ENTRY_ID + i, owner, hero.FIRST_HERO_ID + i, skill, 1)
            for i, skill in enumerate((1001, 1001, 1003))))
        # Slots 0 and 1 are open from the start (rune_open.xml default_open 0): each starting hero holds
        # the first rune in both.
        self.assertEqual(self.bodies[13004], struct.pack("<III", 13004, errors.OK, 6) + b"".join(
            rune(RUNE_ID + 2 * i + slot, slot, hero.FIRST_HERO_ID + i, 1, 0) for i in range(3) for slot in (0, 1)))
        # No talents, nothing bought; the first point costs 20 gold.
        self.assertEqual(self.bodies[12004], struct.pack("<IIII", 12004, 0, 0, 20))
        self.assertEqual(self.bodies[4106], struct.pack("<II8I", 4106, 4, 1, 0, 2, 0, 3, 0, 4, 0))

    def test_talents_invest_buy_and_reset(self):
        heroes = counted(*self.hero_records)
        cases = [
            (struct.pack("<III", 12007, 9, 1), struct.pack("<II", 12008, errors.NOT_FOUND)),
            (struct.pack("<III", 12007, 1, 4), struct.pack("<II", 12008, errors.NO_TALENT_POINTS)),
            # Talent 1 needs one point a level: two points make level 2.
            (struct.pack("<III", 12007, 1, 2),
             struct.pack("<III", 12008, errors.OK, 1) + counted(talent(TALENT_ID, 1, 2, 0)) + heroes),
            (struct.pack("<II", 12009, 0), struct.pack("<II", 12010, errors.BAD_INPUT)),
            # A level-1 player may buy five points in all (buy_talent_point.xml).
            (struct.pack("<II", 12009, 6), struct.pack("<II", 12010, errors.TALENT_BUY_LIMIT)),
            (struct.pack("<II", 12009, 2), struct.pack("<IIIIII", 12010, errors.OK, 60, 3, 2, 20)),
            # Talent 2 opens at one point invested in its own type (talent.xml open_need), which has none.
            (struct.pack("<III", 12007, 2, 1), struct.pack("<II", 12008, errors.TALENT_CLOSED)),
            (struct.pack("<II", 12011, 4), struct.pack("<II", 12012, errors.BAD_INPUT)),
            (struct.pack("<II", 12011, 1),
             struct.pack("<II", 12012, errors.OK) + counted(talent(TALENT_ID, 1, 0, 0)) + struct.pack("<I", 5) +
             heroes),
            (struct.pack("<III", 12007, 1, 1),
             struct.pack("<III", 12008, errors.OK, 4) + counted(talent(TALENT_ID + 1, 1, 1, 0)) + heroes),
            (struct.pack("<II", 12011, 0),
             struct.pack("<II", 12012, errors.OK) + counted(talent(TALENT_ID + 1, 1, 0, 0)) +
             struct.pack("<I", 5) + heroes),
        ]
        for request, reply in cases:
            with self.subTest(request=request.hex()):
                self.assertEqual(self.game.request(12001, request), (12002, reply))

    def test_runes_open_refresh_and_keep(self):
        # The replies carry the one hero whose rune changed; its rune in the open slot 0 is RUNE_ID.
        heroes = counted(self.hero_records[0])
        cases = [
            (struct.pack("<IQI", 13005, 99, 2), struct.pack("<II", 13006, errors.NOT_FOUND)),
            (struct.pack("<IQI", 13005, HERO, 6), struct.pack("<II", 13006, errors.BAD_INPUT)),
            # Slots 0 and 1 are open and hold their runes already.
            (struct.pack("<IQI", 13005, HERO, 0), struct.pack("<II", 13006, errors.PLACE_TAKEN)),
            (struct.pack("<IQI", 13005, HERO, 1), struct.pack("<II", 13006, errors.PLACE_TAKEN)),
            # Position 2 needs level 5 (rune_open.xml).
            (struct.pack("<IQI", 13005, HERO, 2), struct.pack("<II", 13006, errors.HERO_LEVEL_LOW)),
            (struct.pack("<IQII", 13007, HERO, 2, 0), struct.pack("<II", 13008, errors.NOT_FOUND)),
            (struct.pack("<IQI", 13009, HERO, 0), struct.pack("<II", 13010, errors.NO_REROLL)),
            (struct.pack("<IQII", 13007, HERO, 0, 2), struct.pack("<II", 13008, errors.BAD_INPUT)),
            (struct.pack("<IQII", 13007, HERO, 0, 0),
             struct.pack("<IIII", 13008, errors.OK, 100, 900) + counted(rune(RUNE_ID, 0, HERO, 1, 2))),
            (struct.pack("<IQII", 13007, HERO, 0, 1),
             struct.pack("<IIII", 13008, errors.OK, 101, 90) + counted(rune(RUNE_ID, 0, HERO, 1, 2))),
            (struct.pack("<IQI", 13009, HERO, 0),
             struct.pack("<II", 13010, errors.OK) + counted(rune(RUNE_ID, 0, HERO, 2, 0)) + heroes),
        ]
        for request, reply in cases:
            with self.subTest(request=request.hex()):
                self.assertEqual(self.game.request(13001, request), (13002, reply))

    def fight_figures(self):
        """(life, physical attack, armour) of the first hero's fighter in a fight of node 10001; the
        pushes behind the start are read past by the next request's reply."""
        self.game.send(8000, struct.pack("<II", 8010, 10001) + struct.pack("<5Q", HERO, 0, 0, 0, 0))
        t, body = self.game.receive()
        self.assertEqual((t, struct.unpack_from("<II", body)), (8001, (8011, errors.OK)))
        f = fr.read_start(body)["fighters"][0]
        return f["life"], f["phy_atk"], f["phy_def"]

    def until(self, msg_type, fmt, *values):
        """The reply to a request, past the pushes still on the way."""
        self.game.send(msg_type, struct.pack(fmt, *values))
        while True:
            t, body = self.game.receive()
            if t == msg_type + 1 and struct.unpack_from("<I", body)[0] == values[0] + 1:
                return body

    def test_a_fighter_fights_with_the_figures_its_hero_detail_adds(self):
        # The first hero (100001: power 13, agility 12 at level 1) as the hero detail adds to it:
        # life = power x 40, physical attack = 46 + power x 3.5 + the power its runes add (a power
        # hero), armour = 20 + agility x 1.5.
        steps = [
            # Both open positions hold the Rune of Might: power 13 + 4.
            (None, (17 * 40, int(46 + 17 * 3.5 + 4), 38)),
            # One point into Might (talent 1, level 1: 2 x the hero's level): power 13 + 6.
            ((12001, "<III", 12007, 1, 1), (19 * 40, int(46 + 19 * 3.5 + 4), 38)),
            # Position 0 rerolled to the Rune of Stone and kept: power 13 + 4, agility 12 + 2.
            ((13001, "<IQII", 13007, HERO, 0, 0), None),
            ((13001, "<IQI", 13009, HERO, 0), (17 * 40, int(46 + 17 * 3.5 + 2), int(20 + 14 * 1.5))),
        ]
        for request, figures in steps:
            with self.subTest(request=request):
                if request is not None:
                    self.assertEqual(struct.unpack_from("<I", self.until(*request), 4)[0], errors.OK)
                if figures is not None:
                    self.assertEqual(self.fight_figures(), figures)

    def test_worn_pieces_and_their_enchanting_add_to_the_attributes(self):
        # The padded vest (5003, colour 2: agility + 10, life + 60); each enchanting star adds 4 % of
        # the agility (equipment_enchanting.xml), none of the life, which has no enchanting row.
        cases = [((), 0.0, 0.0), (((5003, 0),), 10.0, 60.0), (((5003, 1),), 10.4, 60.0), (((5003, 3),), 11.2, 60.0)]
        for worn, agility, life in cases:
            with self.subTest(worn=worn):
                _skill, other = fighters.bonuses(1, 100001, worn=worn)
                self.assertAlmostEqual(other[4], agility, places=4)
                self.assertAlmostEqual(other[6], life, places=4)

    def test_a_passive_skill_adds_to_the_attributes_and_the_fighter(self):
        # The sage's Inner Calm (1006, damage_type 5, never cast): wit + 6 and 2 more a level. Wit is
        # the sage's main attribute (type 3): each point adds 2.0 physical and 3.2 magic attack, which
        # the hero detail shows behind "+" and the battle record carries. Aimed Shot, not passive, adds
        # nothing at any level.
        base = fighters.attributes(100401, 1, 1, 1)
        cases = [([(1006, 1)], 6.0), ([(1006, 3)], 10.0), ([(1003, 3)], 0.0), ([(1003, 1), (1006, 1)], 6.0)]
        for skills, wit in cases:
            with self.subTest(skills=skills):
                bonus = fighters.bonuses(1, 100401, skills=skills)
                a = fighters.attributes(100401, 1, 1, 1, bonus)
                self.assertEqual([round(a[i][1], 4) for i in (5, 7, 8)], [wit, round(wit * 2.0, 4), round(wit * 3.2, 4)])
                self.assertEqual([a[i][0] for i in (5, 7, 8)], [base[i][0] for i in (5, 7, 8)])
                record = fighters.record(1, 100401, 1, 0, 1, 1, 1, skills, bonus)
                self.assertEqual(struct.unpack_from("<I", record, 68)[0], int(base[7][0] + wit * 2.0))

    def on_server(self, fn):
        async def run():
            fn()
        asyncio.run_coroutine_threadsafe(run(), self.servers.loop).result(5)

    def test_rune_slot_open_pays_its_quote(self):
        # The hero at level 20 opens slot 2 for its 1,000 silver (the player's all) and slot 3 not for
        # its 2,000; slots 4 and 5 quote seals, which no goods of the sample game are.
        store = self.servers.servers.context.store

        def raise_hero():
            stored = store.state(self.character_id, hero.HEROES)
            stored["heroes"][str(HERO)]["level"] = 20
            store.set_state(self.character_id, hero.HEROES, stored)
        self.on_server(raise_hero)
        record = hero.hero_record(self.servers.servers.context, Owner(self.character_id), HERO, dict(self.stored_hero(), level=20))
        cases = [
            (2, struct.pack("<III", 13006, errors.OK, 0) + counted(rune(RUNE_ID + 6, 2, HERO, 1, 0)) + counted() +
             counted(record)),
            (3, struct.pack("<II", 13006, errors.NOT_ENOUGH_SILVER)),
            (4, struct.pack("<II", 13006, errors.NOT_ENOUGH_GOODS)),
            (5, struct.pack("<II", 13006, errors.NOT_ENOUGH_GOODS)),
        ]
        for position, reply in cases:
            with self.subTest(position=position):
                self.assertEqual(self.ask(13001, "<IQI", 13005, HERO, position), (13002, reply))

    def stored_hero(self):
        return self.servers.servers.context.store.state(self.character_id, hero.HEROES)["heroes"][str(HERO)]


    def test_lottery_prices_and_draws(self):
        # Five free silver draws a day; the price list and the free figures.
        self.assertEqual(self.ask(4100, "<I", 4102),
                         (4101, struct.pack("<8I", 4103, errors.OK, 100, 900, 50, 450, 5, 5)))
        self.assertEqual(self.ask(4100, "<II", 4104, 5), (4101, struct.pack("<II", 4105, errors.BAD_INPUT)))
        self.assertEqual(self.ask(4100, "<II", 4104, 4), (4101, struct.pack("<II", 4105, errors.NOT_ENOUGH_GOLD)))

        def timers(body):
            """The draw reply's two free-draw cool-downs as {type: seconds}; the prizes follow them."""
            self.assertEqual(struct.unpack_from("<I", body, 28)[0], 2)
            return {struct.unpack_from("<I", body, 32 + 36 * i + 16)[0]: struct.unpack_from("<i", body, 32 + 36 * i + 24)[0]
                    for i in range(2)}

        kind, body = self.ask(4100, "<II", 4104, 3)
        self.assertEqual(kind, 4101)
        # The gold draw is not free on the first day: it costs its 50 gold.
        self.assertEqual(struct.unpack_from("<7I", body), (4105, errors.OK, 3, 1, 50, 5, 5))
        gold_left = timers(body)[7]
        self.assertTrue(86390 <= gold_left <= 86400, gold_left)
        self.assertEqual(timers(body)[6], 0)
        rest = body[28 + 4 + 72:]
        item_id = struct.unpack_from("<Q", rest, 24)[0]
        self.assertEqual(rest, counted(struct.pack("<4I", 1, 4001, 1, 0)) +
                         counted(struct.pack("<QIIII", item_id, 4001, 0, 0, 1)) + counted() + counted() + counted())
        # The ten-draw walks on through the pool from the first draw.
        kind, body = self.ask(4100, "<II", 4104, 2)
        prizes = [struct.unpack_from("<4I", body, 36 + 72 + 16 * i)[1] for i in range(10)]
        self.assertEqual(prizes, [4002, 4101, 4001, 4002, 4101, 4001, 4002, 4101, 4001, 4002])
        self.assertEqual(struct.unpack_from("<5I", body, 8), (2, 1, 100, 5, 5))
        # A free silver single draw costs nothing, takes one of the day's five and waits ten minutes.
        kind, body = self.ask(4100, "<II", 4104, 1)
        self.assertEqual(struct.unpack_from("<5I", body, 8), (1, 1, 100, 4, 5))
        self.assertTrue(590 <= timers(body)[6] <= 600)
        # The next one is paid: 100 silver.
        kind, body = self.ask(4100, "<II", 4104, 1)
        self.assertEqual(struct.unpack_from("<5I", body, 8), (1, 2, 0, 4, 5))


if __name__ == "__main__":
    unittest.main()
