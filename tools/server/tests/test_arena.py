"""The arena messages of types 14001/14002, byte by byte: the info with the other character as
opponent, buying challenges, the defence formation, a fight against that defence with its cool-down,
a won result swapping the ranks and recording the fight for both, the rank list, the detail and the
refusals."""
import asyncio
import struct
import unittest
from unittest import mock

from heroserver import arena, battle, codec, errors, hero
from heroserver.player import FIGURES, figures
from heroserver.tables import base_uint
from tests.support import RunningServers
from tests.test_road import enter
from tests.test_task_guide import game_data
from tests import fighter_records as fr

# Ann's two-star 100201, of class 1.
HERO = hero.FIRST_HERO_ID + 2
# Her defence's fight power: the combat value of that level-1 hero's record, its star and its one skill.
POWER = 5 + 100 + 5


def target(rank, character_id, name, power=0):
    return (struct.pack("<IIQII", rank, 0, character_id, 1, power) + bytes(8) +
            codec.text(arena.avatar(character_id), 40) + codec.text(name, 32))


def cooling(seconds):
    return bytes(16) + struct.pack("<IIi", 5, 0, seconds) + bytes(8)


def slot(hero):
    """A place of the defence formation (type 2), the one the hub shows."""
    return bytes(16) + struct.pack("<IIQ", 2, 0, hero) + bytes(8)


class Owner:
    def __init__(self, character_id):
        self.character_id = character_id


def on_server(servers, fn):
    async def run():
        fn()
    asyncio.run_coroutine_threadsafe(run(), servers.loop).result(5)


