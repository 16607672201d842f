"""Map entry and the other clients on a map, byte by byte: the login's last 1002 and its 1003, a
second client seen entering, walking, leaving for another map, coming back and disconnecting, the
battle map's type-2 answer and the return from it."""
import struct
import unittest

from heroserver import codec
from tests.support import RunningServers
from tests.test_road import enter


def record(character_id, name, x, y):
    return (struct.pack("<QI", character_id, 0) + codec.text(name, 32) + struct.pack("<IIIII", 0, x, y, 0, 0) +
            bytes(28) + struct.pack("<I", 0))


def until(client, msg_type, op):
    """The next frame of the type and operation, skipping the game data before it."""
    while True:
        t, body = client.receive()
        if t == msg_type and codec.Reader(body).u32(0) == op:
            return body


class MapTest(unittest.TestCase):
    def test_two_clients_see_each_other_enter_walk_and_leave(self):
        with RunningServers() as servers:
            a_id, _, a = enter(servers, "map_a", "pw", "Anna", register=True, keep_game=True)
            b_id, _, b = enter(servers, "map_b", "pw", "Bert", register=True, keep_game=True)
            npc = (struct.pack("<IIIII", 1, 3001, 0, 14, 8) + struct.pack("<IIIII", 2, 1, 0, 10, 6) +
                   struct.pack("<IIIII", 3, 5, 0, 18, 10))

            a.send(313)
            self.assertEqual(until(a, 1000, 1002), struct.pack("<IIIIII", 1002, 1001, 0, 1, 6, 8))
            self.assertEqual(a.receive(), (1000, struct.pack("<III", 1003, 0, 3) + npc + struct.pack("<I", 0)))

            b.send(313)
            self.assertEqual(until(b, 1000, 1002), struct.pack("<IIIIII", 1002, 1001, 0, 1, 6, 8))
            self.assertEqual(b.receive(), (1000, struct.pack("<III", 1003, 0, 3) + npc + struct.pack("<I", 1) +
                                           record(a_id, "Anna", 6, 8)))
            self.assertEqual(a.receive(), (1000, struct.pack("<I", 1004) + record(b_id, "Bert", 6, 8)))

            # A report of another character is dropped; B's own is relayed.
            a.send(1006, struct.pack("<QIIII", b_id, 1001, 1, 1, 1001))
            b.send(1006, struct.pack("<QIIII", b_id, 1001, 3, 4, 1001))
            self.assertEqual(a.receive(), (1000, struct.pack("<IQIII", 1007, b_id, 0, 3, 4)))

            b.send(1001, struct.pack("<II", 0, 9001))
            self.assertEqual(b.receive(), (1000, struct.pack("<IIIIII", 1002, 9001, 3, 1, 4, 8)))
            self.assertEqual(b.receive(), (1000, struct.pack("<IIII", 1003, 0, 0, 0)))
            self.assertEqual(a.receive(), (1000, struct.pack("<I", 1005) + bytes(8) + struct.pack("<Q", b_id)))

            b.send(1001, struct.pack("<II", 0, 1001))
            until(b, 1000, 1003)
            self.assertEqual(a.receive(), (1000, struct.pack("<I", 1004) + record(b_id, "Bert", 6, 8)))
            b.close()
            self.assertEqual(a.receive(), (1000, struct.pack("<I", 1005) + bytes(8) + struct.pack("<Q", b_id)))
            a.close()

    def test_battle_map_answers_the_id_sent_and_returns(self):
        with RunningServers() as servers:
            _, _, a = enter(servers, "map_c", "pw", "Cara", register=True, keep_game=True)
            a.send(313)
            until(a, 1000, 1003)
            a.send(8012, struct.pack("<I", 90001))
            self.assertEqual(a.receive(), (1000, struct.pack("<IIIIII", 1002, 90001, 2, 1, 0, 0)))
            # Nobody stands on a battle ground: not the town's NPCs, not its players.
            self.assertEqual(a.receive(), (1000, struct.pack("<IIII", 1003, 0, 0, 0)))
            a.send(1006, struct.pack("<QIIII", 0, 1001, 2, 2, 1001))
            a.send(8013)
            self.assertEqual(a.receive(), (1000, struct.pack("<IIIIII", 1002, 1001, 0, 1, 6, 8)))
            until(a, 1000, 1003)
            # An unknown map is refused with no characters behind it.
            a.send(1001, struct.pack("<II", 0, 4242))
            self.assertEqual(a.receive(), (1000, struct.pack("<IIIIII", 1002, 4242, 0, 4, 0, 0)))
            a.close()


if __name__ == "__main__":
    unittest.main()
