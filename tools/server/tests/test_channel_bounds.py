"""What the channel's HTTP servers give a guesser or an idle link, on loopback addresses, bounded in
time: a calm passport login beside twelve links guessing passwords stays within twice its calm time;
wrong passwords for one name, or from one address, slow the next tries, which are refused unchecked
(the right password among them too) until their wait has passed, while other names and addresses go
on; 1,000 idle links and a slow sender hold no thread of their own, a calm request beside them is
answered, and they are closed once their time for a whole request has passed."""
import http.client
import json
import random
import socket
import statistics
import tempfile
import threading
import time
import unittest

from heroserver import httpserver, user
from heroserver.update import UpdateService
from tests.support import channel_body, channel_servers

GUESSERS = 12


class ChannelCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.settings_path, self.settings, self.running = channel_servers(self.tmp.name)
        self.running.service = UpdateService(self.running.config)
        self.running.__enter__()
        self.port = self.running.config.http_port

    def tearDown(self):
        self.running.__exit__(None, None, None)
        self.tmp.cleanup()

    def body(self, fields):
        return channel_body(self.settings, fields)

    def call(self, action, source="127.0.0.1", **fields):
        fields.setdefault("udid", "device-1")
        link = http.client.HTTPConnection("127.0.0.1", self.port, timeout=20, source_address=(source, 0))
        try:
            link.request("POST", "/user/index.php?r=user/" + action, body=self.body(fields))
            return json.loads(link.getresponse().read())
        finally:
            link.close()

    def register(self, name, password):
        self.assertEqual(1, self.call("register", user_name=name, user_password=password, is_upgrade="0",
                                      invite_code="")["code"])

    def login(self, name, password, source="127.0.0.1"):
        """A passport login as the SDK makes it (the sub-account list, then its login): the codes."""
        listed = self.call("GetSubUserList", source, user_name=name, user_password=password)
        if listed["code"] != 1:
            return listed["code"], None
        guid = listed["data"]["sub_guid_list"][0]["sub_guid"]
        return 1, self.call("SubUserlogin", source, user_guid=guid, token=listed["data"]["token"])["code"]


class GuessingTest(ChannelCase):
    def timed_login(self):
        started = time.monotonic()
        self.assertEqual((1, 1), self.login("calm", "calm-pw"))
        return time.monotonic() - started

    def test_a_calm_login_beside_guessing_links(self):
        self.register("calm", "calm-pw")
        calm = min(self.timed_login() for _ in range(3))
        stop = threading.Event()
        guessed = []

        def guess(n):
            tries = 0
            while not stop.is_set():
                # Every try a name of its own: only the address's count can slow them.
                self.call("GetSubUserList", "127.0.0.%d" % (30 + n % 3), user_name="u%d_%d" % (n, tries),
                          user_password="guess%d" % tries)
                tries += 1
            guessed.append(tries)
        threads = [threading.Thread(target=guess, args=(n,), daemon=True) for n in range(GUESSERS)]
        for thread in threads:
            thread.start()
        try:
            time.sleep(0.3)
            beside = [self.timed_login() for _ in range(5)]
        finally:
            stop.set()
            for thread in threads:
                thread.join(20)
        print("a login %.3f s calm, %.3f s (median %.3f) beside %d guessers, %d guesses" % (
              calm, min(beside), statistics.median(beside), GUESSERS, sum(guessed)))
        # Twice its calm time, and the tenths a loaded machine's scheduling adds to any request: the
        # guessers and the server share this process's interpreter.
        self.assertLess(min(beside), 2 * calm + 0.3, beside)

    def test_guessing_one_name_is_slowed_and_others_go_on(self):
        self.register("alice", "right-pw")
        self.register("bob", "bob-pw")
        codes = [self.call("GetSubUserList", "127.0.0.40", user_name="alice", user_password="wrong%d" % i)["code"]
                 for i in range(60)]
        checked = codes.count(user.WRONG_PASSWORD["code"])
        self.assertEqual(checked, user.UserService.FREE_PER_NAME, codes)
        self.assertEqual(codes.count(user.TOO_SOON["code"]), 60 - checked)
        # The right password waits its turn too, from any address: it was guessed at.
        self.assertEqual(user.TOO_SOON["code"], self.login("alice", "right-pw")[0])
        # Another name, from the guessing address, is not held back.
        self.assertEqual((1, 1), self.login("bob", "bob-pw", "127.0.0.40"))
        time.sleep(1.2)
        self.assertEqual((1, 1), self.login("alice", "right-pw"))
        # The owner's login forgets what was guessed: the next wrong try is checked again.
        self.assertEqual(user.WRONG_PASSWORD["code"],
                         self.call("GetSubUserList", user_name="alice", user_password="typo")["code"])

    def test_guessing_from_one_address_is_slowed(self):
        self.register("carol", "carol-pw")
        codes = [self.call("GetSubUserList", "127.0.0.41", user_name="name%d" % i, user_password="x")["code"]
                 for i in range(30)]
        self.assertEqual(codes.count(user.WRONG_PASSWORD["code"]), user.UserService.FREE_PER_ADDRESS, codes)
        self.assertEqual(user.TOO_SOON["code"], self.login("carol", "carol-pw", "127.0.0.41")[0])
        self.assertEqual((1, 1), self.login("carol", "carol-pw", "127.0.0.42"))


