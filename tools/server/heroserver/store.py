"""Player state of the embedded server in SQLite: accounts (passwords as salted scrypt hashes, never
in clear), SDK sessions (their tokens as digests, never in clear) and characters. Every statement
binds its values.

A request's changes commit together: inside `Store.transaction` no method commits on its own, and
the whole goes at its end or, when it fails, not at all. Outside one each method commits itself."""
import hashlib
import hmac
import contextlib
import json
import os
import secrets
import sqlite3
import threading

_SCHEMA = """
CREATE TABLE IF NOT EXISTS account (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    salt BLOB NOT NULL,
    hash BLOB NOT NULL,
    account_key INTEGER NOT NULL,
    main_channel INTEGER NOT NULL DEFAULT 0,
    last_server INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS sdk_session_digest (
    digest TEXT PRIMARY KEY,
    account_name TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS character (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id INTEGER NOT NULL,
    server_id INTEGER NOT NULL,
    name TEXT NOT NULL UNIQUE,
    gender INTEGER NOT NULL,
    level INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS operator_request (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kind TEXT NOT NULL,
    data TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS pay_order (
    order_id TEXT PRIMARY KEY,
    character_id INTEGER NOT NULL,
    product INTEGER NOT NULL,
    paid INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS character_state (
    character_id INTEGER NOT NULL,
    kind TEXT NOT NULL,
    data TEXT NOT NULL,
    PRIMARY KEY (character_id, kind)
);
"""

# Character ids start high so that they use both 32-bit words of the 64-bit id on the wire.
_FIRST_CHARACTER_ID = (1 << 32) + 1

_SCRYPT = dict(n=2 ** 14, r=8, p=1, dklen=32)


def _hash_password(password, salt):
    return hashlib.scrypt(password.encode("utf-8"), salt=salt, **_SCRYPT)


def token_digest(token):
    """What the stores keep of a session token: the tokens are long random strings, so a plain
    SHA-256 is enough to make a leaked store useless for logging in, and it still finds the row."""
    return hashlib.sha256(token.encode("utf-8")).hexdigest()


