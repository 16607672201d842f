"""The channel SDK's user server: POST <UserServer>index.php?r=user/<Action>, the body the Base64 of the
SDK data DES-encrypted under the settings' DataKey and IV. The clear text is split at "&", each pair at
its first "=", and each value unescaped once. Passports keep salted scrypt hashes; each device's
"udid" may have several trials, and a quick login finds the device's own only by that trial's token
(a device without it starts a new one); every reply that hands out a "token_key" issues it as an
SDK session of the game's login server, so its 207 accepts exactly the tokens issued here. Passport tokens, like the
sessions, are kept as digests only: a reply hands out a token when it is made, or the one the
request proved; a password change keeps the token it was proved with, a recovery by phone voids it.
An upgrading registration takes the trial whose login token it carries, never one by device id. SMS
codes (6 digits, 180 s) go to a 0600 outbox file and are never sent. No body, password, token or code is logged.

Requests are answered side by side: the slow password hash runs outside the service's lock. Wrong
passwords slow the next tries, per passport name and per peer address: past a few, each must wait
longer after the last, and is refused unchecked until then.

Also answers the SDK server's update check ("/lumosdk") and the message server ("/sysmsg/sdkway")
from their options."""
import base64
import binascii
import hashlib
import hmac
import json
import logging
import os
import secrets
import sqlite3
import threading
import time
import urllib.parse

from . import clock, report
from .guesses import Guesses
from .store import Store, token_digest

log = logging.getLogger("heroserver.user")

CODE_TTL = 180
BAD = {"code": 0, "msg": "请求无效"}
WRONG_PASSWORD = {"code": 2, "msg": "用户名或密码错误"}
NAME_TAKEN = {"code": 3, "msg": "用户名已存在"}
BAD_TOKEN = {"code": 4, "msg": "登录已失效"}
BAD_CODE = {"code": 5, "msg": "验证码错误"}
NO_PHONE = {"code": 6, "msg": "手机号未绑定"}
SHORT_PASSWORD = {"code": 7, "msg": "密码长度少于5位数"}
TOO_SOON = {"code": 8, "msg": "尝试次数过多，请稍后再试"}
MIN_PASSWORD = 5
LINKED = 29

_SCHEMA = """
CREATE TABLE IF NOT EXISTS passport (
    name TEXT PRIMARY KEY,
    salt BLOB NOT NULL,
    hash BLOB NOT NULL,
    passport_id TEXT NOT NULL UNIQUE,
    token TEXT NOT NULL DEFAULT '',
    tel TEXT NOT NULL DEFAULT '',
    udid TEXT NOT NULL DEFAULT '',
    token_digest TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS sub (
    sub_guid TEXT PRIMARY KEY,
    passport TEXT NOT NULL,
    refer_type INTEGER NOT NULL,
    refer_name TEXT NOT NULL,
    sub_user_name TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS trial (
    guid TEXT PRIMARY KEY,
    udid TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS trial_udid ON trial (udid);
CREATE TABLE IF NOT EXISTS last_sub (
    passport TEXT PRIMARY KEY,
    sub_guid TEXT NOT NULL
);
"""

_SCRYPT = dict(n=2 ** 14, r=8, p=1, dklen=32)


def _hash(password, salt):
    return hashlib.scrypt(password.encode("utf-8"), salt=salt, **_SCRYPT)


class _TooSoon(Exception):
    """A password try that must wait: refused without being checked."""


def decode_request(body, key, iv):
    """The request's fields, or None for a body that does not decrypt (bad Base64 or padding)."""
    try:
        data = base64.b64decode(body.strip(), validate=True)
        text = report.des_cbc(data, key, iv, False).decode("utf-8")
    except (binascii.Error, ValueError, report.BadReport, UnicodeDecodeError):
        return None
    fields = {}
    for part in text.split("&"):
        if not part:
            continue
        name, _, value = part.partition("=")
        fields[name] = urllib.parse.unquote(value)
    return fields


