"""The game servers' links. One link's flood costs only that link: a character writes 3 MB of frames in one write and then
random frames for ten seconds, reading what comes back, while another character plays on; the calm
link's heartbeats are answered within 200 ms at the median and 1 s at the worst, a new login goes
through, and the calm character's store is what it was (on 127.0.0.1 only, bounded in time). A
stop ends open links, idle, mid-frame or with replies unread, without a traceback."""
import json
import subprocess
import sys
import tempfile
import os
import random
import socket
import sqlite3
import statistics
import struct
import threading
import time
import unittest

from heroserver import codec
from heroserver.server import HEARTBEAT
from tests.support import RunningServers
from tests.test_progression import new_player
from tests.test_road import enter

FLOOD_BYTES = 3 << 20
FLOOD_SECONDS = 10.0
# Requests the game server answers, with their operation words; the random frames mix them with
# types nothing answers and with random bodies.
ANSWERED = [(HEARTBEAT, b""), (899, struct.pack("<I", 4002)), (899, struct.pack("<I", 4014) + struct.pack("<I", 1)),
            (8000, struct.pack("<I", 8005)), (1006, bytes(20)), (7000, struct.pack("<IQ", 7013, 99))]


def flood_block():
    """The 3 MB of one write: the answered requests over and over, as whole frames."""
    cycle = b"".join(codec.encode(t, b) for t, b in ANSWERED)
    return cycle * (FLOOD_BYTES // len(cycle) + 1)


def random_frame(rng):
    if rng.random() < 0.5:
        msg_type, body = rng.choice(ANSWERED)
        body = body[:4] + rng.randbytes(rng.randrange(0, 60))
    else:
        msg_type, body = rng.randrange(1, 0x10000), rng.randbytes(rng.randrange(0, 200))
    return codec.encode(msg_type, body)


def stored(path, character_id):
    db = sqlite3.connect(path)
    try:
        return sorted(db.execute("SELECT kind, data FROM character_state WHERE character_id = ?", (character_id,)))
    finally:
        db.close()


class FloodTest(unittest.TestCase):
    def test_a_flood_costs_only_its_sender(self):
        with RunningServers() as servers:
            _ctx, calm_owner, calm = new_player(servers, "calm_a", "Calm")
            calm_id = calm_owner.character_id
            _ctx, _loud_owner, loud = new_player(servers, "loud_a", "Loud")
            store_path = os.path.join(servers.config.data_dir, "players.sqlite")
            before = stored(store_path, calm_id)
            self.assertTrue(before)

            stop = threading.Event()

            def drain():
                loud.sock.settimeout(0.5)
                while not stop.is_set():
                    try:
                        if not loud.sock.recv(1 << 16):
                            return
                    except socket.timeout:
                        continue
                    except OSError:
                        return

            def flood():
                rng = random.Random(103)
                loud.sock.settimeout(2.0)
                try:
                    loud.sock.sendall(flood_block())
                    while not stop.is_set():
                        loud.sock.sendall(b"".join(random_frame(rng) for _ in range(64)))
                except OSError:
                    pass  # the server may close the flooding link: that is its own cost

            threads = [threading.Thread(target=drain, daemon=True), threading.Thread(target=flood, daemon=True)]
            for thread in threads:
                thread.start()
            waits = []
            fresh = None
            started = time.monotonic()
            try:
                while time.monotonic() - started < FLOOD_SECONDS:
                    sent = time.monotonic()
                    calm.send(HEARTBEAT)
                    while calm.receive()[0] != HEARTBEAT:
                        pass  # the map's pushes of the other character
                    waits.append(time.monotonic() - sent)
                    if fresh is None and time.monotonic() - started > FLOOD_SECONDS / 2:
                        login = time.monotonic()
                        _, _, other = enter(servers, "fresh_a", "pw", "Fresh", register=True, keep_game=True)
                        fresh = time.monotonic() - login
                        other.close()
                    time.sleep(0.05)
            finally:
                stop.set()
                for thread in threads:
                    thread.join(5)
                loud.close()
            print("frames %d; heartbeats %d, median %.3f s, worst %.3f s; a login in %.2f s" % (servers.servers.handled,
                  len(waits), statistics.median(waits), max(waits), fresh))
            self.assertGreater(len(waits), 20)
            self.assertLess(statistics.median(waits), 0.2, sorted(waits)[-5:])
            self.assertLess(max(waits), 1.0, sorted(waits)[-5:])
            self.assertLess(fresh, 3.0)
            # The calm character still plays, and its store is untouched by the other's frames.
            calm.send(HEARTBEAT)
            while calm.receive()[0] != HEARTBEAT:
                pass
            self.assertEqual(stored(store_path, calm_id), before)
            calm.close()


SERVER_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


class StopTest(unittest.TestCase):
    def open_links(self, ports):
        """An idle link on each server, one mid-frame, and a logged-in character's with replies unread."""
        links = [socket.create_connection(("127.0.0.1", ports[role])) for role in ("centre", "login", "character")]
        links[0].sendall(codec.encode(100)[:5])
        return links

    def test_a_stop_ends_open_links_quietly(self):
        with self.assertNoLogs(level="ERROR"):
            with RunningServers() as servers:
                _, _, game = enter(servers, "stop_a", "pw", "Sto", register=True, keep_game=True)
                game.send(313)
                for _ in range(200):
                    game.send(HEARTBEAT)
                links = self.open_links({r: servers.port(r) for r in ("centre", "login", "character")})
                time.sleep(0.2)
            for link in links + [game.sock]:
                link.close()

    def test_the_server_process_stops_quietly(self):
        with tempfile.TemporaryDirectory() as data_dir:
            server = subprocess.Popen([sys.executable, "-B", "-m", "heroserver", "--data-dir", data_dir] +
                                      [a for role in ("centre", "login", "character", "game", "http")
                                       for a in ("--%s-port" % role, "0")],
                                      cwd=SERVER_DIR, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                ready = server.stdout.readline().decode()
                self.assertTrue(ready.startswith("ready "), ready)
                ports = json.loads(ready.split(" ", 1)[1])
                links = self.open_links(ports)
                game = socket.create_connection(("127.0.0.1", ports["game"]))
                game.sendall(codec.encode(HEARTBEAT) * 1000)
                time.sleep(0.3)
                server.terminate()
                _out, err = server.communicate(timeout=15)
            finally:
                if server.poll() is None:
                    server.kill()
                    server.wait(5)
            for link in links + [game]:
                link.close()
            self.assertEqual(server.returncode, 0, err.decode())
            self.assertNotIn(b"Traceback", err, err.decode())
            self.assertNotIn(b"CancelledError", err)


if __name__ == "__main__":
    unittest.main()
