"""The connection road end to end, 100 ... 313, on free ports; and the player store across a restart."""
import os
import sqlite3
import struct
import tempfile
import unittest

from heroserver import codec, errors
from tests.support import Client, RunningServers, login_body, parse_address, register_body


def enter(servers, account, password, create_name=None, register=False, keep_game=False, gender=1):
    """Walks the road; returns (character id, created) once the game server has greeted, and the game
    link too when keep_game is set (its replies to 313 still unread)."""
    centre = Client(servers.port("centre"))
    t, body = centre.request(100)
    assert t == 101
    host, login_port = parse_address(body)
    assert (host, login_port) == ("127.0.0.1", servers.port("login"))
    centre.close()

    login = Client(login_port)
    t, body = login.request(302, struct.pack("<II", 10001, 6))
    r = codec.Reader(body)
    assert (t, r.u32(0), r.u32(4)) == (303, 10000, 1)
    record = body[8:8 + 116]
    if register:
        t, body = login.request(200, register_body(account, password))
        assert (t, codec.Reader(body).u32(0)) == (201, errors.OK), body
    t, body = login.request(300, login_body(account, password))
    r = codec.Reader(body)
    assert (t, r.u32(0)) == (301, errors.OK), r.u32(0)
    account_id, key, name = r.u32(208), r.u64(4), r.text(80, 128)
    assert account_id and key and name == account
    req = codec.text(name, 128) + record[64:68] + record[68:72] + struct.pack("<I", account_id)
    t, body = login.request(304, req)
    r = codec.Reader(body)
    ticket = r.u32(0)
    assert t == 305 and ticket
    host, char_port = parse_address(body, 4)
    login.close()

    char = Client(char_port)
    t, body = char.request(307, struct.pack("<II", account_id, ticket))
    r = codec.Reader(body)
    assert t == 308
    created = False
    character_id = r.u64(4)
    if r.s32(0) < 1:
        t, body = char.request(400, codec.text(create_name, 32) + struct.pack("<I", gender))
        r = codec.Reader(body)
        assert (t, r.u32(8)) == (401, errors.OK), r.u32(8)
        character_id, created = r.u64(0), True
    t, body = char.request(309, struct.pack("<Q", character_id))
    assert t == 310
    host, game_port = parse_address(body)
    char.close()

    game = Client(game_port)
    t, _ = game.request(311, struct.pack("<IIQQ", account_id, ticket, key, character_id))
    assert t == 312
    if keep_game:
        return character_id, created, game
    game.send(313)
    game.send(202)
    # The game data comes first (its map entry last), then the heartbeat's answer.
    while game.receive()[0] != 202:
        pass
    game.close()
    return character_id, created


