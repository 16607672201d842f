"""The channel SDK's user server: every action through HTTP with requests encrypted as the SDK sends
them, the tokens it issues accepted by the login server's 207 (and nothing else), the SMS outbox, the
update check and the message server answers."""
import base64
import json
import os
import sqlite3
import stat
import struct
import tempfile
import unittest
import urllib.error
import urllib.parse
import urllib.request

from heroserver import codec, errors, report
from heroserver.update import UpdateService

from tests.support import Client, RunningServers, channel_body, channel_servers


class UserServerTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.settings_path, self.settings, self.running = channel_servers(self.tmp.name)
        self.running.config.lumo_svrver = "2.0"
        self.running.config.lumo_flag = 1
        self.running.config.lumo_messages = [{"msg_id": "m1", "msg_type": 1}]
        self.running.service = UpdateService(self.running.config)
        self.running.__enter__()
        self.base = "http://127.0.0.1:%d/" % self.running.config.http_port
        self.udid = "device-1"

    def tearDown(self):
        self.running.__exit__(None, None, None)
        self.tmp.cleanup()

    def body(self, fields):
        return channel_body(self.settings, fields)

    def post(self, path, data):
        req = urllib.request.Request(self.base + path, data=data, method="POST")
        try:
            with urllib.request.urlopen(req, timeout=5) as r:
                return json.loads(r.read())
        except urllib.error.HTTPError as e:
            return {"status": e.code}

    def call(self, action, **fields):
        fields.setdefault("udid", self.udid)
        return self.post("user/index.php?r=user/" + action, self.body(fields))

    def sdk_login(self, token):
        login = Client(self.running.port("login"))
        body = codec.text(token, 128) + struct.pack("<IIII", 6, 1, 0, 3000) + bytes(16)
        result = codec.Reader(login.request(207, body)[1]).u32(0)
        login.close()
        return result

    def outbox_codes(self):
        path = os.path.join(self.tmp.name, "data", "sms_outbox.txt")
        self.assertEqual(0o600, stat.S_IMODE(os.stat(path).st_mode))
        with open(path, encoding="utf-8") as f:
            return [json.loads(line)["text"] for line in f]

    def test_bodies_that_do_not_decrypt_get_code_0(self):
        for data in (b"", b"not base64!", base64.b64encode(b"12345678"), base64.b64encode(b"1234567")):
            self.assertEqual(0, self.post("user/index.php?r=user/fastlogin", data)["code"], data)
        self.assertEqual(404, self.post("user/index.php?r=user/nothing", self.body({}))["status"])

    def test_guest_per_device_and_its_token_logs_into_the_game(self):
        self.assertEqual(0, self.call("CheckVistorExist")["data"]["exist"])
        first = self.call("fastlogin")
        self.assertEqual(1, first["code"])
        self.assertEqual(0, first["data"]["force_registe_warn"])
        # The device finds its trial again by the trial's token, as the SDK keeps it.
        again = self.call("fastlogin", token=first["data"]["token_key"])
        self.assertEqual(first["data"]["guid"], again["data"]["guid"])
        self.assertNotEqual(first["data"]["token_key"], again["data"]["token_key"])
        self.assertEqual(1, self.call("CheckVistorExist")["data"]["exist"])
        self.assertNotEqual(first["data"]["guid"], self.call("fastlogin", udid="device-2")["data"]["guid"])
        self.assertEqual(errors.OK, self.sdk_login(again["data"]["token_key"]))
        self.assertEqual(errors.BAD_SESSION, self.sdk_login("forged"))

    def test_passport_register_login_sub_login_and_logout(self):
        reg = self.call("register", user_name="alice", user_password=urllib.parse.quote("a&b=c", safe=""),
                        is_upgrade="0", invite_code="")
        self.assertEqual(1, reg["code"])
        self.assertEqual(errors.OK, self.sdk_login(reg["data"]["token_key"]))
        self.assertEqual(3, self.call("register", user_name="alice", user_password="other1")["code"])
        self.assertEqual(["alice"], self.call("GetUserNameListByDevice")["data"]["list"])
        self.assertEqual(1, self.call("getusernameexist", user_name="alice")["data"]["exist"])
        self.assertEqual(0, self.call("getusernameexist", user_name="bob")["data"]["exist"])
        # The password arrives escaped once and is unescaped once.
        self.assertEqual(2, self.call("GetSubUserList", user_name="alice", user_password="a&b")["code"])
        subs = self.call("GetSubUserList", user_name="alice", user_password=urllib.parse.quote("a&b=c", safe=""))
        self.assertEqual(1, subs["code"])
        token = subs["data"]["token"]
        by_token = self.call("GetSubUserList", user_name="alice", token=token)
        self.assertEqual(subs["data"]["sub_guid_list"], by_token["data"]["sub_guid_list"])
        # A remembered login: the blank marker as the password, beside the stored token.
        for blank, code in (("%20" * 7, 1), ("", 1)):
            self.assertEqual(code, self.call("GetSubUserList", user_name="alice", user_password=blank,
                                             token=token)["code"], repr(blank))
        self.assertEqual(4, self.call("GetSubUserList", user_name="alice", user_password="%20" * 7,
                                      token="wrong")["code"])
        self.assertEqual(2, self.call("GetSubUserList", user_name="alice", user_password="%20" * 7)["code"])
        guid = subs["data"]["sub_guid_list"][0]["sub_guid"]
        self.assertEqual(reg["data"]["guid"], guid)
        for t in ("", "wrong"):
            self.assertEqual(4, self.call("SubUserlogin", user_guid=guid, token=t)["code"], t)
        sub = self.call("SubUserlogin", user_guid=guid, token=token)
        self.assertEqual((1, guid, "alice"), (sub["code"], sub["data"]["guid"], sub["data"]["user_name"]))
        self.assertEqual(errors.OK, self.sdk_login(sub["data"]["token_key"]))
        self.assertEqual(1, self.call("logout", user_guid=guid, token=token)["code"])
        # A password change keeps the token it was proved with: its reply carries none, and the SDK goes
        # on with the one it holds (a phone binding, the remembered login, a sub-account login).
        self.assertEqual(2, self.call("ModifyUserPassword", user_name="alice", token=token, user_password="bad",
                                      new_password="n")["code"])
        changed = self.call("ModifyUserPassword", user_name="alice", token=token,
                            user_password=urllib.parse.quote("a&b=c", safe=""), new_password="newpw")
        self.assertEqual({"code": 1, "msg": ""}, changed)
        self.assertEqual(1, self.call("GetSubUserList", user_name="alice", token=token)["code"])
        self.assertEqual(1, self.call("SendPhoneVerifyCode", user_name="alice", token=token,
                                      phone_num="13800005678", act="1")["code"])
        self.assertEqual(1, self.call("SubUserlogin", user_guid=guid, token=token)["code"])
        self.assertEqual(2, self.call("GetSubUserList", user_name="alice",
                                      user_password=urllib.parse.quote("a&b=c", safe=""))["code"])
        relogin = self.call("GetSubUserList", user_name="alice", user_password="newpw", token=token)
        self.assertEqual((1, token), (relogin["code"], relogin["data"]["token"]))

    def test_an_upgrade_turns_the_trial_into_the_passport_and_a_plain_registration_keeps_it(self):
        quick = self.call("fastlogin")["data"]
        trial = quick["guid"]
        # The upgrade is bound to the trial's own login token, not to the device id: the id alone, an
        # unknown token or a passport's login token takes no trial, and the passport starts a game
        # account of its own.
        other = self.call("fastlogin", udid="device-2")["data"]
        passport = self.call("register", user_name="tom", user_password="pw123", is_upgrade="0", invite_code="",
                             udid="device-2")["data"]
        for name, fields in (("ted", {"udid": "device-2"}), ("tim", {"token": "0" * 40, "udid": "device-2"}),
                             ("toby", {"token": passport["token_key"], "udid": "device-2"})):
            taken = self.call("register", user_name=name, user_password="pw123", is_upgrade="1", invite_code="",
                              **fields)
            self.assertEqual(1, taken["code"], name)
            self.assertNotIn(taken["data"]["guid"], (trial, other["guid"], passport["guid"]), name)
        self.assertEqual(1, self.call("CheckVistorExist", udid="device-2")["data"]["exist"])
        again = self.call("fastlogin", udid="device-2", token=other["token_key"])
        self.assertEqual(other["guid"], again["data"]["guid"])
        reg = self.call("register", user_name="tina", user_password="pw123", is_upgrade="1", invite_code="",
                        token=quick["token_key"])
        self.assertEqual(1, reg["code"])
        # The trial's game account, and with it its characters, is now the passport's sub-account.
        self.assertEqual(trial, reg["data"]["guid"])
        subs = self.call("GetSubUserList", user_name="tina", user_password="pw123")["data"]["sub_guid_list"]
        self.assertEqual([trial], [s["sub_guid"] for s in subs])
        self.assertEqual(0, self.call("CheckVistorExist")["data"]["exist"])
        self.assertNotEqual(trial, self.call("fastlogin")["data"]["guid"])
        # Without the upgrade flag the trial stays the device's own.
        kept = self.call("fastlogin", udid="device-3")["data"]
        plain = self.call("register", user_name="uma", user_password="pw123", is_upgrade="0", invite_code="",
                          udid="device-3")
        self.assertNotEqual(kept["guid"], plain["data"]["guid"])
        self.assertEqual(kept["guid"], self.call("fastlogin", udid="device-3", token=kept["token_key"])["data"]["guid"])

    def test_a_trial_is_taken_by_its_token_never_by_its_device_id(self):
        victim = self.call("fastlogin", udid="victim-device")["data"]
        # Another device names the victim's id (every usage report carries it), with no token, a
        # forged one or a passport's: each gets a new trial of its own.
        passport = self.call("register", user_name="mallory", user_password="pw123", is_upgrade="0",
                             invite_code="", udid="attacker")["data"]
        for token in ("", "0" * 40, passport["token_key"]):
            taken = self.call("fastlogin", udid="victim-device", token=token)["data"]
            self.assertNotEqual(victim["guid"], taken["guid"], token)
            # An upgrade with what the attacker got moves only the attacker's own trial.
            reg = self.call("register", user_name="m" + token[:3] + "x", user_password="pw123", is_upgrade="1",
                            invite_code="", udid="attacker", token=taken["token_key"])["data"]
            self.assertEqual(taken["guid"], reg["guid"])
        # The victim's next quick play finds its own trial, with its game account.
        back = self.call("fastlogin", udid="victim-device", token=victim["token_key"])["data"]
        self.assertEqual(victim["guid"], back["guid"])
        self.assertEqual(errors.OK, self.sdk_login(back["token_key"]))
        # And a device wiped of its token starts afresh rather than taking anyone's.
        self.assertNotEqual(victim["guid"], self.call("fastlogin", udid="victim-device")["data"]["guid"])

    def test_an_earlier_stores_guests_are_trials_found_by_their_tokens(self):
        self.running.__exit__(None, None, None)
        users = os.path.join(self.tmp.name, "data", "users.sqlite")
        db = sqlite3.connect(users)
        db.execute("DROP TABLE trial")
        db.execute("CREATE TABLE guest (udid TEXT PRIMARY KEY, guid TEXT NOT NULL UNIQUE)")
        db.execute("INSERT INTO guest VALUES ('old-device', 'gold')")
        db.commit()
        db.close()
        self.running = RunningServers(data_dir=os.path.join(self.tmp.name, "data"))
        self.running.config.lumo_settings = self.settings_path
        self.running.service = UpdateService(self.running.config)
        self.running.__enter__()
        self.base = "http://127.0.0.1:%d/" % self.running.config.http_port
        self.assertEqual(1, self.call("CheckVistorExist", udid="old-device")["data"]["exist"])
        token = self.running.service.users._issue("lumo_gold")
        self.assertEqual("gold", self.call("fastlogin", udid="old-device", token=token)["data"]["guid"])

    def test_phone_binding_codes_and_recovery(self):
        reg = self.call("register", user_name="carol", user_password="pw123", is_upgrade="0", invite_code="")
        token = self.call("GetSubUserList", user_name="carol", user_password="pw123")["data"]["token"]
        self.assertEqual(6, self.call("SendPhoneVerifyCode", phone_num="13800001234", act="2")["code"])
        self.assertEqual(1, self.call("SendPhoneVerifyCode", user_name="carol", token=token,
                                      phone_num="13800001234", act="1")["code"])
        code = self.outbox_codes()[-1].split()[-1]
        self.assertEqual(6, len(code))
        self.assertTrue(code.isdigit())
        self.assertEqual(5, self.call("bindtelephone", user_name="carol", token=token, phone_num="13800001234",
                                      act="1", verify_code="x" + code[1:])["code"])
        bound = self.call("bindtelephone", user_name="carol", token=token, phone_num="13800001234", act="1",
                          verify_code=code)
        self.assertEqual((1, "13800001234"), (bound["code"], bound["data"]["user_tel"]))
        self.assertEqual(1, self.call("GetSubUserList", user_name="carol", token=token)["data"]["tel_binded_status"])
        # Used once only.
        self.assertEqual(5, self.call("bindtelephone", user_name="carol", token=token, phone_num="13800001234",
                                      act="1", verify_code=code)["code"])
        # The old number proven by its last six digits.
        self.assertEqual(6, self.call("SendPhoneVerifyCode", user_name="carol", token=token, phone_end="999999",
                                      act="4")["code"])
        rebind = self.call("SendPhoneVerifyCode", user_name="carol", token=token, phone_end="001234", act="4")
        # The whole bound number comes back for the code check.
        self.assertEqual((1, "13800001234"), (rebind["code"], rebind["data"]["user_tel"]))
        code = self.outbox_codes()[-1].split()[-1]
        self.assertEqual(1, self.call("verifyphoneverifycode", user_name="carol", token=token,
                                      phone_end="13800001234", phone_num="13800001234", act="4",
                                      verify_code=code)["code"])
        # Name and password recovery.
        self.assertEqual(1, self.call("getbackusername", phone_num="13800001234", act="3")["code"])
        self.assertIn("carol", self.outbox_codes()[-1])
        self.assertEqual(5, self.call("getbackuserpassword", phone_num="13800001234", act="2",
                                      new_password="np123")["code"])
        self.assertEqual(1, self.call("SendPhoneVerifyCode", phone_num="13800001234", act="2")["code"])
        code = self.outbox_codes()[-1].split()[-1]
        self.assertEqual(1, self.call("verifyphoneverifycode", phone_num="13800001234", act="2",
                                      verify_code=code)["code"])
        # A password under five characters is refused, and the checked code stays usable.
        self.assertEqual(7, self.call("getbackuserpassword", phone_num="13800001234", act="2",
                                      new_password="np%2B4")["code"])
        self.assertEqual(1, self.call("getbackuserpassword", phone_num="13800001234", act="2",
                                      new_password="np123")["code"])
        self.assertEqual(4, self.call("GetSubUserList", user_name="carol", token=token)["code"])
        self.assertEqual(1, self.call("GetSubUserList", user_name="carol", user_password="np123")["code"])
        self.assertTrue(reg["data"]["passport_id"])

    def test_passwords_under_five_characters_are_refused(self):
        self.assertEqual(7, self.call("register", user_name="frank", user_password="abcd", is_upgrade="0",
                                      invite_code="")["code"])
        self.assertEqual(7, self.call("ReferAccount", user_name="frank", user_password="a%26cd", refer_type="game_user",
                                      refer_name="hero9", sub_type="reg")["code"])
        reg = self.call("register", user_name="frank", user_password="abcde", is_upgrade="0", invite_code="")
        self.assertEqual(1, reg["code"])
        token = reg["data"]["token"]
        self.assertEqual(7, self.call("ModifyUserPassword", user_name="frank", token=token, user_password="abcde",
                                      new_password="wxyz")["code"])
        self.assertEqual(1, self.call("GetSubUserList", user_name="frank", user_password="abcde")["code"])

    def test_the_last_used_sub_account_is_listed_first(self):
        reg = self.call("register", user_name="erin", user_password="pw123", is_upgrade="0", invite_code="")
        first = reg["data"]["guid"]
        # A second ordinary sub-account of the same passport, as the channel's own tools add them.
        path = next(os.path.join(d, "users.sqlite") for d, _, files in os.walk(self.tmp.name) if "users.sqlite" in files)
        with sqlite3.connect(path) as db:
            db.execute("INSERT INTO sub (sub_guid, passport, refer_type, refer_name, sub_user_name) "
                       "VALUES ('s-second', 'erin', 1, '', 'second')")
        listed = self.call("GetSubUserList", user_name="erin", user_password="pw123")["data"]
        self.assertEqual([first, "s-second"], [s["sub_guid"] for s in listed["sub_guid_list"]])
        token = listed["token"]
        for guid, order in (("s-second", ["s-second", first]), (first, [first, "s-second"])):
            self.assertEqual(1, self.call("SubUserlogin", user_guid=guid, token=token)["code"])
            subs = self.call("GetSubUserList", user_name="erin", token=token)["data"]["sub_guid_list"]
            self.assertEqual(order, [s["sub_guid"] for s in subs])
        # A refused login changes nothing.
        self.assertEqual(4, self.call("SubUserlogin", user_guid="s-second", token="wrong")["code"])
        subs = self.call("GetSubUserList", user_name="erin", token=token)["data"]["sub_guid_list"]
        self.assertEqual([first, "s-second"], [s["sub_guid"] for s in subs])

    def test_game_accounts_link_and_query(self):
        self.assertEqual(1, self.call("IsRefered", refer_type="game_user", refer_name="hero1")["code"])
        linked = self.call("ReferAccount", user_name="dave", user_password="pw123", refer_type="game_user",
                           refer_name="hero1", sub_type="reg")
        self.assertEqual(1, linked["code"])
        query = self.call("IsRefered", refer_type="game_user", refer_name="hero1")
        self.assertEqual((29, "dave"), (query["code"], query["data"]["user_name"]))
        self.assertEqual(linked["data"]["sub_guid_list"][0]["sub_guid"], query["data"]["sub_guid"])
        self.assertEqual(2, self.call("ReferAccount", user_name="dave", user_password="no", refer_type="game_user",
                                      refer_name="hero2", sub_type="login")["code"])
        self.assertEqual(1, self.call("ReferAccount", user_name="dave", user_password="pw123", refer_type="game_user",
                                      refer_name="hero2", sub_type="login")["code"])
        subs = self.call("GetSubUserList", user_name="dave", user_password="pw123")["data"]["sub_guid_list"]
        self.assertEqual([(2, "hero1"), (2, "hero2")], [(s["refer_type"], s["refer_name"]) for s in subs])
        # A game account is logged in by the game, never by the user server.
        token = linked["data"]["token"]
        self.assertEqual(4, self.call("SubUserlogin", user_guid=subs[0]["sub_guid"], token=token)["code"])

    def store_bytes(self):
        found = b""
        for folder, _, files in os.walk(self.tmp.name):
            for name in files:
                if name.endswith((".sqlite", ".sqlite-journal", ".sqlite-wal")):
                    with open(os.path.join(folder, name), "rb") as f:
                        found += f.read()
        return found

    def test_tokens_are_kept_as_digests_only(self):
        reg = self.call("register", user_name="gina", user_password="pw123", is_upgrade="0", invite_code="")
        listed = self.call("GetSubUserList", user_name="gina", user_password="pw123", token=reg["data"]["token"])
        # The password login with the passport's own token hands that token back.
        self.assertEqual(reg["data"]["token"], listed["data"]["token"])
        sub = self.call("SubUserlogin", user_guid=reg["data"]["guid"], token=listed["data"]["token"])
        guest = self.call("fastlogin")
        tokens = [reg["data"]["token"], reg["data"]["token_key"], sub["data"]["token_key"], guest["data"]["token_key"]]
        self.assertEqual(errors.OK, self.sdk_login(sub["data"]["token_key"]))
        kept = self.store_bytes()
        for token in tokens:
            self.assertNotIn(token.encode(), kept)
        # A password login without a token makes a new one; the old one stops working.
        fresh = self.call("GetSubUserList", user_name="gina", user_password="pw123")["data"]["token"]
        self.assertNotEqual(fresh, reg["data"]["token"])
        self.assertEqual(4, self.call("GetSubUserList", user_name="gina", token=reg["data"]["token"])["code"])
        self.assertEqual(1, self.call("GetSubUserList", user_name="gina", token=fresh)["code"])
        self.assertNotIn(fresh.encode(), self.store_bytes())

    def test_a_store_with_clear_tokens_keeps_its_logins_as_digests(self):
        data = os.path.join(self.tmp.name, "old")
        os.makedirs(data)
        with sqlite3.connect(os.path.join(data, "users.sqlite")) as db:
            db.execute("CREATE TABLE passport (name TEXT PRIMARY KEY, salt BLOB NOT NULL, hash BLOB NOT NULL, "
                       "passport_id TEXT NOT NULL UNIQUE, token TEXT NOT NULL, tel TEXT NOT NULL DEFAULT '', "
                       "udid TEXT NOT NULL DEFAULT '')")
            db.execute("INSERT INTO passport VALUES ('old', x'00', x'00', '1234567', 'cleartoken1', '', '')")
        with sqlite3.connect(os.path.join(data, "players.sqlite")) as db:
            db.execute("CREATE TABLE sdk_session (token TEXT PRIMARY KEY, account_name TEXT NOT NULL)")
            db.execute("INSERT INTO sdk_session VALUES ('cleartoken2', 'lumo_old')")
        from heroserver.user import UserService
        service = UserService(report.load_settings(self.settings_path), data)
        self.assertIsNotNone(service._by_token("old", "cleartoken1"))
        self.assertIsNone(service._by_token("old", "cleartoken"))
        self.assertEqual(service.store.sdk_account("cleartoken2", 6)[2], "lumo_old")
        service.store.close()
        service._db.close()
        for name in ("users.sqlite", "players.sqlite"):
            with open(os.path.join(data, name), "rb") as f:
                kept = f.read()
            self.assertNotIn(b"cleartoken", kept, name)

    def test_update_and_message_servers_answer_from_their_options(self):
        update = self.post("lumosdk", b"appid=a&chid=b")
        self.assertEqual(({"code": 0}, "2.0", 1), (update["result"], update["svrver"], update["flag"]))
        messages = self.post("sysmsg/sdkway", b"msg_area=7")
        self.assertEqual(("y", "m1"), (messages["flag"], messages["data"][0]["msg_id"]))


if __name__ == "__main__":
    unittest.main()
