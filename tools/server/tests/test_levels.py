"""Levels and the functions they open, over the shipped tables: a new character has the level-1
functions only and learns every opening level (4019); task awards raise the level by level_exp.xml and
each function the new level opens comes as 904 and stays in the switches of the next login's record;
experience worth several levels climbs them all at once, gives the awards of the levels passed and
stops at the table's top."""
import os
import struct
import tempfile
import types
import unittest

from heroserver import errors, player
from heroserver.store import Store
from heroserver.tables import rows, u32
from tests.support import RunningServers
from tests.test_road import enter
from tests.test_task_guide import game_data, heartbeat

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
            # 80 more: level 2 with 50 over; backpack and settings open, in the table's order.
            self.assertEqual(game.request(749, struct.pack("<II", 780, 101)),
                             (750, struct.pack("<IIIIIIIII", 781, errors.OK, 101, 2, 50, 60, 100, 1100, 0)))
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


if __name__ == "__main__":
    unittest.main()
