"""What the game servers' idle links may cost, on loopback addresses only, each case bounded in time:
5,000 idle links from twenty addresses are all closed within the greeting bound while a fresh login
takes no more than twice its calm time; a logged-in link that falls silent is closed, a heartbeating
one is not; an address past its cap has its further links refused, logged once and counted; a server
out of descriptors logs its refused accepts once, without a traceback each, and then takes a login."""
import json
import logging
import os
import resource
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from heroserver import codec
from heroserver.server import HEARTBEAT
from tests.support import Client, RunningServers
from tests.test_road import enter

SERVER_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
IDLE_LINKS = 5000
IDLE_ADDRESSES = 20


def _more_descriptors(needed):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < needed <= hard or (hard == resource.RLIM_INFINITY and soft < needed):
        resource.setrlimit(resource.RLIMIT_NOFILE, (needed, hard))
    return resource.getrlimit(resource.RLIMIT_NOFILE)[0] >= needed


def connect_from(address, port):
    link = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    link.bind((address, 0))
    link.connect(("127.0.0.1", port))
    return link


def ended(link, seconds):
    """Whether the server closed the link within seconds."""
    link.settimeout(seconds)
    try:
        while link.recv(4096):
            pass
        return True
    except socket.timeout:
        return False
    except OSError:
        return True


def timed_login(servers, account):
    started = time.monotonic()
    enter(servers, account, "pw", "N" + account[-5:], register=True)
    return time.monotonic() - started


class captured_log:
    """The server's log lines (INFO and up) while inside, into a LogBytes and nowhere else."""

    def __enter__(self):
        self.logger = logging.getLogger("heroserver")
        self.saved = self.logger.level, self.logger.propagate
        self.logger.setLevel(logging.INFO)
        self.logger.propagate = False
        self.handler = LogBytes()
        self.logger.addHandler(self.handler)
        return self.handler

    def __exit__(self, *exc):
        self.logger.removeHandler(self.handler)
        self.logger.setLevel(self.saved[0])
        self.logger.propagate = self.saved[1]


class LogBytes(logging.Handler):
    """The bytes the server's lines would write to its log."""

    def __init__(self):
        super().__init__(logging.DEBUG)
        self.bytes = 0
        self.lines = []
        self.setFormatter(logging.Formatter("%(asctime)s %(name)s %(levelname)s %(message)s"))

    def emit(self, record):
        text = self.format(record)
        self.bytes += len(text) + 1
        self.lines.append(text)


