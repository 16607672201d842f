"""What a flooding link costs the others, on 127.0.0.1, bounded in time: the log grows by a bounded
amount under a flood of answered, unanswered and random frames and beside a link that never reads; a
60 KB chat line and a chat flood leave a calm reader connected with calm heartbeats, the flooder's
lines bounded by its rate; a reader too slow for many chatty players misses lines, not its link;
wrong passwords on the login server slow the next tries of that name."""
import random
import socket
import struct
import threading
import time
import unittest
from unittest import mock

from heroserver import account as account_module, chat, codec, errors
from heroserver.server import HEARTBEAT
from tests.support import Client, RunningServers, login_body, register_body
from tests.test_chat import joined, request as chat_request
from tests.test_link_bounds import captured_log, heartbeat
from tests.test_links import ANSWERED, flood_block, random_frame
from tests.test_road import enter


class FloodLogTest(unittest.TestCase):
    PHASE_BYTES = 64 << 10

    def test_the_log_grows_boundedly_under_every_flood(self):
        with RunningServers() as servers:
            with captured_log() as capture:
                grown = {}
                rng = random.Random(117)
                for phase in ("answered", "random", "never reads"):
                    _, _, loud = enter(servers, "loud_" + phase.replace(" ", "_"), "pw", "L" + phase[:4], register=True,
                                       keep_game=True)
                    loud.send(313)
                    before = capture.bytes
                    reader = None
                    if phase != "never reads":
                        reader = threading.Thread(target=_drain, args=(loud.sock,), daemon=True)
                        reader.start()
                    loud.sock.settimeout(2.0)
                    try:
                        if phase == "answered":
                            loud.sock.sendall(flood_block())
                            # Unanswered operations of every handler that has some.
                            unanswered = b"".join(codec.encode(t, struct.pack("<I", op)) for t, op in (
                                (899, 4999), (8000, 8999), (9000, 9999), (5999, 6999), (11001, 11999), (12001, 12999),
                                (7000, 7999), (9200, 9299), (20000, 1)))
                            loud.sock.sendall(unanswered * 2000)
                        else:
                            until = time.monotonic() + 3.0
                            while time.monotonic() < until:
                                if phase == "random":
                                    loud.sock.sendall(b"".join(random_frame(rng) for _ in range(64)))
                                else:
                                    loud.sock.sendall(b"".join(codec.encode(t, b) for t, b in ANSWERED) * 64)
                    except OSError:
                        pass  # the server may close the flooding link
                    time.sleep(0.5)
                    loud.close()
                    if reader:
                        reader.join(5)
                    time.sleep(0.3)
                    grown[phase] = capture.bytes - before
            print("log bytes per phase: %s" % grown)
            for phase, size in grown.items():
                self.assertLess(size, self.PHASE_BYTES, (phase, capture.lines[-5:]))


def _drain(sock):
    sock.settimeout(0.5)
    while True:
        try:
            if not sock.recv(1 << 16):
                return
        except socket.timeout:
            continue
        except OSError:
            return


