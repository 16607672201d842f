"""The character operations of 899 and the goods of 5999, byte by byte: the login's character
record, item list, timers and opening levels; strength and Midas purchases, price and times, hint
states, the role centre; the strength timer restarted by a purchase and a point recovered after its
period; the start hero's list, avatar and experience items, combining by recipe; and the "not found"
answers for an item, a book or a hero the player does not have."""
import os
import struct
import tempfile
import types
import unittest

from heroserver import codec, errors, hero, player
from heroserver import cooling as timers
from heroserver.store import Store
from tests.support import RunningServers, open_functions
from tests.test_road import enter
from tests.test_task_guide import game_data


def cooling(seconds, cooling_type=0):
    return bytes(16) + struct.pack("<IIi", cooling_type, 0, seconds) + bytes(8)


def hero_record(database_id, character_id, cfg, star, level, exp, skill_levels=1):
    """The record of a hero at class 1 wearing nothing: its combat value counts 5 a level, 100 a star
    above the first and 5 a skill level."""
    return struct.pack("<QIQIIIIIII", database_id, cfg, character_id, star, 1, level, exp,
                       5 * level + 100 * (star - 1) + 5 * skill_levels, 10000, 10000)


class CharacterTest(unittest.TestCase):
    def test_login_data_and_operations(self):
        with RunningServers(strength_recover_seconds=0.3) as servers:
            character_id, _, game = enter(servers, "char_a", "pw", "Eve", register=True, keep_game=True)
            game.send(313)
            _, bodies = game_data(game)
            record = bodies[901][4:]
            self.assertEqual(len(record), 192)
            r = codec.Reader(record)
            self.assertEqual((r.u64(0), r.text(16, 32)), (character_id, "Eve"))
            # A new character shows its default look's avatar (hero 100101's for gender 1) until a 4013
            # changes it: the main screen's portrait is never blank.
            self.assertEqual(r.text(48, 52), "avatar_100101.png")
            # gold, silver, store coin, gender, level, experience, VIP, strength
            self.assertEqual(struct.unpack_from("<8I", record, 116), (100, 1000, 0, 1, 1, 0, 0, 60))
            self.assertEqual(bodies[6002], struct.pack("<II", 6002, 0))
            # The strength timer stands still at login, the arena's cool-down is over; the stores' free
            # refreshes are a period away.
            # The lottery's free silver draw is there at once, the free gold one a day away; the skill
            # points stand below SKILL_MAX, so their timer runs.
            self.assertEqual(bodies[10004], struct.pack("<II", 10004, 7) + cooling(0) + cooling(0, 5) +
                             cooling(10800, 2) + cooling(10800, 9) + cooling(0, 6) + cooling(86400, 7) +
                             cooling(300, 1))
            # The two starting heroes, then the two-star one.
            start = hero.FIRST_HERO_ID + 2
            self.assertEqual(struct.unpack_from("<II", bodies[7003]), (7003, 3))
            self.assertEqual(bodies[7003][8 + 2 * 48:], hero_record(start, character_id, 100201, 2, 1, 0))
            # Every function of function_open.xml with its level; the skill level-up (12) at 3.
            self.assertEqual(struct.unpack_from("<I", bodies[4019], 4)[0], 15)
            self.assertIn(struct.pack("<iI", 12, 3), bodies[4019])

            def ask(body):
                return game.request(899, body)

            self.assertEqual(ask(struct.pack("<I", 4002)), (900, struct.pack("<IIIII", 4003, errors.OK, 0, 20, 5)))
            self.assertEqual(ask(struct.pack("<I", 4006)), (900, struct.pack("<IIIIII", 4007, errors.OK, 0, 10, 1000, 10)))
            self.assertEqual(ask(struct.pack("<I", 4008)),
                             (900, struct.pack("<IIIIIIIII", 4009, errors.OK, 90, 2000, 1, 15, 1000, 10, 1)))
            # The exchange finishes "Touch of Gold".
            self.assertEqual(game.receive(), (750, struct.pack("<II", 751, 1) + struct.pack("<QI5II", 106, 106, 1, 0, 0, 0, 0, 3)))
            for unknown in (5, 2147483647):
                self.assertEqual(ask(struct.pack("<IQ", 4012, unknown)),
                                 (900, struct.pack("<IIII", 4013, errors.NOT_FOUND, 0, 0) + bytes(40)))
            self.assertEqual(ask(struct.pack("<IQ", 4012, start)),
                             (900, struct.pack("<IIII", 4013, errors.OK, 90, 2000) + codec.text("avatar_100201.png", 40)))
            self.assertEqual(ask(struct.pack("<II", 4014, 3)),
                             (900, struct.pack("<IIIIIII", 4015, errors.OK, 3, 0, 20, 0, 10)))
            for kind in (1, 2, 3):
                self.assertEqual(ask(struct.pack("<II", 4016, kind)), (900, struct.pack("<III", 4017, kind, 0)))
            # The test button's operation is logged and answered with nothing: the next answer is 4017's.
            with self.assertLogs("heroserver.character", "INFO") as logged:
                game.send(899, struct.pack("<I", 15001))
                self.assertEqual(ask(struct.pack("<II", 4016, 1)), (900, struct.pack("<III", 4017, 1, 0)))
            self.assertIn("test button operation of character %d" % character_id, "\n".join(logged.output))

            texts = ["Eve", "", "eve@example.org", "12345", "555"]
            saved = b"".join(codec.text(t, 120) for t in texts)
            self.assertEqual(ask(struct.pack("<I", 17005) + saved),
                             (900, struct.pack("<II", 17006, errors.OK) + saved + struct.pack("<I", 0)))
            self.assertEqual(ask(struct.pack("<I", 17003)),
                             (900, struct.pack("<II", 17004, errors.OK) + saved + struct.pack("<I", 0)))
            self.assertEqual(ask(struct.pack("<I", 17007)),
                             (900, struct.pack("<IIIIII", 17008, errors.OK, 1, 140, 2000, 0)))
            self.assertEqual(ask(struct.pack("<I", 17007)), (900, struct.pack("<II", 17008, errors.TAKEN_ALREADY)))

            open_functions(servers, character_id)
            for body, op in ((struct.pack("<IQI", 6005, 77, 1), 6006), (struct.pack("<II", 6009, 99999), 6010),
                             (struct.pack("<IQIQI", 6011, 2147483647, 1, 5, 1), 6012)):
                self.assertEqual(game.request(5999, body), (6000, struct.pack("<II", op, errors.NOT_FOUND)))
            self.goods_with_recipes_and_heroes(servers, game, character_id, start)
            # Above the level's limit (60 at level 1) a purchase starts no timer.
            self.assertEqual(ask(struct.pack("<I", 4004)),
                             (900, struct.pack("<IIIIIII", 4005, errors.OK, 120, 120, 1, 30, 5)))
            # The purchase counts 1 of "Second Wind"'s two.
            self.assertEqual(game.receive(), (750, struct.pack("<II", 751, 1) + struct.pack("<QI5II", 107, 107, 1, 0, 0, 0, 0, 1)))
            # Last, as the recovery goes on every period: below the limit (68 at level 5) a purchase
            # restarts the strength timer.
            ctx = servers.servers.context
            owner = types.SimpleNamespace(character_id=character_id)
            f = player.figures(ctx, owner)
            f["strength"], f["level"] = 0, 5
            player.set_figures(ctx, owner, f)
            self.assertEqual(ask(struct.pack("<I", 4004)),
                             (900, struct.pack("<IIIIIII", 4005, errors.OK, 90, 60, 2, 40, 5)))
            # The timer's seconds: the period, rounded up.
            self.assertEqual(game.receive(), (10002, struct.pack("<II", 10005, 1) + cooling(1)))
            # The second purchase finishes it.
            self.assertEqual(game.receive(), (750, struct.pack("<II", 751, 1) + struct.pack("<QI5II", 107, 107, 2, 0, 0, 0, 0, 3)))
            # One point back after the period: the property push, then a fresh timer.
            self.assertEqual(game.receive(), (900, struct.pack("<III", 911, 19, 61)))
            self.assertEqual(game.receive(), (10002, struct.pack("<II", 10005, 1) + cooling(1)))

            game.close()

    def test_a_login_below_the_strength_limit_starts_the_timer(self):
        with RunningServers(strength_recover_seconds=0.3) as servers:
            character_id, _, game = enter(servers, "char_s", "pw", "Sol", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            game.close()
            ctx = servers.servers.context
            owner = types.SimpleNamespace(character_id=character_id)
            f = player.figures(ctx, owner)
            f["strength"] = 58
            player.set_figures(ctx, owner, f)
            _, _, game = enter(servers, "char_s", "pw", None, keep_game=True)
            game.send(313)
            _, bodies = game_data(game)
            # The first entry is the strength timer: the period's seconds, rounded up.
            self.assertEqual(bodies[10004][8:8 + 36], cooling(1))
            # A point comes back after the period, and the timer goes on below the limit (60).
            self.assertEqual(game.receive(), (900, struct.pack("<III", 911, 19, 59)))
            self.assertEqual(game.receive(), (10002, struct.pack("<II", 10005, 1) + cooling(1)))
            self.assertEqual(game.receive(), (900, struct.pack("<III", 911, 19, 60)))
            game.close()

    def goods_with_recipes_and_heroes(self, servers, game, character_id, start):
        """Combining and experience items over a backpack the test fills: 3 iron ore, a herb, 3 tonics."""
        ctx = servers.servers.context
        owner = types.SimpleNamespace(character_id=character_id)
        ore, _, _ = player.add_goods(ctx, owner, 4002, 3)
        herb, _, _ = player.add_goods(ctx, owner, 4001, 1)
        tonic, _, _ = player.add_goods(ctx, owner, 4201, 3)

        def goods(body):
            return game.request(5999, body)

        # The cap needs two items of ore, a herb and 150 silver: the ore's item is left with one.
        cap, sword = tonic + 1, tonic + 2
        self.assertEqual(goods(struct.pack("<II", 6009, 5002)),
                         (6000, struct.pack("<IIII", 6010, errors.OK, 1850, 3) + player.item_record(ore, 4002, 1) +
                          player.item_record(herb, 4001, 0) + player.item_record(cap, 5002, 1)))
        # The sword needs three ore: one is too few; a known goods without a recipe is refused.
        self.assertEqual(goods(struct.pack("<II", 6009, 5001)), (6000, struct.pack("<II", 6010, errors.NOT_ENOUGH_GOODS)))
        self.assertEqual(goods(struct.pack("<II", 6009, 4002)), (6000, struct.pack("<II", 6010, errors.BAD_INPUT)))
        player.add_goods(ctx, owner, 4002, 2)
        self.assertEqual(goods(struct.pack("<II", 6009, 5001)),
                         (6000, struct.pack("<IIII", 6010, errors.OK, 1650, 2) + player.item_record(ore, 4002, 0) +
                          player.item_record(sword, 5001, 1)))

        # Two tonics, 120 experience: level 1 needs 50, level 2 needs 120, so level 2 with 70; the
        # player's level 1 lets heroes reach 10.
        self.assertEqual(goods(struct.pack("<IQIQI", 6011, start, 1, tonic, 2)),
                         (6000, struct.pack("<III", 6012, errors.OK, 1) + player.item_record(tonic, 4201, 1) +
                          struct.pack("<I", 1) + hero_record(start, character_id, 100201, 2, 2, 70)))
        cases = (
            (struct.pack("<IQIQI", 6011, start, 1, tonic, 2), errors.NOT_ENOUGH_GOODS),  # more than held
            (struct.pack("<IQIQI", 6011, start, 1, tonic, 0), errors.BAD_INPUT),    # none
            (struct.pack("<IQIQI", 6011, start, 1, cap, 1), errors.BAD_INPUT),      # no experience in a cap
            (struct.pack("<IQIQI", 6011, start + 1, 1, tonic, 1), errors.NOT_FOUND),  # a hero not owned
            (struct.pack("<IQIQI", 6011, start, 1, 999, 1), errors.NOT_FOUND),     # an item not held
        )
        for body, result in cases:
            self.assertEqual(goods(body), (6000, struct.pack("<II", 6012, result)), body)


class StoreRefreshTimerTest(unittest.TestCase):
    def test_a_passed_period_starts_the_next_on_the_same_beat(self):
        with tempfile.TemporaryDirectory() as data:
            store = Store(os.path.join(data, "players.sqlite"))
            ctx = types.SimpleNamespace(store=store, config=types.SimpleNamespace(store_refresh_seconds=100))
            session = types.SimpleNamespace(character_id=5)
            # (now, seconds left of both stores): the first login starts the period; at its end the next one
            # starts, and a login after several periods lands on the beat.
            cases = ((1000, 100), (1030.5, 70), (1100, 100), (1101, 99), (1350, 50))
            for now, left in cases:
                self.assertEqual(timers.store_refresh_seconds(ctx, session, now), [(2, left), (9, left)], now)
            store.close()


if __name__ == "__main__":
    unittest.main()