class IdleLinksTest(unittest.TestCase):
    def test_idle_links_are_closed_and_a_login_stays_calm(self):
        if not _more_descriptors(2 * IDLE_LINKS + 512):
            self.skipTest("fewer descriptors than %d idle links need" % IDLE_LINKS)
        with RunningServers() as servers:
            calm = min(timed_login(servers, "calm_%d" % i) for i in range(3))
            port = servers.port("login")
            links = []
            started = time.monotonic()
            for i in range(IDLE_LINKS):
                links.append(connect_from("127.0.0.%d" % (10 + i % IDLE_ADDRESSES), port))
            opened = time.monotonic() - started
            try:
                loaded = min(timed_login(servers, "busy_%d" % i) for i in range(3))
                # The sweep's period and a loaded machine's late timers.
                bound = servers.config.greet_seconds + 5.0 + opened
                deadline = started + bound
                still = [link for link in links if not ended(link, max(0.0, deadline - time.monotonic()))]
                print("%d links opened in %.2f s; a login %.3f s calm, %.3f s beside them; %d open after %.1f s" % (
                      IDLE_LINKS, opened, calm, loaded, len(still), bound))
                self.assertEqual(still, [])
                self.assertLess(loaded, 2 * calm + 0.05)
                self.assertEqual(sum(servers.servers.closed_idle.values()), IDLE_LINKS)
                self.assertEqual(sum(servers.servers.refused.values()), 0)
            finally:
                for link in links:
                    link.close()

    def test_a_silent_link_is_closed_and_a_heartbeating_one_kept(self):
        with RunningServers(silent_seconds=2.0) as servers:
            _, _, silent = enter(servers, "silent_a", "pw", "Sil", register=True, keep_game=True)
            _, _, beating = enter(servers, "beat_a", "pw", "Bea", register=True, keep_game=True)
            beating.sock.settimeout(5)
            for _ in range(8):
                self.assertTrue(heartbeat(beating))
                time.sleep(0.5)
            self.assertTrue(ended(silent.sock, 3.0))
            self.assertTrue(heartbeat(beating))
            beating.close()
            silent.close()

    def test_an_address_past_its_cap_is_refused_once_logged(self):
        with RunningServers(links_per_address=8) as servers:
            with captured_log() as capture:
                port = servers.port("centre")
                held = [connect_from("127.0.0.3", port) for _ in range(8)]
                refused = [connect_from("127.0.0.3", port) for _ in range(40)]
                self.assertTrue(all(ended(link, 2.0) for link in refused))
                # The held ones and another address go on.
                for link in held[:1]:
                    link.sendall(codec.encode(100))
                    self.assertFalse(ended(link, 0.3))
                centre = Client(port)
                self.assertEqual(centre.request(100)[0], 101)
                centre.close()
                time.sleep(2.5)  # the burst ends and its count is logged
                for link in held + refused:
                    link.close()
            self.assertEqual(servers.servers.refused["8 links of one address"], 40)
            lines = [line for line in capture.lines if "refused" in line]
            self.assertEqual(len(lines), 2, lines)
            self.assertIn("40 links refused", lines[1])

    def test_a_server_out_of_descriptors_counts_its_refusals(self):
        limit = 256
        with tempfile.TemporaryDirectory() as data_dir:
            server = subprocess.Popen(
                [sys.executable, "-B", "-m", "heroserver", "--data-dir", data_dir] +
                [a for role in ("centre", "login", "character", "game", "http") for a in ("--%s-port" % role, "0")],
                cwd=SERVER_DIR, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit)))
            links = []
            # Its log read as it comes, so the test waits for the burst's count however late a loaded
            # machine's sweep logs it.
            err_lines = []
            err_reader = threading.Thread(target=lambda: err_lines.extend(
                line.decode(errors="replace") for line in server.stderr), daemon=True)
            err_reader.start()
            try:
                ready = server.stdout.readline().decode()
                self.assertTrue(ready.startswith("ready "), ready)
                ports = json.loads(ready.split(" ", 1)[1])
                for i in range(2 * limit):
                    links.append(connect_from("127.0.0.%d" % (20 + i % 4), ports["centre"]))
                time.sleep(3.0)
                for link in links:
                    link.close()
                links = []
                # Descriptors free again: a link is taken and answered.
                until = time.monotonic() + 60
                while time.monotonic() < until:
                    try:
                        centre = Client(ports["centre"], timeout=10)
                        self.assertEqual(centre.request(100)[0], 101)
                        centre.close()
                        break
                    except (ConnectionError, OSError):
                        time.sleep(0.5)
                else:
                    self.fail("no link taken after the burst")
                until = time.monotonic() + 60
                while not any("in that burst" in line for line in list(err_lines)) and time.monotonic() < until:
                    time.sleep(0.2)
            finally:
                for link in links:
                    link.close()
                server.terminate()
                server.wait(timeout=15)
                err_reader.join(15)
            text = "".join(err_lines)
            self.assertNotIn("Traceback", text)
            self.assertNotIn("out of system resource", text)
            refused = [line for line in text.splitlines() if "refused" in line]
            self.assertTrue(2 <= len(refused) <= 6, refused)
            self.assertTrue(any("links in all" in line or "out of descriptors" in line for line in refused), refused)


def heartbeat(client):
    client.send(HEARTBEAT)
    while True:
        frame_type, _ = client.receive()
        if frame_type == HEARTBEAT:
            return True


if __name__ == "__main__":
    unittest.main()