class HostileHttpTest(ChannelCase):
    def test_random_and_broken_requests_beside_a_calm_one(self):
        rng = random.Random(311)
        good = b"POST /user/index.php?r=user/fastlogin HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\nabcd"
        pieces = [b"\r\n\r\n", b"Content-Length: 99999999999\r\n", b"content-length:5\r\n", b"GET / HTTP/1.1\r\n",
                  b"Content-Length: -1\r\n", b"\0", b"\xff\xfe", b" ", b"Transfer-Encoding: chunked\r\n"]
        with self.assertNoLogs("heroserver", level="ERROR"):
            self.send_hostile(rng, good, pieces)
        self.assertEqual(1, self.call("fastlogin")["code"])

    def send_hostile(self, rng, good, pieces):
        for _ in range(150):
            if rng.random() < 0.3:
                data = good[:rng.randrange(len(good))] + rng.randbytes(rng.randrange(40))
            else:
                data = b"".join(rng.choice(pieces + [rng.randbytes(rng.randrange(1, 30))])
                                for _ in range(rng.randrange(1, 12)))
            link = socket.create_connection(("127.0.0.1", self.port), timeout=5)
            try:
                try:
                    while data:
                        cut = rng.randrange(1, len(data) + 1)
                        link.sendall(data[:cut])
                        data = data[cut:]
                    link.shutdown(socket.SHUT_WR)
                    link.settimeout(0.5)
                    while link.recv(4096):
                        pass
                except OSError:
                    pass  # answered, refused or closed: the server's choice
            finally:
                link.close()


class IdleHttpLinksTest(ChannelCase):
    IDLE = 1000

    def test_idle_links_hold_no_thread_and_are_closed(self):
        threads_before = threading.active_count()
        idle = [socket.create_connection(("127.0.0.1", self.port), source_address=("127.0.0.50", 0))
                for _ in range(self.IDLE)]
        slow = socket.create_connection(("127.0.0.1", self.port))
        started = time.monotonic()
        try:
            request = b"POST /user/index.php?r=user/fastlogin HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n"
            slow.sendall(request[:5])
            time.sleep(0.3)
            self.assertLessEqual(threading.active_count(), threads_before + httpserver.WORKERS)
            # A calm request beside them is answered at once.
            asked = time.monotonic()
            self.assertEqual(1, self.call("fastlogin")["code"])
            self.assertLess(time.monotonic() - asked, 1.0)
            # The slow sender keeps sending a byte now and then; its time still runs out.
            for byte in request[5:40]:
                try:
                    slow.sendall(bytes([byte]))
                except OSError:
                    break
                time.sleep(0.35)
                if time.monotonic() - started > httpserver.REQUEST_SECONDS + 1:
                    break
            deadline = started + httpserver.REQUEST_SECONDS + 2.0
            for link in idle + [slow]:
                link.settimeout(max(0.01, deadline - time.monotonic()))
                try:
                    self.assertEqual(link.recv(16), b"")
                except ConnectionResetError:
                    pass
            self.assertLessEqual(threading.active_count(), threads_before + httpserver.WORKERS)
        finally:
            for link in idle + [slow]:
                link.close()


if __name__ == "__main__":
    unittest.main()
