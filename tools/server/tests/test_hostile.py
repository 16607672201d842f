"""Random frames (bad lengths, unknown types, truncated bodies) never stop the server: a well-behaved
client beside them is still answered."""
import random
import struct
import unittest

from heroserver import codec
from tests.support import Client, RunningServers, login_body, register_body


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


if __name__ == "__main__":
    unittest.main()