class RoadTest(unittest.TestCase):
    def test_road_and_a_second_start_finds_the_character(self):
        with tempfile.TemporaryDirectory() as data:
            with RunningServers(data_dir=data) as servers:
                first, created = enter(servers, "road_1", "secret1", "Aria", register=True)
                self.assertTrue(created)
                self.assertGreater(first, 0xFFFFFFFF)  # both words of the 64-bit id in use
            with RunningServers(data_dir=data) as servers:
                again, created = enter(servers, "road_1", "secret1")
                self.assertFalse(created)
                self.assertEqual(first, again)
            db = sqlite3.connect(os.path.join(data, "players.sqlite"))
            salt, stored = db.execute("SELECT salt, hash FROM account WHERE name = 'road_1'").fetchone()
            db.close()
            self.assertNotIn(b"secret1", bytes(stored) + bytes(salt))

    def test_login_refusals(self):
        with RunningServers() as servers:
            login = Client(servers.port("login"))
            self.assertEqual(errors.OK, codec.Reader(login.request(200, register_body("ab", "pw1"))[1]).u32(0))
            self.assertEqual(errors.ACCOUNT_TAKEN,
                             codec.Reader(login.request(200, register_body("ab", "pw2"))[1]).u32(0))
            cases = [(login_body("ab", "wrong"), errors.WRONG_PASSWORD),
                     (login_body("nobody", "pw1"), errors.WRONG_PASSWORD),
                     (login_body("", "pw1"), errors.BAD_INPUT)]
            for body, code in cases:
                t, reply = login.request(300, body)
                r = codec.Reader(reply)
                self.assertEqual((301, code, 0, 0), (t, r.u32(0), r.u64(4), r.u32(208)))
            # 304 before a login on this link: ticket 0.
            other = Client(servers.port("login"))
            t, reply = other.request(304, codec.text("ab", 128) + struct.pack("<III", 0x10000, 1, 1))
            self.assertEqual((305, 0), (t, codec.Reader(reply).u32(0)))

    def test_sdk_login_needs_an_issued_session(self):
        with RunningServers() as servers:
            servers.servers.store.add_sdk_session("tok-1", "sdk_user")
            login = Client(servers.port("login"))
            body = codec.text("tok-1", 128) + struct.pack("<IIII", 6, 1, 0, 3000) + bytes(16)
            r = codec.Reader(login.request(207, body)[1])
            self.assertEqual((errors.OK, "sdk_user"), (r.u32(0), r.text(80, 128)))
            body = codec.text("forged", 128) + struct.pack("<IIII", 6, 1, 0, 3000) + bytes(16)
            self.assertEqual(errors.BAD_SESSION, codec.Reader(login.request(207, body)[1]).u32(0))

    def test_sdk_login_takes_the_standin_token_as_one_account_and_refuses_an_empty_one(self):
        body = codec.text("lumo-standin-session", 128) + struct.pack("<IIII", 6, 1, 0, 3000) + bytes(16)
        with RunningServers() as servers:
            # None is taken unless the setting names it.
            self.assertEqual(errors.BAD_SESSION, codec.Reader(Client(servers.port("login")).request(207, body)[1]).u32(0))
        with RunningServers(standin_tokens=["lumo-standin-session"]) as servers:
            body = codec.text("lumo-standin-session", 128) + struct.pack("<IIII", 6, 1, 0, 3000) + bytes(16)
            first = codec.Reader(Client(servers.port("login")).request(207, body)[1])
            again = codec.Reader(Client(servers.port("login")).request(207, body)[1])
            self.assertEqual(errors.OK, first.u32(0))
            # The same account (id and name) on every login with the token.
            self.assertEqual((first.u32(208), first.text(80, 128)), (again.u32(208), again.text(80, 128)))
            self.assertTrue(first.text(80, 128).startswith("sdk_"))
            empty = bytes(128) + struct.pack("<IIII", 6, 1, 0, 3000) + bytes(16)
            self.assertEqual(errors.BAD_SESSION, codec.Reader(Client(servers.port("login")).request(207, empty)[1]).u32(0))

    def test_character_names_follow_the_filter(self):
        with tempfile.TemporaryDirectory() as tmp:
            words = os.path.join(tmp, "NameFilter.txt")
            with open(words, "wb") as f:
                f.write(b"gm\r\n\r\nbad\n")
            with RunningServers(name_filter=words) as servers:
                login = Client(servers.port("login"))
                login.request(200, register_body("namer", "pw"))
                r = codec.Reader(login.request(300, login_body("namer", "pw"))[1])
                account_id = r.u32(208)
                ticket = codec.Reader(login.request(304, codec.text("namer", 128) + struct.pack(
                    "<III", 0x10000, 1, account_id))[1]).u32(0)
                char = Client(servers.port("character"))
                self.assertEqual(0, codec.Reader(char.request(307, struct.pack("<II", account_id, ticket))[1]).s32(0))
                for name, gender, code in (("xGmx", 1, errors.NAME_REFUSED), ("", 1, errors.NAME_REFUSED),
                                           ("Fine", 3, errors.BAD_INPUT), ("g m", 2, errors.OK),
                                           ("Other", 1, errors.HAS_CHARACTER)):
                    r = codec.Reader(char.request(400, codec.text(name, 32) + struct.pack("<I", gender))[1])
                    self.assertEqual(code, r.u32(8), name)
                    self.assertEqual(code == errors.OK, r.u64(0) != 0)

    def test_forged_tickets_and_greetings_close_the_link(self):
        with RunningServers() as servers:
            char = Client(servers.port("character"))
            char.send(307, struct.pack("<II", 1, 12345))
            self.assertTrue(char.closed())
            game = Client(servers.port("game"))
            game.send(311, struct.pack("<IIQQ", 1, 12345, 1, 1))
            self.assertTrue(game.closed())


if __name__ == "__main__":
    unittest.main()
