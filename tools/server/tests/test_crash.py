"""A request's changes to the player store are whole or absent, whatever moment the server dies: for a
mail's attachments taken, a store offer bought and a day's sign-in award claimed, the server process is
killed (SIGKILL) just after each of the request's changes, at its commit and just after it, and started
again on the store it left. The characters' stored state is then what it was before the request or what
one whole request makes of it, and the request made once more after the restart leaves exactly the
state of one request: nothing is given twice, nothing is paid for without being given."""
import json
import os
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import types
import unittest

from heroserver import codec, errors, mail, player
from heroserver.server import Config
from heroserver.store import Store
from tests.test_road import enter

SERVER_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# Every process of a test plays at noon of the same day, so its sign-in day and mail times agree.
CLOCK = (int(time.time()) // 86400) * 86400 + 43200
PASSWORD = "pw"


class Server:
    """The server program on free ports and its own store folder, optionally set to die."""

    def __init__(self, data_dir, crash=None):
        env = dict(os.environ)
        env.pop("HEROSERVER_CRASH", None)
        if crash:
            env["HEROSERVER_CRASH"] = "%d:%d:%d" % crash
        self.process = subprocess.Popen(
            [sys.executable, "-B", "-m", "tests.crashing_server", "--data-dir", data_dir, "--clock-start", str(CLOCK),
             "--log-level", "WARNING"] + [a for role in ("centre", "login", "character", "game", "http")
                                          for a in ("--%s-port" % role, "0")],
            cwd=SERVER_DIR, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        ready = self.process.stdout.readline().decode()
        if not ready.startswith("ready "):
            self.process.kill()
            raise AssertionError("no ready line: %r %r" % (ready, self.process.communicate(timeout=10)[1]))
        self.ports = json.loads(ready.split(" ", 1)[1])

    def port(self, role):
        return self.ports[role]

    def stop(self):
        """Its standard error; it is stopped (or has died) when this returns."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        _out, err = self.process.communicate(timeout=20)
        return err.decode()


def snapshot(data_dir):
    db = sqlite3.connect(os.path.join(data_dir, "players.sqlite"))
    try:
        return sorted(db.execute("SELECT character_id, kind, data FROM character_state"))
    finally:
        db.close()


def changed(rows, before):
    """The kinds of state in rows that differ from before."""
    rows, before = {(c, k): d for c, k, d in rows}, {(c, k): d for c, k, d in before}
    return sorted(k for k in set(rows) | set(before) if rows.get(k) != before.get(k))


def request(game, msg_type, body):
    """The reply, or None when the link ended first."""
    try:
        game.send(msg_type, body)
        return game.receive()
    except (ConnectionError, OSError):
        return None


class CrashTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.base = os.path.join(self.tmp.name, "base")
        server = Server(self.base)
        try:
            self.character_id, _, game = enter(server, "crash_a", PASSWORD, "Cra", register=True, keep_game=True)
            game.send(313)
            game.send(202)
            while game.receive()[0] != 202:
                pass
            game.close()
        finally:
            server.stop()
        self.store = Store(os.path.join(self.base, "players.sqlite"))
        self.ctx = types.SimpleNamespace(store=self.store, config=Config())
        self.owner = types.SimpleNamespace(character_id=self.character_id)

    def tearDown(self):
        self.tmp.cleanup()

    def prepared(self):
        """The base store is ready: its state before the request."""
        self.store.close()
        return snapshot(self.base)

    def copy(self, name):
        folder = os.path.join(self.tmp.name, name)
        shutil.copytree(self.base, folder)
        return folder

    def play(self, data_dir, msg_type, body, crash=None):
        """Logs the character in and makes the request: (its reply or None, the server's stderr)."""
        server = Server(data_dir, crash)
        try:
            _, _, game = enter(server, "crash_a", PASSWORD, keep_game=True)
            reply = request(game, msg_type, body)
            game.close()
        finally:
            err = server.stop()
        return reply, err

    def check_every_crash(self, msg_type, body, answered):
        before = self.prepared()
        reply, err = self.play(self.copy("whole"), msg_type, body, (msg_type, struct.unpack_from("<I", body)[0], 0))
        answered(reply)
        after = snapshot(os.path.join(self.tmp.name, "whole"))
        self.assertNotEqual(before, after)
        changes = int(err.rsplit("changes ", 1)[1].split()[0])
        self.assertGreater(changes, 1, err)
        for at in range(1, changes + 3):
            with self.subTest(at=at):
                folder = self.copy("crash%d" % at)
                reply, _err = self.play(folder, msg_type, body, (msg_type, struct.unpack_from("<I", body)[0], at))
                self.assertIsNone(reply)
                left = snapshot(folder)
                self.assertIn(left, (before, after), "half a request kept: %s changed, where a whole request changes "
                              "%s" % (changed(left, before), changed(after, before)))
                # Once more on the restarted server: one request's worth in all, whichever was kept.
                self.play(folder, msg_type, body)
                self.assertEqual(snapshot(folder), after)

    def test_a_mails_attachments_are_given_once(self):
        goods = [(4001, 2), (4101, 5), (4002, 15)]
        mail_id, _ = mail.keep(self.ctx, self.character_id, "Gift", "", goods, now=CLOCK)

        def answered(reply):
            self.assertEqual(reply[0], mail.MAIL_MESSAGE)
            self.assertEqual(codec.Reader(reply[1]).u32(4), errors.OK)
        self.check_every_crash(2400, struct.pack("<IQ", 2404, mail_id), answered)

    def test_a_store_offer_is_paid_and_given_together(self):
        f = player.figures(self.ctx, self.owner)
        f["switches"] = int(f.get("switches", 0)) | sum(1 << (func - 1) for func, _level in player.function_levels())
        player.set_figures(self.ctx, self.owner, f)

        def answered(reply):
            self.assertEqual(codec.Reader(reply[1]).u32(4), errors.OK)
        self.check_every_crash(11001, struct.pack("<III", 11005, 1, 0), answered)

    def test_a_sign_in_award_is_claimed_once(self):
        def answered(reply):
            self.assertEqual(codec.Reader(reply[1]).u32(4), errors.OK)
        self.check_every_crash(9101, struct.pack("<II", 9105, 1), answered)


if __name__ == "__main__":
    unittest.main()
