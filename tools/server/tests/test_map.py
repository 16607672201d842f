"""Map entry and the other clients on a map, byte by byte: the login's last 1002 and its 1003 (the
client's own record first, each record with its gender's look), a second client seen entering, walking, leaving for another map, coming back and disconnecting, the
battle map's type-2 answer and the return from it."""
import os
import struct
import tempfile
import types
import unittest

from heroserver import codec, map as maps, player
from heroserver.store import Store
from tests.support import RunningServers
from tests.test_road import enter


# The looks of gender 2 and gender 1.
ANNA_VIEW, BERT_VIEW = 100001, 100101


def record(character_id, name, x, y, view, vip=0):
    return (struct.pack("<QI", character_id, 0) + codec.text(name, 32) + struct.pack("<IIIII", 0, x, y, 0, view) +
            bytes(28) + struct.pack("<I", vip))


def until(client, msg_type, op):
    """The next frame of the type and operation, skipping the game data before it."""
    while True:
        t, body = client.receive()
        if t == msg_type and codec.Reader(body).u32(0) == op:
            return body


class MapTest(unittest.TestCase):
    def test_two_clients_see_each_other_enter_walk_and_leave(self):
        with RunningServers() as servers:
            a_id, _, a = enter(servers, "map_a", "pw", "Anna", register=True, keep_game=True, gender=2)
            b_id, _, b = enter(servers, "map_b", "pw", "Bert", register=True, keep_game=True)
            # Greenvale's six: the elder, the guide, the smith, the arena keeper, the rune master, the enchanter.
            npc = (struct.pack("<IIIII", 1, 3001, 0, 14, 8) + struct.pack("<IIIII", 2, 1, 0, 10, 6) +
                   struct.pack("<IIIII", 3, 5, 0, 18, 8) + struct.pack("<IIIII", 4, 2, 0, 26, 7) +
                   struct.pack("<IIIII", 5, 3, 0, 34, 8) + struct.pack("<IIIII", 6, 4, 0, 39, 7))

            a.send(313)
            self.assertEqual(until(a, 1000, 1002), struct.pack("<IIIIII", 1002, 1001, 0, 1, 6, 8))
            self.assertEqual(a.receive(), (1000, struct.pack("<III", 1003, 0, 6) + npc + struct.pack("<I", 1) +
                                           record(a_id, "Anna", 6, 8, ANNA_VIEW)))

            b.send(313)
            self.assertEqual(until(b, 1000, 1002), struct.pack("<IIIIII", 1002, 1001, 0, 1, 6, 8))
            self.assertEqual(b.receive(), (1000, struct.pack("<III", 1003, 0, 6) + npc + struct.pack("<I", 2) +
                                           record(b_id, "Bert", 6, 8, BERT_VIEW) + record(a_id, "Anna", 6, 8, ANNA_VIEW)))
            self.assertEqual(a.receive(), (1000, struct.pack("<I", 1004) + record(b_id, "Bert", 6, 8, BERT_VIEW)))

            # A report of another character is dropped; B's own is relayed.
            a.send(1006, struct.pack("<QIIII", b_id, 1001, 1, 1, 1001))
            b.send(1006, struct.pack("<QIIII", b_id, 1001, 3, 4, 1001))
            self.assertEqual(a.receive(), (1000, struct.pack("<IQIII", 1007, b_id, 0, 3, 4)))

            b.send(1001, struct.pack("<II", 0, 9001))
            self.assertEqual(b.receive(), (1000, struct.pack("<IIIIII", 1002, 9001, 3, 1, 4, 8)))
            self.assertEqual(b.receive(), (1000, struct.pack("<IIII", 1003, 0, 0, 1) + record(b_id, "Bert", 4, 8, BERT_VIEW)))
            self.assertEqual(a.receive(), (1000, struct.pack("<I", 1005) + bytes(8) + struct.pack("<Q", b_id)))

            b.send(1001, struct.pack("<II", 0, 1001))
            until(b, 1000, 1003)
            self.assertEqual(a.receive(), (1000, struct.pack("<I", 1004) + record(b_id, "Bert", 6, 8, BERT_VIEW)))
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
            self.assertEqual(a.receive(), (1000, struct.pack("<IIIIII", 1002, 4242, 0, 3, 0, 0)))
            # A map above the character's level is refused with its own code: High Pass asks for 10.
            a.send(1001, struct.pack("<II", 0, 1003))
            self.assertEqual(a.receive(), (1000, struct.pack("<IIIIII", 1002, 1003, 0, 2, 0, 0)))
            a.close()

    def test_the_market_portal_enters_the_market_and_its_way_out_returns(self):
        with RunningServers() as servers:
            a_id, _, a = enter(servers, "map_m", "pw", "Mona", register=True, keep_game=True)
            a.send(313)
            until(a, 1000, 1003)
            a.send(1006, struct.pack("<QIIII", a_id, 1001, 35, 4, 1001))
            # Only the base data's market map is the market.
            self.assertEqual(a.request(1013, struct.pack("<I", 1002)),
                             (1000, struct.pack("<IIIIII", 1002, 1002, 0, 3, 0, 0)))
            self.assertEqual(a.request(1013, struct.pack("<I", 1005)),
                             (1000, struct.pack("<IIIIII", 1002, 1005, 0, 1, 8, 6)))
            # The square's trader stands there.
            self.assertEqual(a.receive(), (1000, struct.pack("<III", 1003, 0, 1) + struct.pack("<IIIII", 7, 6, 0, 14, 8) +
                                           struct.pack("<I", 1) + record(a_id, "Mona", 8, 6, BERT_VIEW)))
            # Asked again inside the market, the way out still leads to Greenvale, where the client left it.
            a.request(1013, struct.pack("<I", 1005))
            a.receive()
            a.send(1014)
            self.assertEqual(a.receive(), (1000, struct.pack("<IIIIII", 1002, 1001, 0, 1, 35, 4)))
            a.close()

    def test_a_record_carries_the_vip_level_and_the_gender_look(self):
        with tempfile.TemporaryDirectory() as data:
            store = Store(os.path.join(data, "players.sqlite"))
            ctx = types.SimpleNamespace(store=store)
            for gender, view in ((1, BERT_VIEW), (2, ANNA_VIEW)):
                session = types.SimpleNamespace(character_id=store.create_character(1, 1, "Vip%d" % gender, gender),
                                                cell=(3, 4))
                f = player.figures(ctx, session)
                f["vip"] = 2 + gender
                player.set_figures(ctx, session, f)
                self.assertEqual(maps.player_record(ctx, session),
                                 record(session.character_id, "Vip%d" % gender, 3, 4, view, 2 + gender))
            store.close()


if __name__ == "__main__":
    unittest.main()
