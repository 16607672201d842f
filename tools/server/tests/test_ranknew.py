"""The rankings inside the character operations, byte by byte: the ranking types, a type's ranking
over the server's characters with the asker's own line, the expedition score (type 104) and an
unlisted type refused."""
import struct
import unittest

from heroserver import arena, codec, errors
from tests.support import RunningServers
from tests.test_road import enter
from tests.test_task_guide import game_data


def text(value):
    return codec.text(value, 64)


def row(rank, character_id, name, value, viewable):
    return struct.pack("<IQ", rank, character_id) + text(arena.avatar(character_id)) + text(name) + \
        text(str(value)) + text("") + struct.pack("<I", viewable)


class RankNewTest(unittest.TestCase):
    def test_types_and_rankings(self):
        with RunningServers() as servers:
            first, _ = enter(servers, "rank_a", "pw", "Ann", register=True)
            second, _, game = enter(servers, "rank_b", "pw", "Bob", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            types = struct.pack("<II", 4024, 3) + b"".join(
                struct.pack("<I", t) + text("rk_title_%d_1.png" % t) + text("rk_title_%d_2.png" % t)
                for t in (101, 102, 104))
            self.assertEqual(game.request(899, struct.pack("<I", 4023)), (900, types))

            # Equal levels: by id, so the first character leads.
            # Bob asks: Ann's row can be looked at, his own cannot; his line holds his rank.
            reply = struct.pack("<III", 4026, errors.OK, 101) + text("Lv") + text("") + struct.pack("<I", 2) + \
                row(1, first, "Ann", 1, 1) + row(2, second, "Bob", 1, 0) + struct.pack("<I", 2) + text("Lv") + \
                text("1")
            self.assertEqual(game.request(899, struct.pack("<II", 4025, 101)), (900, reply))
            reply = struct.pack("<III", 4026, errors.OK, 104) + text("Score") + text("") + struct.pack("<I", 2) + \
                row(1, first, "Ann", 0, 1) + row(2, second, "Bob", 0, 0) + struct.pack("<I", 2) + text("Score") + \
                text("0")
            self.assertEqual(game.request(899, struct.pack("<II", 4025, 104)), (900, reply))
            self.assertEqual(game.request(899, struct.pack("<II", 4025, 7)),
                             (900, struct.pack("<II", 4026, errors.BAD_INPUT)))
            game.close()


if __name__ == "__main__":
    unittest.main()
