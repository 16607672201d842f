"""Levels and the functions they open, over the shipped tables: a new character has the level-1
functions only and learns every opening level (4019); task awards raise the level by level_exp.xml and
each function the new level opens comes as 904 and stays in the switches of the next login's record;
experience worth several levels climbs them all at once, gives the awards of the levels passed and
stops at the table's top; a level reached fills the strength up to the new level's limit; the item
list a level's award sends behind a reply holds the goods of that reply."""
import os
import struct
import tempfile
import types
import unittest

from unittest import mock

from heroserver import battle, errors, player
from heroserver.store import Store
from heroserver.tables import rows, u32
from tests.support import RunningServers
from tests.test_road import enter
from tests.test_task_guide import game_data, heartbeat
from tests import fighter_records as fr

# The tasks and the heroes are open from the start.
START = 1 << 8 | 1


def switches(bodies):
    return struct.unpack_from("<Q", bodies[901], 4 + 172)[0]


def opened(*funcs):
    return [(900, struct.pack("<II", 904, f)) for f in funcs]


class LevelTest(unittest.TestCase):
    def test_task_awards_raise_the_level_and_open_its_functions(self):
        with RunningServers() as servers:
            _, _, game = enter(servers, "level_a", "pw", "Lena", register=True, keep_game=True)
            game.send(313)
            _, bodies = game_data(game)
            self.assertEqual(switches(bodies), START)
            count = struct.unpack_from("<I", bodies[4019], 4)[0]
            pairs = dict(struct.unpack_from("<iI", bodies[4019], 8 + 8 * i) for i in range(count))
            # heroes at 1, backpack at 2, enchanting and lottery at 4, talents 5, runes 6, arena 8, expedition 10
            self.assertEqual({f: pairs[f] for f in (1, 2, 3, 4, 5, 6, 9, 11, 14)},
                             {1: 1, 2: 2, 3: 5, 4: 6, 5: 4, 6: 4, 9: 1, 11: 8, 14: 10})

            game.request(700, struct.pack("<I", 1))
            game.receive()  # the talk task finished
            # 50 of the 80 level 1 needs: no level, nothing opens; the elder gives two enchant dusts.
            self.assertEqual(game.request(749, struct.pack("<II", 780, 1)),
                             (750, struct.pack("<IIIIIIIII", 781, errors.OK, 1, 1, 50, 60, 100, 1100, 1) +
                              player.item_record(1, 4301, 2)))
            self.assertEqual(game.receive(), (750, struct.pack("<II", 752, 1)))
            self.assertTrue(heartbeat(game))
            # 80 more: level 2 with 50 over and the strength filled to its 62; backpack and settings
            # open, in the table's order.
            self.assertEqual(game.request(749, struct.pack("<II", 780, 101)),
                             (750, struct.pack("<IIIIIIIII", 781, errors.OK, 101, 2, 50, 62, 100, 1100, 0)))
            self.assertEqual(game.receive(), (750, struct.pack("<II", 752, 101)))
            self.assertEqual([game.receive() for _ in range(2)], opened(2, 8))
            self.assertTrue(heartbeat(game))
            game.close()

            _, _, again = enter(servers, "level_a", "pw", keep_game=True)
            again.send(313)
            _, bodies = game_data(again)
            self.assertEqual(switches(bodies), START | 2 | 128)
            again.close()

    def test_experience_climbs_several_levels_and_stops_at_the_top(self):
        needs = {u32(r, "lv"): u32(r, "exp") for r in rows("level_exp.xml")}
        top = max(needs)
        with tempfile.TemporaryDirectory() as data:
            store = Store(os.path.join(data, "players.sqlite"))
            ctx = types.SimpleNamespace(store=store)
            session = types.SimpleNamespace(character_id=7)
            # Exactly levels 1 to 4 and 5 more: level 5, and every function of levels 2 to 5 opens once.
            f, pushes = player.gain(ctx, session, sum(needs[lv] for lv in range(1, 5)) + 5)
            self.assertEqual((f["level"], f["exp"]), (5, 5))
            # Level 4's award (two herbs) comes with the whole item list behind the openings.
            self.assertEqual(pushes, opened(2, 8, 7, 12, 5, 6, 3, 13) +
                             [(6000, struct.pack("<II", 6002, 1) + player.item_record(1, 4001, 2))])
            self.assertEqual(player.figures(ctx, session)["switches"], player.switches_at(5))
            self.assertEqual(player.gain(ctx, session, 1)[1], [])
            # Far more than the table holds: the top level, the rest kept as experience.
            f, pushes = player.gain(ctx, session, 10 ** 7)
            self.assertEqual(f["level"], top)
            self.assertEqual(f["exp"], 5 + 1 + 10 ** 7 - sum(needs[lv] for lv in range(5, top)))
            self.assertEqual(pushes, opened(4, 10, 11, 15, 14))
            store.close()

    def test_a_level_reached_fills_the_strength_to_its_limit(self):
        # Each case: the strength before, the experience gained from level 1 with none, the level
        # and the strength after, and whether a running recovery timer is stopped.
        needs = {u32(r, "lv"): u32(r, "exp") for r in rows("level_exp.xml")}
        limit = {u32(r, "lv"): u32(r, "strength_limit") for r in rows("level_exp.xml")}
        cases = (("below the old limit, one level", 48, needs[1], 2, limit[2], True),
                 ("at the old limit, one level", limit[1], needs[1], 2, limit[2], True),
                 ("below, three levels at once", 10, needs[1] + needs[2] + needs[3], 4, limit[4], True),
                 ("bought above the new limit", 174, needs[1], 2, 174, False),
                 ("no level reached", 48, needs[1] - 1, 1, 48, False))
        for n, (name, strength, exp, level, after, stopped) in enumerate(cases):
            with self.subTest(name), tempfile.TemporaryDirectory() as data:
                store = Store(os.path.join(data, "players.sqlite"))
                ctx = types.SimpleNamespace(store=store)
                timer = mock.Mock()
                session = types.SimpleNamespace(character_id=20 + n, strength_timer=timer)
                f = player.figures(ctx, session)
                f.update(strength=strength)
                player.set_figures(ctx, session, f)
                f, _ = player.gain(ctx, session, exp)
                self.assertEqual((f["level"], f["strength"]), (level, after))
                self.assertEqual(player.figures(ctx, session)["strength"], after)
                self.assertEqual(timer.cancel.called, stopped)
                self.assertEqual(session.strength_timer is None, stopped)
                store.close()

    def test_the_item_list_behind_a_level_award_holds_the_goods_of_its_reply(self):
        # Level 4 gives two healing herbs (4001) and its whole item list behind the reply that reached
        # it; the reply's own goods were lost from it when they were added after the award. Each case:
        # the level-3 experience, the requests that reach level 4, the reply's type and operation, its
        # goods (item id, goods, count) and the list behind it.
        win = [(8000, struct.pack("<II", 8010, 10001) + struct.pack("<5Q", fr.FIRST, 0, 0, 0, 0)),
               (8000, struct.pack("<IIII", 8012, 1, 10001, 3))]
        award = [(700, struct.pack("<I", 1)), (749, struct.pack("<II", 780, 1))]
        cases = (("the dungeon win", 55, win, (8001, 8013), [(1, 4002, 1)], [(1, 4002, 1), (2, 4001, 2)]),
                 ("the task award", 20, award, (750, 781), [(1, 4301, 2)], [(1, 4301, 2), (2, 4001, 2)]))
        now = [1000.0]
        clock = mock.patch.object(battle, "clock", lambda: now[0])
        clock.start()
        self.addCleanup(clock.stop)
        for n, (name, exp, requests, reply, goods, listed) in enumerate(cases):
            with self.subTest(name), RunningServers() as servers:
                character, _, game = enter(servers, "award_%d" % n, "pw", "Ava%c" % (65 + n), register=True,
                                           keep_game=True)
                game.send(313)
                game_data(game)
                ctx = servers.servers.context
                owner = types.SimpleNamespace(character_id=character)
                f = player.figures(ctx, owner)
                f.update(level=3, exp=exp)
                player.set_figures(ctx, owner, f)
                frames = []
                for msg_type, body in requests:
                    # Each request answered before the clock moves on: the heartbeat's answer comes last.
                    game.send(msg_type, body)
                    game.send(202)
                    while True:
                        frame = game.receive()
                        if frame[0] == 202:
                            break
                        frames.append(frame)
                    now[0] += 60.0
                ops = [(t, struct.unpack_from("<I", body)[0]) for t, body in frames]
                self.assertIn(reply, ops)
                self.assertIn((6000, 6002), ops)
                at = ops.index(reply)
                self.assertLess(at, ops.index((6000, 6002)))
                body = frames[at][1]
                records = b"".join(player.item_record(*g) for g in goods)
                self.assertIn(struct.pack("<I", len(goods)) + records, body)
                self.assertEqual(frames[ops.index((6000, 6002))][1],
                                 struct.pack("<II", 6002, len(listed)) + b"".join(player.item_record(*g) for g in listed))
                game.close()


if __name__ == "__main__":
    unittest.main()