class UserService:
    def __init__(self, settings, data_dir, store=None, options=None):
        self.key = settings["DataKey"]
        self.iv = settings["IVBytes"]
        self.options = options or {}
        os.makedirs(data_dir, mode=0o700, exist_ok=True)
        self.store = store or Store(os.path.join(data_dir, "players.sqlite"))
        self.outbox = os.path.join(data_dir, "sms_outbox.txt")
        # Held for every action but its password hashes.
        self._lock = threading.Lock()
        self._local = threading.local()
        self._guesses = Guesses()
        self._db = sqlite3.connect(os.path.join(data_dir, "users.sqlite"), check_same_thread=False)
        self._db.executescript(_SCHEMA)
        self._digest_old_tokens()
        self._move_old_guests()
        self._db.commit()
        self._codes = {}     # phone -> (code, expiry)
        self._verified = {}  # (phone, act) -> expiry of a checked code
        base = urllib.parse.urlsplit(settings.get("UserServer", "")).path or "/"
        self.path = (base if base.endswith("/") else base + "/") + "index.php"
        self.actions = {
            "GetUserNameListByDevice": self.device_list, "GetSubUserList": self.sub_list,
            "SubUserlogin": self.sub_login, "fastlogin": self.fast_login,
            "CheckVistorExist": self.visitor_exists, "register": self.register, "logout": self.logout,
            "SendPhoneVerifyCode": self.send_code, "getbackuserpassword": self.reset_password,
            "bindtelephone": self.bind_phone, "getusernameexist": self.name_exists,
            "ModifyUserPassword": self.change_password, "verifyphoneverifycode": self.verify_code,
            "getbackusername": self.find_name, "ReferAccount": self.refer_account, "IsRefered": self.is_refered,
        }

    @classmethod
    def from_config(cls, config, data_dir):
        if not getattr(config, "lumo_settings", ""):
            return None
        try:
            settings = report.load_settings(config.lumo_settings)
            if not isinstance(settings.get("DataKey"), str) or len(settings["DataKey"]) != 8:
                raise ValueError("settings without DataKey")
        except (OSError, ValueError) as e:
            log.warning("user server off: settings file %s: %s", config.lumo_settings, e)
            return None
        options = {"svrver": getattr(config, "lumo_svrver", ""), "flag": getattr(config, "lumo_flag", 0),
                   "url": getattr(config, "lumo_url", ""), "log": getattr(config, "lumo_log", ""),
                   "messages": getattr(config, "lumo_messages", None)}
        return cls(settings, data_dir, options=options)

    def close(self):
        with self._lock:
            self._db.close()

    # --- routing --------------------------------------------------------------------------------
    def handles(self, path):
        return path in (self.path, "/lumosdk", "/sysmsg/sdkway")

    def answer(self, path, query, body, peer=""):
        """(status, JSON body bytes) of one POST from the peer address."""
        if path == "/lumosdk":
            return 200, self._json(self.update_reply())
        if path == "/sysmsg/sdkway":
            return 200, self._json(self.message_reply())
        route = dict(urllib.parse.parse_qsl(query)).get("r", "")
        action = route[len("user/"):] if route.startswith("user/") else ""
        fn = self.actions.get(action)
        if fn is None:
            return 404, self._json(BAD)
        fields = decode_request(body, self.key, self.iv)
        if fields is None:
            log.warning("user server: %s refused: the body does not decrypt", action)
            return 200, self._json(BAD)
        self._local.peer = peer
        with self._lock:
            try:
                reply = fn(fields)
            except _TooSoon:
                reply = TOO_SOON
            except sqlite3.Error:
                log.exception("user server: %s failed", action)
                reply = BAD
        log.info("user server: %s answered code %s", action, reply.get("code"))
        return 200, self._json(reply)

    @staticmethod
    def _json(value):
        return json.dumps(value, ensure_ascii=False).encode("utf-8")

    def update_reply(self):
        o = self.options
        return {"result": {"code": 0}, "svrver": o.get("svrver") or "0", "flag": int(o.get("flag") or 0),
                "url": o.get("url") or "", "log": o.get("log") or ""}

    def message_reply(self):
        messages = self.options.get("messages")
        if not messages:
            return {"flag": "n", "data": ""}
        return {"flag": "y", "data": messages}

    # --- records --------------------------------------------------------------------------------
    def _digest_old_tokens(self):
        """A store of an earlier version kept each passport's token in clear in "token": its digest
        takes its place."""
        columns = [c[1] for c in self._db.execute("PRAGMA table_info(passport)").fetchall()]
        if "token_digest" not in columns:
            self._db.execute("ALTER TABLE passport ADD COLUMN token_digest TEXT NOT NULL DEFAULT ''")
        # Freed and rewritten cells are zeroed, so no clear token stays behind in the file.
        self._db.execute("PRAGMA secure_delete = ON")
        for name, token in self._db.execute("SELECT name, token FROM passport WHERE token != ''").fetchall():
            self._db.execute("UPDATE passport SET token_digest = ?, token = '' WHERE name = ?",
                             (token_digest(token), name))

    def _move_old_guests(self):
        """A store of an earlier version kept one guest per device in "guest": each becomes a trial."""
        old = self._db.execute("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'guest'").fetchone()
        if old is not None:
            self._db.execute("INSERT OR IGNORE INTO trial (guid, udid) SELECT guid, udid FROM guest")
            self._db.execute("DROP TABLE guest")

    def _slow_hash(self, password, salt):
        """The password's hash, made with the service's lock let go: other requests go on meanwhile."""
        self._lock.release()
        try:
            return _hash(password, salt)
        finally:
            self._lock.acquire()

    def _passport(self, name):
        """(name, salt, hash, passport id, token digest, tel) of the passport, or None."""
        return self._db.execute("SELECT name, salt, hash, passport_id, token_digest, tel FROM passport WHERE name = ?",
                                (name,)).fetchone()

    def _by_token(self, name, token):
        row = self._passport(name)
        if row is None or not token or not hmac.compare_digest(row[4], token_digest(token)):
            return None
        return row

    def _token_for(self, row, f):
        """The token a reply hands out after a password check: the one the request carries when it is
        the passport's, else a fresh one (the store keeps no clear token to give back)."""
        token = f.get("token", "")
        if token and hmac.compare_digest(row[4], token_digest(token)):
            return token
        return self._rotate(row[0])

    # Wrong tries a passport name and a peer address may make before each must wait.
    FREE_PER_NAME = 5
    FREE_PER_ADDRESS = 20

    def _check(self, name, password):
        """The passport's row when the password is its own, else None; _TooSoon when the name or the
        peer has guessed too often lately."""
        now = time.monotonic()
        keys = (("name", name), ("address", getattr(self._local, "peer", "")))
        if any(self._guesses.wait(key, free, now) for key, free in zip(keys, (self.FREE_PER_NAME,
                                                                          self.FREE_PER_ADDRESS))):
            log.info("user server: a password try refused until the last ones are older")
            raise _TooSoon()
        for key in keys:
            self._guesses.tried(key, now)
        row = self._passport(name)
        # An unknown name costs the same hash: its answer comes no sooner.
        salt, stored = (row[1], row[2]) if row else (b"\0" * 16, b"")
        if not hmac.compare_digest(self._slow_hash(password, salt), stored) or row is None:
            return None
        # The name's owner knew it: what was guessed at it is forgotten; the address's other tries stay.
        self._guesses.forget(keys[0])
        self._guesses.passed(keys[1])
        return self._passport(name)

    def _new_passport(self, name, password, udid):
        """(the passport's row, its first token)."""
        salt = secrets.token_bytes(16)
        passport_id = str(100000 + secrets.randbelow(900000000))
        token = secrets.token_hex(16)
        digest = self._slow_hash(password, salt)
        self._db.execute("INSERT INTO passport (name, salt, hash, passport_id, token, udid, token_digest) "
                         "VALUES (?, ?, ?, ?, '', ?, ?)",
                         (name, salt, digest, passport_id, udid, token_digest(token)))
        self._db.commit()
        return self._passport(name), token

    def _add_sub(self, passport, refer_type, refer_name, display, guid=None):
        guid = guid or "s" + secrets.token_hex(8)
        self._db.execute("INSERT INTO sub (sub_guid, passport, refer_type, refer_name, sub_user_name) "
                         "VALUES (?, ?, ?, ?, ?)", (guid, passport, refer_type, refer_name, display))
        self._db.commit()
        return guid

    def _subs(self, passport):
        # The sub-account the passport logged in with last comes first (the client's first choice).
        rows = self._db.execute("SELECT sub.sub_guid, refer_type, refer_name, sub_user_name FROM sub "
                                "LEFT JOIN last_sub ON last_sub.passport = sub.passport "
                                "AND last_sub.sub_guid = sub.sub_guid WHERE sub.passport = ? "
                                "ORDER BY last_sub.sub_guid IS NULL, sub.rowid", (passport,)).fetchall()
        return [{"sub_guid": r[0], "refer_type": r[1], "refer_name": r[2], "sub_user_name": r[3]} for r in rows]

    def _issue(self, account_name):
        """A fresh login token, accepted by the login server's 207 for this account only."""
        token_key = secrets.token_hex(20)
        self.store.add_sdk_session(token_key, account_name)
        return token_key

    def _rotate(self, name):
        token = secrets.token_hex(16)
        self._db.execute("UPDATE passport SET token_digest = ? WHERE name = ?", (token_digest(token), name))
        self._db.commit()
        return token

    def _set_password(self, name, password):
        salt = secrets.token_bytes(16)
        digest = self._slow_hash(password, salt)
        self._db.execute("UPDATE passport SET salt = ?, hash = ? WHERE name = ?", (salt, digest, name))
        self._db.commit()

    @staticmethod
    def _short(password):
        """A password under five characters (as typed: the SDK sends most of them percent-escaped)."""
        return len(urllib.parse.unquote(password or "")) < MIN_PASSWORD

    @staticmethod
    def _valid_name(name):
        return 0 < len(name) <= 64 and "&" not in name and "=" not in name

    # --- SMS codes ------------------------------------------------------------------------------
    def _send_sms(self, phone, text):
        line = json.dumps({"time": int(time.time()), "phone": phone, "text": text}, ensure_ascii=False)
        fd = os.open(self.outbox, os.O_WRONLY | os.O_CREAT | os.O_APPEND | os.O_NOFOLLOW, 0o600)
        with os.fdopen(fd, "a", encoding="utf-8") as f:
            f.write(line + "\n")

    def _new_code(self, phone):
        code = "%06d" % secrets.randbelow(1000000)
        self._codes[phone] = (code, clock.monotonic() + CODE_TTL)
        self._send_sms(phone, "验证码 " + code)

    def _code_ok(self, phone, code):
        held = self._codes.get(phone)
        if not held or clock.monotonic() > held[1] or not code or not hmac.compare_digest(held[0], code):
            return False
        del self._codes[phone]
        return True

    def _phone_owner(self, phone):
        row = self._db.execute("SELECT name FROM passport WHERE tel = ? AND tel != ''", (phone,)).fetchone()
        return row[0] if row else None

    # --- actions --------------------------------------------------------------------------------
    def device_list(self, f):
        rows = self._db.execute("SELECT name FROM passport WHERE udid = ? AND udid != '' ORDER BY rowid",
                                (f.get("udid", ""),)).fetchall()
        return {"code": 1, "data": {"list": [r[0] for r in rows]}}

    def sub_list(self, f):
        name = f.get("user_name", "")
        # A remembered login sends the blank marker as its password beside the stored token.
        by_password = "user_password" in f and (urllib.parse.unquote(f["user_password"]).strip() or not f.get("token"))
        if by_password:
            row = self._check(name, f["user_password"])
        else:
            row = self._by_token(name, f.get("token", ""))
        if row is None:
            return WRONG_PASSWORD if by_password else BAD_TOKEN
        token = self._token_for(row, f) if by_password else f["token"]
        return {"code": 1, "data": {"user_name": row[0], "tel_binded_status": 1 if row[5] else 0,
                                    "passport_id": row[3], "token": token, "sub_guid_list": self._subs(row[0])}}

    def sub_login(self, f):
        guid, token = f.get("user_guid", ""), f.get("token", "")
        if not token:
            return BAD_TOKEN
        sub = self._db.execute("SELECT passport, refer_type FROM sub WHERE sub_guid = ?", (guid,)).fetchone()
        if sub is None or self._by_token(sub[0], token) is None or sub[1] == 2:
            return BAD_TOKEN
        self._db.execute("INSERT OR REPLACE INTO last_sub (passport, sub_guid) VALUES (?, ?)", (sub[0], guid))
        self._db.commit()
        return {"code": 1, "data": {"token_key": self._issue("lumo_" + guid), "guid": guid, "user_name": sub[0],
                                    "token": token}}

    def _guest(self, udid):
        row = self._db.execute("SELECT guid FROM trial WHERE udid = ? ORDER BY rowid DESC LIMIT 1",
                               (udid,)).fetchone()
        return row[0] if row else None

    def _trial_of(self, token_key):
        """The trial a quick login's token was issued for, or None: the upgrade proves the trial by its
        own token, never by the device id a client names."""
        account = self.store.sdk_session_name(token_key) or ""
        guid = account[len("lumo_"):] if account.startswith("lumo_") else ""
        row = self._db.execute("SELECT guid FROM trial WHERE guid = ?", (guid,)).fetchone() if guid else None
        return row[0] if row else None

    def fast_login(self, f):
        """The trial whose token the device shows, else a new one: the device id alone, which any
        report carries, proves nothing."""
        udid = f.get("udid", "")
        if not udid:
            return BAD
        guid = self._trial_of(f.get("token", ""))
        if guid is None:
            guid = "g" + secrets.token_hex(8)
            self._db.execute("INSERT INTO trial (guid, udid) VALUES (?, ?)", (guid, udid))
            self._db.commit()
        return {"code": 1, "data": {"guid": guid, "token_key": self._issue("lumo_" + guid), "force_registe_warn": 0}}

    def visitor_exists(self, f):
        return {"code": 1, "data": {"exist": 1 if self._guest(f.get("udid", "")) else 0}}

    def register(self, f):
        name, password = f.get("user_name", ""), f.get("user_password", "")
        if not self._valid_name(name) or not password:
            return BAD
        if self._short(password):
            return SHORT_PASSWORD
        if self._passport(name) is not None:
            return NAME_TAKEN
        row, token = self._new_passport(name, password, f.get("udid", ""))
        # An upgrade turns the trial account into the passport: the trial's game account (and so its
        # characters) becomes the passport's first sub-account, and its device has no trial after it.
        trial = self._trial_of(f.get("token", "")) if f.get("is_upgrade") == "1" else None
        if trial is not None:
            self._db.execute("DELETE FROM trial WHERE guid = ?", (trial,))
        guid = self._add_sub(name, 1, name, name, guid=trial)
        return {"code": 1, "data": {"guid": guid, "token_key": self._issue("lumo_" + guid), "passport_id": row[3],
                                    "token": token}}

    def logout(self, f):
        return {"code": 1, "msg": ""}

    def send_code(self, f):
        phone, act = f.get("phone_num", ""), f.get("act", "")
        if act == "2":
            if not phone or self._phone_owner(phone) is None:
                return NO_PHONE
            self._new_code(phone)
            return {"code": 1, "msg": ""}
        row = self._by_token(f.get("user_name", ""), f.get("token", ""))
        if row is None:
            return BAD_TOKEN
        if act == "4":
            end = f.get("phone_end", "")
            if not row[5] or len(end) < 6 or not row[5].endswith(end):
                return NO_PHONE
            self._new_code(row[5])
            # The whole bound number: the client checks the code against it.
            return {"code": 1, "data": {"user_tel": row[5]}}
        if not phone.isdigit():
            return BAD
        self._new_code(phone)
        return {"code": 1, "msg": ""}

    def verify_code(self, f):
        phone = f.get("phone_num", "")
        if f.get("act") == "4":
            row = self._by_token(f.get("user_name", ""), f.get("token", ""))
            if row is None or not row[5] or not row[5].endswith(f.get("phone_end", "") or "x"):
                return NO_PHONE
            phone = row[5]
        if not self._code_ok(phone, f.get("verify_code", "")):
            return BAD_CODE
        self._verified[(phone, f.get("act", ""))] = clock.monotonic() + CODE_TTL
        return {"code": 1, "msg": ""}

    def reset_password(self, f):
        phone, password = f.get("phone_num", ""), f.get("new_password", "")
        owner = self._phone_owner(phone)
        # Only a code checked for a password recovery (act 2) of this number opens it.
        if owner is None or not password or self._verified.get((phone, "2"), 0) < clock.monotonic():
            return BAD_CODE
        if self._short(password):
            return SHORT_PASSWORD
        del self._verified[(phone, "2")]
        self._set_password(owner, password)
        # A recovery voids every remembered login: whoever held the old password held its token too.
        self._rotate(owner)
        return {"code": 1, "msg": ""}

    def bind_phone(self, f):
        row = self._by_token(f.get("user_name", ""), f.get("token", ""))
        if row is None:
            return BAD_TOKEN
        phone = f.get("phone_num", "")
        if not self._code_ok(phone, f.get("verify_code", "")):
            return BAD_CODE
        self._db.execute("UPDATE passport SET tel = ? WHERE name = ?", (phone, row[0]))
        self._db.commit()
        return {"code": 1, "data": {"user_tel": phone}}

    def name_exists(self, f):
        return {"code": 1, "data": {"exist": 1 if self._passport(f.get("user_name", "").lower()) else 0}}

    def change_password(self, f):
        name = f.get("user_name", "")
        row = self._by_token(name, f.get("token", ""))
        if row is None or self._check(name, f.get("user_password", "")) is None:
            return WRONG_PASSWORD
        if not f.get("new_password"):
            return BAD
        if self._short(f["new_password"]):
            return SHORT_PASSWORD
        # The token the change was proved with stays the passport's: its reply carries none, so the
        # SDK keeps the one it holds for the binding, the remembered login and the sub-accounts.
        self._set_password(name, f["new_password"])
        return {"code": 1, "msg": ""}

    def find_name(self, f):
        phone = f.get("phone_num", "")
        owner = self._phone_owner(phone)
        if owner is None:
            return NO_PHONE
        self._send_sms(phone, "用户名 " + owner)
        return {"code": 1, "msg": ""}

    def refer_account(self, f):
        name, password, game = f.get("user_name", ""), f.get("user_password", ""), f.get("refer_name", "")
        if f.get("refer_type") != "game_user" or not game or not password:
            return BAD
        if f.get("sub_type") == "reg":
            if not self._valid_name(name):
                return BAD
            if self._short(password):
                return SHORT_PASSWORD
            if self._passport(name) is not None:
                return NAME_TAKEN
            row, token = self._new_passport(name, password, f.get("udid", ""))
        else:
            row = self._check(name, password)
            if row is None:
                return WRONG_PASSWORD
            token = self._token_for(row, f)
        linked = self._db.execute("SELECT sub_guid FROM sub WHERE refer_type = 2 AND refer_name = ?",
                                  (game,)).fetchone()
        guid = linked[0] if linked else self._add_sub(row[0], 2, game, game)
        return {"code": 1, "data": {"sub_guid_list": [{"sub_guid": guid}], "passport_id": row[3], "token": token}}

    def is_refered(self, f):
        if f.get("refer_type") != "game_user":
            return BAD
        row = self._db.execute("SELECT sub.sub_guid, passport.name, passport.passport_id FROM sub JOIN passport "
                               "ON sub.passport = passport.name WHERE sub.refer_type = 2 AND sub.refer_name = ?",
                               (f.get("refer_name", ""),)).fetchone()
        if row is None:
            return {"code": 1, "msg": ""}
        return {"code": LINKED, "data": {"user_name": row[1], "sub_guid": row[0], "passport_id": row[2]}}