class ArenaTest(unittest.TestCase):
    def setUp(self):
        # Every result comes 20 s after the challenge before it: a fight's length.
        ticks = iter(range(0, 100000, 20))
        clock = mock.patch.object(battle, "clock", lambda: float(next(ticks)))
        clock.start()
        self.addCleanup(clock.stop)

    def assert_won_pays(self, reply):
        """A won result: the won flag and one backpack item, the two healing herbs a win pays."""
        t, body = reply
        self.assertEqual((t, struct.unpack_from("<IIIII", body)), (14002, (14022, errors.OK, 0, 1, 1)))
        self.assertEqual((len(body), struct.unpack_from("<II", body, 28), struct.unpack_from("<I", body, 40)[0]),
                         (44, (4001, 0), 2))

    def test_info_defence_fight_and_result(self):
        with RunningServers() as servers:
            first, _, game = enter(servers, "arena_a", "pw", "Ann", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            heroes = struct.pack("<5Q", HERO, 0, 0, 0, 0)
            # Only the player's own heroes stand in the defence.
            for foreign in (HERO + 1000, 7):
                self.assertEqual(game.request(14001, struct.pack("<I", 14011) + struct.pack("<5Q", HERO, foreign, 0, 0, 0)),
                                 (14002, struct.pack("<II", 14012, errors.NOT_YOUR_HERO)))
            self.assertEqual(game.request(14001, struct.pack("<I", 14011) + heroes),
                             (14002, struct.pack("<III", 14012, errors.OK, 1) + slot(HERO)))
            # Kept as the defence formation, which the next login's formations carry.
            self.assertEqual(servers.servers.context.store.state(first, "formations")["2"], [HERO, 0, 0, 0, 0])
            # Her info's defence power, after the challenges left, is her placed hero's.
            self.assertEqual(game.request(14001, struct.pack("<I", 14003))[1][-16:],
                             struct.pack("<IIII", 5, POWER, 0, 5))
            game.close()

            second, _, game = enter(servers, "arena_b", "pw", "Bob", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            # Ann came alone, below the standing rivals' three places; Bob enters after her.
            info = (struct.pack("<IIIIIII", 14004, errors.OK, 5, 5, 1, 4001, 1) + struct.pack("<I", 1) +
                    target(4, first, "Ann", POWER) + struct.pack("<IIII", 5, 0, 0, 5))
            self.assertEqual(game.request(14001, struct.pack("<I", 14003)), (14002, info))
            # The prices the hub quotes from base_data.xml: 20 gold for challenges, 10 for the cool-down.
            self.assertEqual((base_uint("ARENA_FIGHT_TIMES_PRICE"), base_uint("ARENA_FIGHT_COOL_PRICE")), (20, 10))
            self.assertEqual(game.request(14001, struct.pack("<I", 14005)),
                             (14002, struct.pack("<IIIIII", 14006, errors.OK, 80, 10, 1, 5)))
            # No fight yet: no cool-down to clear.
            self.assertEqual(game.request(14001, struct.pack("<I", 14013)),
                             (14002, struct.pack("<II", 14014, errors.NO_COOL_DOWN)))

            # Bob's first hero against Ann's defence: both camps' heroes count their database ids from the
            # same first id, so the defender's fighter takes a high word of its own.
            mine = fr.FIRST
            self.assertEqual(game.request(14001, struct.pack("<I", 14007) + struct.pack("<5Q", 7, 0, 0, 0, 0) +
                                          struct.pack("<Q", first)), (14002, struct.pack("<II", 14008, errors.BAD_INPUT)))
            t, body = game.request(14001, struct.pack("<I", 14007) + struct.pack("<5Q", mine, 0, 0, 0, 0) +
                                   struct.pack("<Q", first))
            self.assertEqual((t, struct.unpack_from("<III", body)), (14002, (14008, errors.OK, 1)))
            start = fr.read_start(body)
            fr.check_fighters(self, start, [(mine, 100001)], [(0, 100201)], mirrored=True)
            self.assertEqual(start["fighters"][1]["id"], ((arena.DEFENDER_HIGH + 1) << 32) | (HERO & 0xFFFFFFFF))
            self.assertEqual((start["slots"], start["rest"]), ([mine], struct.pack("<I", 1) + cooling(60)))
            self.assert_won_pays(game.request(14001, struct.pack("<IQI", 14022, first, 3)))
            # The next challenge waits for the cool-down, which gold clears.
            challenge = struct.pack("<I", 14007) + struct.pack("<5Q", mine, 0, 0, 0, 0) + struct.pack("<Q", first)
            self.assertEqual(game.request(14001, challenge), (14002, struct.pack("<II", 14008, errors.ARENA_COOLING)))
            self.assertEqual(game.request(14001, struct.pack("<I", 14013)),
                             (14002, struct.pack("<IIII", 14014, errors.OK, 70, 1) + cooling(0)))
            # The ranks swapped; the fight is on record with a zeroed room behind each text.
            ranks = struct.pack("<III", 14010, errors.OK, 2) + target(4, second, "Bob") + target(5, first, "Ann", POWER)
            self.assertEqual(game.request(14001, struct.pack("<I", 14009)), (14002, ranks))
            t, body = game.request(14001, struct.pack("<I", 14015))
            self.assertEqual((t, body[:12]), (14002, struct.pack("<III", 14016, errors.OK, 1)))
            # Bob's own fight lights no red point of his: the next frame answers the next request.
            record = body[12:]
            self.assertEqual(len(record), 376)
            self.assertEqual(struct.unpack_from("<QQ", record, 40)[0], second)
            self.assertEqual(codec.Reader(record).text(48, 36), "Bob")
            # Won, at a real time, up one rank from Bob's side; his avatar beside his name.
            result, when, _, direction, change = struct.unpack_from("<IIIIi", record, 20)
            self.assertEqual((result, direction, change), (1, 1, 1))
            self.assertGreater(when, 1500000000)
            self.assertEqual(codec.Reader(record).text(84, 36), arena.avatar(second))
            for lo, hi in ((80, 84), (124, 204), (244, 248), (288, 368)):
                self.assertEqual(record[lo:hi], bytes(hi - lo))
            detail = (struct.pack("<IIQ", 14021, errors.OK, first) + codec.text(arena.avatar(first), 40) +
                      codec.text("Ann", 32) + struct.pack("<IQIII", 1, 5, 0, POWER, 1) +
                      struct.pack("<I8sI", 100201, bytes(8), 1))
            self.assertEqual(game.request(14001, struct.pack("<IQ", 14020, first)), (14002, detail))
            # Bob's best rank rose from 5 to 4: back on the hub, the promotion notice opens after his info.
            t, body = game.request(14001, struct.pack("<I", 14003))
            self.assertEqual(body[:16], struct.pack("<IIII", 14004, errors.OK, 4, 4))
            self.assertEqual(game.receive(), (1201, struct.pack("<II", 1202, 43) + b'{"data":[]}\0'))

            cases = [(struct.pack("<I", 14007) + bytes(40) + struct.pack("<Q", first), 14008, errors.BAD_INPUT),
                     (struct.pack("<I", 14007) + heroes + struct.pack("<Q", second), 14008, errors.NOT_FOUND),
                     (struct.pack("<IQI", 14022, first, 3), 14022, errors.NO_FIGHT)]
            for body, op, code in cases:
                self.assertEqual(game.request(14001, body), (14002, struct.pack("<II", op, code)))
            game.close()

            # Ann's red point is lit at her next entry until she asks for the fight records.
            _, _, game = enter(servers, "arena_a", "pw", None, keep_game=True)
            game.send(313)
            _order, bodies = game_data(game)
            self.assertEqual(bodies[14023], struct.pack("<II", 14023, 1))
            t, body = game.request(14001, struct.pack("<I", 14015))
            self.assertEqual(body[:12], struct.pack("<III", 14016, errors.OK, 1))
            self.assertEqual(game.receive(), (14002, struct.pack("<II", 14023, 0)))
            game.close()
            _, _, game = enter(servers, "arena_a", "pw", None, keep_game=True)
            game.send(313)
            _order, bodies = game_data(game)
            self.assertNotIn(14023, bodies)

            # A connected defender hears of the fight at once.
            _, _, bob = enter(servers, "arena_b", "pw", None, keep_game=True)
            bob.send(313)
            game_data(bob)
            bob.request(14001, struct.pack("<I", 14005))
            bob.request(14001, struct.pack("<I", 14013))
            bob.request(14001, struct.pack("<I", 14007) + struct.pack("<5Q", mine, 0, 0, 0, 0) + struct.pack("<Q", first))
            bob.request(14001, struct.pack("<IQI", 14022, first, 3))
            # Bob's arrival on the map reaches Ann first.
            for _ in range(10):
                t, body = game.receive()
                if t == 14002:
                    break
            self.assertEqual((t, body), (14002, struct.pack("<II", 14023, 1)))
            bob.close()
            game.close()

    def test_a_lone_player_challenges_the_standing_rivals(self):
        with RunningServers() as servers:
            me, _, game = enter(servers, "arena_lone", "pw", "Lea", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            # Each rival's defence is matched to her three strongest heroes (no defence of hers is set:
            # the two-star archer first) some levels below them, never below level 1, at their stars and
            # classes; its level is hers less as many. A rival fields other heroes: the Iron Guard and
            # the Sage she lacks first, each rival its own turn of them.
            strongest = [(2, 1), (1, 1), (1, 1)]
            fielded = [(100301, 100401, 100001), (100401, 100301, 100101), (100301, 100401, 100201)]

            def rivals_at(level):
                return [(arena.rival_id(i), nick, max(1, level - below),
                         [(c, s, k, max(1, 1 - below)) for c, (s, k) in zip(fielded[i], strongest)])
                        for i, (nick, below) in enumerate(arena.RIVALS)]
            rivals = rivals_at(1)
            power = [sum(hero.power({"cfg": c, "star": s, "class": k, "level": lv}) for c, s, k, lv in d)
                     for _id, _nick, _lv, d in rivals]
            # Her info and the rank list: she starts at the foot of the ladder, below the rivals' ranks 1
            # to 3, each with its defence's power.
            def rows(ranks, rivals=rivals):
                return [struct.pack("<IIQII", ranks[i], 0, rid, level, power[i]) + bytes(8) +
                        codec.text(arena.avatar(rid), 40) + codec.text(nick, 32)
                        for i, (rid, nick, level, _d) in enumerate(rivals)]
            targets = b"".join(rows([1, 2, 3]))
            t, body = game.request(14001, struct.pack("<I", 14003))
            self.assertEqual(body[:16], struct.pack("<IIII", 14004, errors.OK, 4, 4))
            self.assertEqual(body[28:], struct.pack("<I", 3) + targets + struct.pack("<IIII", 5, 0, 0, 5))
            t, body = game.request(14001, struct.pack("<I", 14009))
            self.assertEqual(body[:12], struct.pack("<III", 14010, errors.OK, 4))
            self.assertEqual(body[12:12 + 3 * 104], targets)
            # Her own row carries the level play raised, not the one she was made with.
            store = servers.servers.context.store

            def raise_level():
                f = figures(servers.servers.context, Owner(me))
                store.set_state(me, FIGURES, dict(f, level=7))
            on_server(servers, raise_level)
            t, body = game.request(14001, struct.pack("<I", 14009))
            self.assertEqual(struct.unpack_from("<QQI", body, 12 + 3 * 104), (4, me, 7))
            # The last rival's detail at her level 7: its defence heroes with their classes.
            rid, nick, level, defence = rivals_at(7)[2]
            self.assertEqual(level, 4)
            detail = (struct.pack("<IIQ", 14021, errors.OK, rid) + codec.text(arena.avatar(rid), 40) +
                      codec.text(nick, 32) + struct.pack("<IQIII", level, 3, 0, power[2], len(defence)) +
                      b"".join(struct.pack("<I8sI", c, bytes(8), k) for c, _s, k, _lv in defence))
            self.assertEqual(game.request(14001, struct.pack("<IQ", 14020, rid)), (14002, detail))
            # A challenge of the first: her Wayfarer against another hero (the Wanderer, the first she
            # does not send) one level below, at least 1, fighter ids apart from hers.
            challenge = struct.pack("<I", 14007) + struct.pack("<5Q", fr.FIRST, 0, 0, 0, 0)
            t, body = game.request(14001, challenge + struct.pack("<Q", rivals[0][0]))
            self.assertEqual(struct.unpack_from("<II", body), (14008, errors.OK))
            start = fr.read_start(body)
            self.assertEqual([(f["camp"], f["cfg"], f["level"]) for f in start["fighters"]],
                             [(1, 100001, 1), (2, 100101, 1)])
            self.assertNotEqual(start["fighters"][0]["id"], start["fighters"][1]["id"])
            self.assertEqual(start["fighters"][1]["skills"], [(1001, 1)])
            # The won result: she takes the first rival's rank 1 and it her 4; one win and the fight, three
            # ranks up, on her record.
            self.assert_won_pays(game.request(14001, struct.pack("<IQI", 14022, rivals[0][0], 3)))
            t, body = game.request(14001, struct.pack("<I", 14015))
            self.assertEqual(body[:12], struct.pack("<III", 14016, errors.OK, 1))
            record = body[12:]
            self.assertEqual((struct.unpack_from("<IIIIi", record, 20)[::3], struct.unpack_from("<Q", record, 40)[0]),
                             ((1, 1), me))
            self.assertEqual(struct.unpack_from("<i", record, 36)[0], 3)
            self.assertEqual((codec.Reader(record).text(212, 32), struct.unpack_from("<Q", record, 204)[0]),
                             (rivals[0][1], rivals[0][0]))
            stored = servers.servers.context.store.state(me, arena.ARENA)
            self.assertEqual((stored["rank"], stored["best"], stored["wins"], stored["challenges"], stored["rivals"]),
                             (1, 1, 1, 4, [4, 2, 3]))
            # Back on the hub her info shows rank 1 and the rivals behind; the promotion notice opens after
            # it, once.
            promotion = (1201, struct.pack("<II", 1202, 43) + b'{"data":[]}\0')
            t, body = game.request(14001, struct.pack("<I", 14003))
            mine = rows([4, 2, 3], rivals_at(7))
            self.assertEqual(body[:16], struct.pack("<IIII", 14004, errors.OK, 1, 1))
            self.assertEqual(body[28:], struct.pack("<I", 3) + mine[1] + mine[2] + mine[0] +
                             struct.pack("<IIII", 4, 0, 0, 5))
            self.assertEqual(game.receive(), promotion)
            self.assertEqual(game.request(14001, struct.pack("<I", 14017))[1][:8], struct.pack("<II", 14018, errors.OK))
            # A win over a rival ranked behind moves no rank and promotes no one.
            on_server(servers, lambda: store.set_state(me, arena.ARENA, dict(store.state(me, arena.ARENA), cool_until=0)))
            t, body = game.request(14001, challenge + struct.pack("<Q", rivals[0][0]))
            self.assertEqual(struct.unpack_from("<II", body), (14008, errors.OK))
            t, body = game.request(14001, struct.pack("<IQI", 14022, rivals[0][0], 3))
            self.assertEqual(struct.unpack_from("<IIII", body), (14022, errors.OK, 0, 1))
            t, body = game.request(14001, struct.pack("<I", 14003))
            self.assertEqual(body[:16], struct.pack("<IIII", 14004, errors.OK, 1, 1))
            self.assertEqual(game.request(14001, struct.pack("<I", 14017))[1][:8], struct.pack("<II", 14018, errors.OK))
            game.close()

            # A second player ends the rivals: each sees only the other.
            other, _, game = enter(servers, "arena_lone_b", "pw", "Max", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            t, body = game.request(14001, struct.pack("<I", 14003))
            self.assertEqual(body[28:32], struct.pack("<I", 1))
            self.assertEqual(struct.unpack_from("<Q", body, 40)[0], me)
            self.assertEqual(game.request(14001, struct.pack("<IQ", 14020, rivals[0][0])),
                             (14002, struct.pack("<II", 14021, errors.NOT_FOUND)))
            game.close()


if __name__ == "__main__":
    unittest.main()