class ChatFloodTest(unittest.TestCase):
    def test_a_long_line_and_a_flood_leave_a_calm_reader_calm(self):
        with RunningServers() as servers:
            calm_id, calm = joined(servers, "calm_c", "Cal")
            loud_id, loud = joined(servers, "loud_c", "Lou")
            # A line of 60 KB: nobody gets it, the sender neither.
            loud.send(1100, chat_request(loud_id, 0, 1, b"x" * 60000))
            waits, lines = [], 0
            stop = threading.Event()

            def flood():
                body = codec.encode(1100, chat_request(loud_id, 0, 1, b"y" * 400))
                try:
                    while not stop.is_set():
                        loud.sock.sendall(body * 32)
                except OSError:
                    pass
            reader = threading.Thread(target=_drain, args=(loud.sock,), daemon=True)
            flooder = threading.Thread(target=flood, daemon=True)
            reader.start()
            flooder.start()
            started = time.monotonic()
            try:
                while time.monotonic() - started < 4.0:
                    sent = time.monotonic()
                    calm.send(HEARTBEAT)
                    while True:
                        frame_type, body = calm.receive()
                        if frame_type == chat.CHAT_MESSAGE:
                            lines += 1
                            self.assertLessEqual(len(body), 600)
                        if frame_type == HEARTBEAT:
                            break
                    waits.append(time.monotonic() - sent)
                    time.sleep(0.1)
            finally:
                stop.set()
                flooder.join(5)
            # The flooder's rate: a burst of five, then one a second.
            self.assertGreater(lines, 0)
            self.assertLessEqual(lines, chat.LINE_BURST + 6)
            # A heartbeat behind the flood's megabytes would wait seconds; a busy machine's scheduling
            # costs a calm one tenths at most.
            self.assertLess(sorted(waits)[len(waits) // 2], 0.5, waits)
            self.assertLess(max(waits), 3.0, waits)
            self.assertTrue(heartbeat(calm))
            calm.close()
            loud.close()

    def test_a_reader_too_slow_for_the_relay_misses_lines_not_its_link(self):
        # Many chatty players at once, as the rate lets each of them through: here one with the rate
        # lifted, 7 MB of lines while the reader reads nothing (the kernel holds some 4 MB of them).
        lines = 12000
        # The reader is silent on purpose for as long as a loaded machine takes for the lines: no
        # silence bound may close it meanwhile.
        with mock.patch.object(chat, "LINE_BURST", lines + 10), RunningServers(silent_seconds=600) as servers:
            slow_id, slow = joined(servers, "slow_c", "Slo")
            loud_id, loud = joined(servers, "chatty_c", "Cha")
            for link in (slow, loud):
                heartbeat(link)
            slow.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            reader = threading.Thread(target=_drain, args=(loud.sock,), daemon=True)
            reader.start()
            frame = codec.encode(1100, chat_request(loud_id, 0, 1, b"z" * 480))
            # A loaded machine's server takes its time reading them: the sender waits for it.
            loud.sock.settimeout(120)
            before = servers.servers.handled
            for _ in range(lines // 100):
                loud.sock.sendall(frame * 100)
            # Every line taken in, however slowly the server reads them.
            until = time.monotonic() + 120
            while servers.servers.handled - before < lines and time.monotonic() < until:
                time.sleep(0.1)
            self.assertGreaterEqual(servers.servers.handled - before, lines)
            dropped = sum(link.dropped for session, link in list(servers.servers._live.values())
                          if session.character_id == slow_id)
            # Now it reads, at its best pace.
            slow.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 20)
            slow.sock.settimeout(30)
            slow.send(HEARTBEAT)
            got = 0
            while True:
                frame_type, _ = slow.receive()
                if frame_type == HEARTBEAT:
                    break
                got += frame_type == chat.CHAT_MESSAGE
            print("%d lines: %d reached the slow reader, %d dropped for it" % (lines, got, dropped))
            self.assertGreater(dropped, 0)
            self.assertEqual(got + dropped, lines)
            self.assertTrue(heartbeat(slow))
            slow.close()
            loud.close()


class LoginGuessTest(unittest.TestCase):
    def test_wrong_passwords_on_the_login_server_slow_the_next_tries(self):
        with RunningServers() as servers:
            login = Client(servers.port("login"))
            for account in ("guess_a", "other_a"):
                self.assertEqual(codec.Reader(login.request(200, register_body(account, "right"))[1]).u32(0), errors.OK)

            def result(account, password):
                return codec.Reader(login.request(300, login_body(account, password))[1]).u32(0)
            codes = [result("guess_a", "wrong%d" % i) for i in range(60)]
            self.assertEqual(codes.count(errors.WRONG_PASSWORD), account_module.FREE_PER_NAME, codes)
            self.assertEqual(codes.count(errors.TOO_MANY_TRIES), 60 - account_module.FREE_PER_NAME)
            # The right password waits as well; another account does not.
            self.assertEqual(result("guess_a", "right"), errors.TOO_MANY_TRIES)
            self.assertEqual(result("other_a", "right"), errors.OK)
            time.sleep(1.2)
            self.assertEqual(result("guess_a", "right"), errors.OK)
            login.close()


if __name__ == "__main__":
    unittest.main()