class Store:
    def __init__(self, path):
        folder = os.path.dirname(path)
        if folder:
            os.makedirs(folder, mode=0o700, exist_ok=True)
        # Held for a whole transaction: another thread's statement never lands inside one.
        self._lock = threading.RLock()
        self._depth = 0
        self._db = sqlite3.connect(path, check_same_thread=False)
        self._db.executescript(_SCHEMA)
        self._digest_old_sessions()
        row = self._db.execute("SELECT seq FROM sqlite_sequence WHERE name = 'character'").fetchone()
        if row is None:
            self._db.execute("INSERT INTO sqlite_sequence (name, seq) VALUES ('character', ?)",
                             (_FIRST_CHARACTER_ID - 1,))
        self._db.commit()

    def close(self):
        with self._lock:
            self._db.close()

    @contextlib.contextmanager
    def transaction(self):
        """Every change made inside commits at its end, or none when it raises (the exception goes
        on). A transaction inside another is part of the outer one."""
        with self._lock:
            self._depth += 1
            try:
                yield
            except BaseException:
                if self._depth == 1:
                    self._db.rollback()
                raise
            else:
                if self._depth == 1:
                    self._db.commit()
            finally:
                self._depth -= 1

    def _commit(self):
        if not self._depth:
            self._db.commit()

    def _digest_old_sessions(self):
        """A store of an earlier version kept the session tokens in clear: their digests take their
        place and the clear table goes."""
        old = self._db.execute("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'sdk_session'").fetchone()
        if old is None:
            return
        # Freed pages are zeroed, so no clear token stays behind in the file.
        self._db.execute("PRAGMA secure_delete = ON")
        for token, account_name in self._db.execute("SELECT token, account_name FROM sdk_session").fetchall():
            self._db.execute("INSERT OR REPLACE INTO sdk_session_digest (digest, account_name) VALUES (?, ?)",
                             (token_digest(token), account_name))
        self._db.execute("DROP TABLE sdk_session")

    # Accounts -------------------------------------------------------------------------------
    def register(self, name, password, main_channel):
        """The new account's (id, key), or None when the name is taken."""
        salt = secrets.token_bytes(16)
        key = secrets.randbits(63) | 1
        # The slow hash before the lock: it holds up no other request.
        digest = _hash_password(password, salt)
        with self._lock:
            try:
                cur = self._db.execute(
                    "INSERT INTO account (name, salt, hash, account_key, main_channel) VALUES (?, ?, ?, ?, ?)",
                    (name, salt, digest, key, main_channel))
                self._commit()
            except sqlite3.IntegrityError:
                return None
            return cur.lastrowid, key

    def check_login(self, name, password):
        """(id, key) of the account when the password matches, else None."""
        with self._lock:
            row = self._db.execute("SELECT id, salt, hash, account_key FROM account WHERE name = ?",
                                   (name,)).fetchone()
        if row is None:
            return None
        account_id, salt, stored, key = row
        if not hmac.compare_digest(_hash_password(password, salt), stored):
            return None
        return account_id, key

    def account(self, account_id):
        with self._lock:
            row = self._db.execute("SELECT id, name, account_key FROM account WHERE id = ?",
                                   (account_id,)).fetchone()
        return None if row is None else {"id": row[0], "name": row[1], "key": row[2]}

    def set_last_server(self, account_id, server_id):
        with self._lock:
            self._db.execute("UPDATE account SET last_server = ? WHERE id = ?", (server_id, account_id))
            self._commit()

    # SDK sessions: the channel's user server issues them; the login server only looks them up.
    def add_sdk_session(self, token, account_name):
        with self._lock:
            self._db.execute("INSERT OR REPLACE INTO sdk_session_digest (digest, account_name) VALUES (?, ?)",
                             (token_digest(token), account_name))
            self._commit()

    def sdk_session_name(self, token):
        """The account name a session token was issued for, or None."""
        if not token:
            return None
        with self._lock:
            row = self._db.execute("SELECT account_name FROM sdk_session_digest WHERE digest = ?",
                                   (token_digest(token),)).fetchone()
        return row[0] if row else None

    def sdk_account(self, token, main_channel):
        """(id, key, name) of the account behind a session token, made on its first use."""
        name = self.sdk_session_name(token)
        if name is None:
            return None
        with self._lock:
            found = self._db.execute("SELECT id, account_key FROM account WHERE name = ?", (name,)).fetchone()
        if found is None:
            # An SDK account has no game password: a random one that nobody knows.
            made = self.register(name, secrets.token_hex(16), main_channel)
            if made is None:
                return None
            found = made
        return found[0], found[1], name

    # Characters -----------------------------------------------------------------------------
    def characters(self, account_id, server_id):
        with self._lock:
            rows = self._db.execute(
                "SELECT id, name, gender, level FROM character WHERE account_id = ? AND server_id = ? ORDER BY id",
                (account_id, server_id)).fetchall()
        return [{"id": r[0], "name": r[1], "gender": r[2], "level": r[3]} for r in rows]

    def server_characters(self, server_id):
        """Every character of one server, by id: the rankings' and the arena's players."""
        with self._lock:
            rows = self._db.execute("SELECT id, name, level FROM character WHERE server_id = ? ORDER BY id",
                                    (server_id,)).fetchall()
        return [{"id": r[0], "name": r[1], "level": r[2]} for r in rows]

    def character(self, character_id):
        with self._lock:
            row = self._db.execute("SELECT id, account_id, server_id, name, gender, level FROM character WHERE id = ?",
                                   (character_id,)).fetchone()
        if row is None:
            return None
        return dict(zip(("id", "account_id", "server_id", "name", "gender", "level"), row))

    def create_character(self, account_id, server_id, name, gender):
        """The new character's id, or None when the name is taken."""
        with self._lock:
            try:
                cur = self._db.execute(
                    "INSERT INTO character (account_id, server_id, name, gender) VALUES (?, ?, ?, ?)",
                    (account_id, server_id, name, gender))
                self._commit()
            except sqlite3.IntegrityError:
                return None
            return cur.lastrowid

    def set_character_level(self, character_id, level):
        """The level the character list shows, kept with the figures' level."""
        with self._lock:
            self._db.execute("UPDATE character SET level = ? WHERE id = ?", (level, character_id))
            self._commit()

    # Per-character state of the game features, one JSON document per feature ---------------

    def state(self, character_id, kind, default=None):
        with self._lock:
            row = self._db.execute("SELECT data FROM character_state WHERE character_id = ? AND kind = ?",
                                   (character_id, kind)).fetchone()
        return json.loads(row[0]) if row else default

    def set_state(self, character_id, kind, value):
        with self._lock:
            self._db.execute("INSERT OR REPLACE INTO character_state (character_id, kind, data) VALUES (?, ?, ?)",
                             (character_id, kind, json.dumps(value, sort_keys=True)))
            self._commit()

    def character_by_name(self, name):
        with self._lock:
            row = self._db.execute("SELECT id FROM character WHERE name = ?", (name,)).fetchone()
        return row[0] if row else None

    def add_request(self, kind, value):
        """An operator's request for the running server (a subcommand of the server program)."""
        with self._lock:
            self._db.execute("INSERT INTO operator_request (kind, data) VALUES (?, ?)", (kind, json.dumps(value)))
            self._commit()

    def take_requests(self):
        """The waiting requests, oldest first, removed: [(kind, value)]."""
        with self._lock:
            rows = self._db.execute("SELECT id, kind, data FROM operator_request ORDER BY id").fetchall()
            if rows:
                self._db.execute("DELETE FROM operator_request WHERE id <= ?", (rows[-1][0],))
                self._commit()
        return [(kind, json.loads(data)) for _, kind, data in rows]

    def take_request(self):
        """The oldest waiting request, removed, or None. Inside a transaction its removal commits
        with what is done for it."""
        with self._lock:
            row = self._db.execute("SELECT id, kind, data FROM operator_request ORDER BY id LIMIT 1").fetchone()
            if row is None:
                return None
            self._db.execute("DELETE FROM operator_request WHERE id = ?", (row[0],))
            self._commit()
        return row[1], json.loads(row[2])

    # Payment orders: made by the game server for a recharge offer, paid once -----------------

    def add_order(self, order_id, character_id, product):
        with self._lock:
            self._db.execute("INSERT INTO pay_order (order_id, character_id, product) VALUES (?, ?, ?)",
                             (order_id, character_id, product))
            self._commit()

    def order(self, order_id):
        with self._lock:
            row = self._db.execute("SELECT order_id, character_id, product, paid FROM pay_order WHERE order_id = ?",
                                   (order_id,)).fetchone()
        return None if row is None else dict(zip(("order_id", "character_id", "product", "paid"), row))

    def mark_paid(self, order_id):
        """True for the one call that turns an unpaid order paid."""
        with self._lock:
            cur = self._db.execute("UPDATE pay_order SET paid = 1 WHERE order_id = ? AND paid = 0", (order_id,))
            self._commit()
            return cur.rowcount == 1
