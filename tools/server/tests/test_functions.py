"""The level locks: every function of function_open.xml is either locked by the server until its level
(each of its requests refused with 10036 one level below, changing nothing, and let through at its
level), or opened by the client at any level by another road (its requests answered at level 1), or
without a request of its own."""
import os
import struct

from heroserver import codec, errors, functions, player
from tests.game_case import GameCase
from tests.test_links import stored

# One request of each function the client opens by another road, answered at level 1.
OTHER_ROAD_REQUESTS = {3: (12001, struct.pack("<II", 12009, 1)), 6: (4100, struct.pack("<II", 4104, 1)),
                       11: (14001, struct.pack("<I", 14005)), 13: (9001, struct.pack("<I", 9107)),
                       15: (899, struct.pack("<I", 4023))}


class FunctionLocksTest(GameCase):
    ACCOUNT, NAME = "locks_a", "Loc"

    def answer(self, msg_type, body):
        """The result code of the request's reply (its operation plus 1 under its type plus 1)."""
        op = struct.unpack_from("<I", body)[0]
        self.game.send(msg_type, body)
        for _ in range(40):
            t, reply = self.game.receive()
            if t in (msg_type + 1, 900) and codec.Reader(reply).u32(0) == op + 1:
                return codec.Reader(reply).u32(4)
        self.fail("no answer to %d" % op)

    def reach(self, level):
        f = player.figures(self.ctx, self.owner)
        f.update(level=level, switches=player.switches_at(level), gold=1000, silver=10000)
        player.set_figures(self.ctx, self.owner, f)

    def store(self):
        return stored(os.path.join(self.servers.config.data_dir, "players.sqlite"), self.character_id)

    def test_every_function_has_its_rule(self):
        table = {func for func, _level in player.function_levels()}
        kinds = [set(functions.LOCKED), set(functions.OTHER_ROADS), functions.NO_REQUESTS]
        self.assertEqual(set().union(*kinds), table)
        self.assertEqual(sum(len(k) for k in kinds), len(table), "a function with two rules")
        self.assertEqual(set(OTHER_ROAD_REQUESTS), set(functions.OTHER_ROADS))

    def test_a_locked_function_is_refused_below_its_level_and_answered_at_it(self):
        levels = dict(player.function_levels())
        for func, requests in sorted(functions.LOCKED.items()):
            level = levels[func]
            self.assertGreater(level, 1, func)
            for msg_type, op in requests:
                body = struct.pack("<I", op) + bytes(40)
                with self.subTest(func=func, op=op):
                    self.reach(level - 1)
                    before = self.store()
                    self.assertEqual(self.answer(msg_type, body), errors.FUNCTION_LOCKED)
                    self.assertEqual(self.store(), before)
                    self.reach(level)
                    self.assertNotEqual(self.answer(msg_type, body), errors.FUNCTION_LOCKED)
                    # An operator's unlock opens it below its level too, as it opens the menu item.
                    self.reach(level - 1)
                    f = player.figures(self.ctx, self.owner)
                    f["switches"] |= 1 << (func - 1)
                    player.set_figures(self.ctx, self.owner, f)
                    self.assertNotEqual(self.answer(msg_type, body), errors.FUNCTION_LOCKED)

    def test_a_function_of_another_road_is_answered_at_level_1(self):
        self.reach(1)
        for func, (msg_type, body) in sorted(OTHER_ROAD_REQUESTS.items()):
            with self.subTest(func=func, road=functions.OTHER_ROADS[func]):
                self.assertNotEqual(self.answer(msg_type, body), errors.FUNCTION_LOCKED)
