"""Random frames (bad lengths, unknown types, truncated bodies) never stop the server: a well-behaved
client beside them is still answered."""
import random
import struct
import unittest

from heroserver import codec, errors, player
from tests.game_case import GameCase
from tests.support import Client, RunningServers, login_body, register_body

# The game requests of a logged-in player by message type, with their operation codes.
GAME_REQUESTS = {
    7000: (7005, 7011, 7013, 7015, 7017, 7019, 7023),
    12001: (12007, 12009, 12011),
    13001: (13005, 13007, 13009),
    8000: (8006, 8010, 8012, 8015, 8017, 8019, 8021, 8029),
    14001: tuple(range(14003, 14025)),
    899: (4002, 4004, 4006, 4008, 4012, 4014, 4016, 4021, 4023, 4025, 17003, 17005, 17007),
    5999: (6005, 6009, 6011),
    4100: (4102, 4104),
    11001: (11003, 11005, 11007),
    9001: tuple(range(9105, 9145, 2)),
    9101: (9103, 9105),
    19001: (19005, 19007, 19009, 19011),
    2400: tuple(range(2400, 2420)),
}
# Requests whose reply carries no result code after its own (the mail's, the hint state, the
# ranking lists).
WITHOUT_RESULT = {2400, 4016, 4023, 4025}


class HostileFramesTest(unittest.TestCase):
    def test_random_frames_beside_a_good_client(self):
        rng = random.Random(7)
        with RunningServers() as servers:
            good = Client(servers.port("login"))
            good.request(200, register_body("steady", "pw"))
            roles = ["centre", "login", "character", "game"]
            known = [100, 200, 202, 207, 300, 302, 304, 307, 309, 311, 313, 400]
            sent = 0
            while sent < 10000:
                bad = Client(servers.port(rng.choice(roles)), timeout=2.0)
                chunk = bytearray()
                for _ in range(200):
                    kind = rng.random()
                    msg_type = rng.choice(known) if kind < 0.6 else rng.randrange(1, 65536)
                    body = bytes(rng.randrange(256) for _ in range(rng.randrange(0, 300)))
                    if kind < 0.1:
                        # A length that lies about the body: shorter than the header ends the link.
                        chunk += struct.pack("<HHHH", 1, rng.randrange(0, 8), msg_type, 0) + body
                        sent += 1
                        break
                    chunk += codec.encode(msg_type, body)
                    sent += 1
                if rng.random() < 0.3:
                    chunk = chunk[: rng.randrange(len(chunk) + 1)]  # truncated mid-frame
                try:
                    bad.sock.sendall(bytes(chunk))
                except OSError:
                    pass
                bad.close()
                self.assertEqual(202, good.request(202)[0])
            t, reply = good.request(300, login_body("steady", "pw"))
            self.assertEqual((301, 10000), (t, codec.Reader(reply).u32(0)))
            self.assertGreaterEqual(servers.servers.handled, 1000)


class HostileGameRequestsTest(GameCase):
    ACCOUNT, NAME = "hostile_a", "Hos"

    def test_random_bodies_of_every_request_are_answered_or_dropped_without_a_fault(self):
        """Each request with its operation code and random words behind it (small numbers, huge
        ones, ids of the player's own heroes) ends in a reply or nothing, never in a handler fault;
        the heartbeat behind it is still answered."""
        rng = random.Random(86)
        words = [0, 1, 2, 3, 5, 10, 0xFFFFFFFF, 0x7FFFFFFF, 10001, 20111, 4301, 105, 1 << 31]
        heroes = [(1 << 32) + 1, (1 << 32) + 2]
        f = player.figures(self.ctx, self.owner)
        player.set_figures(self.ctx, self.owner, dict(f, gold=100000, silver=100000, strength=500))
        results = set()
        with self.assertNoLogs("heroserver", "ERROR"):
            for _ in range(1500):
                msg_type = rng.choice(sorted(GAME_REQUESTS))
                op = rng.choice(GAME_REQUESTS[msg_type])
                body = struct.pack("<I", op)
                for _ in range(rng.randrange(0, 16)):
                    pick = rng.random()
                    if pick < 0.2:
                        body += struct.pack("<Q", rng.choice(heroes))
                    elif pick < 0.7:
                        body += struct.pack("<I", rng.choice(words))
                    else:
                        body += bytes(rng.randrange(256) for _ in range(rng.randrange(1, 9)))
                self.game.send(msg_type, body)
                self.game.send(202)
                for _ in range(400):
                    t, reply = self.game.receive()
                    if t == 202:
                        break
                    if msg_type not in WITHOUT_RESULT and op not in WITHOUT_RESULT and codec.Reader(reply).u32(0) == op + 1:
                        results.add(codec.Reader(reply).u32(4))
        # Every result these replies carried is a code of the server's, with its own text.
        self.assertLessEqual(results, set(errors.refusals().values()) | {errors.OK})
        self.assertGreater(len(results), 10)


if __name__ == "__main__":
    unittest.main()
