"""The rankings inside the character operations, byte by byte: the ranking types, a type's ranking
over the server's characters with the asker's own line, the expedition score (type 104) and an
unlisted type refused."""
import struct
import unittest

from heroserver import codec, errors
from tests.support import RunningServers
from tests.test_road import enter
from tests.test_task_guide import game_data


def text(value):
    return codec.text(value, 64)


def row(rank, character_id, name, value):
    return struct.pack("<IQ", rank, character_id) + text(name) + text(str(value)) + text("") + text("") + \
        struct.pack("<I", value)


class RankNewTest(unittest.TestCase):
    def test_types_and_rankings(self):
        with RunningServers() as servers:
            first, _ = enter(servers, "rank_a", "pw", "Ann", register=True)
            second, _, game = enter(servers, "rank_b", "pw", "Bob", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            types = struct.pack("<II", 4024, 3) + b"".join(
                struct.pack("<I", t) + text(a) + text(b)
                for t, a, b in [(101, "Level", "Lv"), (102, "Silver", "Silver"), (104, "Expedition", "Score")])
            self.assertEqual(game.request(899, struct.pack("<I", 4023)), (900, types))

            # Equal levels: by id, so the first character leads.
            reply = struct.pack("<III", 4026, errors.OK, 101) + text("Player") + text("Lv") + struct.pack("<I", 2) + \
                row(1, first, "Ann", 1) + row(2, second, "Bob", 1) + struct.pack("<I", 1) + text("Rank 2") + text("1")
            self.assertEqual(game.request(899, struct.pack("<II", 4025, 101)), (900, reply))
            reply = struct.pack("<III", 4026, errors.OK, 104) + text("Player") + text("Score") + struct.pack("<I", 2) + \
                row(1, first, "Ann", 0) + row(2, second, "Bob", 0) + struct.pack("<I", 0) + text("Rank 2") + text("0")
            self.assertEqual(game.request(899, struct.pack("<II", 4025, 104)), (900, reply))
            self.assertEqual(game.request(899, struct.pack("<II", 4025, 7)),
                             (900, struct.pack("<II", 4026, errors.BAD_INPUT)))
            game.close()


if __name__ == "__main__":
    unittest.main()
