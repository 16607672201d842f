"""The character operations of 899 and the goods of 5999, byte by byte: the login's character
record, item list, timers and opening levels; strength and Midas purchases, price and times, hint
states, the role centre; the strength timer restarted by a purchase and a point recovered after its
period; and the "not found" answers for an item, a book or a hero the player does not have."""
import struct
import unittest

from heroserver import codec, errors
from tests.support import RunningServers
from tests.test_road import enter
from tests.test_task_guide import game_data


def cooling(seconds):
    return bytes(16) + struct.pack("<IIi", 0, 0, seconds) + bytes(8)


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
            # gold, silver, store coin, gender, level, experience, VIP, strength
            self.assertEqual(struct.unpack_from("<8I", record, 116), (100, 1000, 0, 1, 1, 0, 0, 60))
            self.assertEqual(bodies[6002], struct.pack("<II", 6002, 0))
            self.assertEqual(bodies[10004], struct.pack("<II", 10004, 2) + cooling(0) + bytes(16) + struct.pack("<IIi", 5, 0, 0) + bytes(8))
            self.assertEqual(bodies[4019], struct.pack("<IIiIiI", 4019, 2, 12, 10, 13, 15))

            def ask(body):
                return game.request(899, body)

            self.assertEqual(ask(struct.pack("<I", 4002)), (900, struct.pack("<IIIII", 4003, errors.OK, 0, 20, 5)))
            self.assertEqual(ask(struct.pack("<I", 4006)), (900, struct.pack("<IIIIII", 4007, errors.OK, 0, 10, 1000, 10)))
            self.assertEqual(ask(struct.pack("<I", 4008)),
                             (900, struct.pack("<IIIIIIIII", 4009, errors.OK, 90, 2000, 1, 15, 1000, 10, 1)))
            for hero in (5, 2147483647):
                self.assertEqual(ask(struct.pack("<IQ", 4012, hero)),
                                 (900, struct.pack("<IIII", 4013, errors.NOT_FOUND, 0, 0) + bytes(40)))
            self.assertEqual(ask(struct.pack("<II", 4014, 3)),
                             (900, struct.pack("<IIIIIII", 4015, errors.OK, 3, 0, 10, 0, 10)))
            for kind in (1, 2, 3):
                self.assertEqual(ask(struct.pack("<II", 4016, kind)), (900, struct.pack("<III", 4017, kind, 0)))

            texts = ["Eve", "", "eve@example.org", "12345", "555"]
            saved = b"".join(codec.text(t, 120) for t in texts)
            self.assertEqual(ask(struct.pack("<I", 17005) + saved),
                             (900, struct.pack("<II", 17006, errors.OK) + saved + struct.pack("<I", 0)))
            self.assertEqual(ask(struct.pack("<I", 17003)),
                             (900, struct.pack("<II", 17004, errors.OK) + saved + struct.pack("<I", 0)))
            self.assertEqual(ask(struct.pack("<I", 17007)),
                             (900, struct.pack("<IIIIII", 17008, errors.OK, 1, 140, 2000, 0)))
            self.assertEqual(ask(struct.pack("<I", 17007)), (900, struct.pack("<II", 17008, errors.BAD_INPUT)))

            for body, op in ((struct.pack("<IQI", 6005, 77, 1), 6006), (struct.pack("<II", 6009, 99999), 6010),
                             (struct.pack("<IQIQI", 6011, 2147483647, 1, 5, 1), 6012)):
                self.assertEqual(game.request(5999, body), (6000, struct.pack("<II", op, errors.NOT_FOUND)))
            # Last, as the recovery goes on every period: a purchase restarts the strength timer.
            self.assertEqual(ask(struct.pack("<I", 4004)),
                             (900, struct.pack("<IIIIIII", 4005, errors.OK, 120, 120, 1, 30, 5)))
            # The timer's seconds: the period, rounded up.
            self.assertEqual(game.receive(), (10002, struct.pack("<II", 10005, 1) + cooling(1)))
            # One point back after the period: the property push, then a fresh timer.
            self.assertEqual(game.receive(), (900, struct.pack("<III", 911, 19, 121)))
            self.assertEqual(game.receive(), (10002, struct.pack("<II", 10005, 1) + cooling(1)))

            game.close()


if __name__ == "__main__":
    unittest.main()
