"""Requests of the client's AccountMessageProcesser on the login server: registration (200 -> 201),
login by account and password (300 -> 301) or by the channel SDK's session token (207 -> 301), and
the character server's address for the chosen game server (304 -> 305)."""
import hashlib
import logging
import secrets
import struct
import time

from . import codec, errors
from .guesses import Guesses
from .registry import LOGIN, handles

log = logging.getLogger("heroserver.account")

LOGIN_REPLY_SIZE = 212


def _login_reply(result, account_id=0, key=0, name=""):
    body = bytearray(LOGIN_REPLY_SIZE)
    struct.pack_into("<IQ", body, 0, result, key)
    body[80:208] = codec.text(name, 128)
    struct.pack_into("<I", body, 208, account_id)
    return [(301, bytes(body))]


def _valid_account(name, password):
    return 0 < len(name.encode("utf-8")) < 128 and 0 < len(password.encode("utf-8")) < 128


def _standin_account_name(token):
    # A bounded name of the account's own characters, whatever the token holds.
    return "sdk_" + hashlib.sha256(token.encode("utf-8")).hexdigest()[:16]


def _logged_in(session, account_id, key, name):
    session.account_id, session.account_key, session.account_name = account_id, key, name
    log.info("account %s logged in (id %d)", name, account_id)


@handles(200, LOGIN)
def register(ctx, session, body):
    r = codec.Reader(body)
    name, password, main_channel = r.text(0, 128), r.text(128, 128), r.u32(260)
    if not _valid_account(name, password):
        return [(201, struct.pack("<I", errors.BAD_INPUT))]
    if ctx.store.register(name, password, main_channel) is None:
        return [(201, struct.pack("<I", errors.ACCOUNT_TAKEN))]
    log.info("account %s registered", name)
    return [(201, struct.pack("<I", errors.OK))]


# Wrong passwords an account name and a peer address may try before each next try must wait.
FREE_PER_NAME = 5
FREE_PER_ADDRESS = 20


def _guesses(ctx):
    if getattr(ctx, "login_guesses", None) is None:
        ctx.login_guesses = Guesses()
    return ctx.login_guesses


@handles(300, LOGIN)
def login(ctx, session, body):
    r = codec.Reader(body)
    name, password = r.text(0, 128), r.text(128, 128)
    if not _valid_account(name, password):
        return _login_reply(errors.BAD_INPUT)
    # Each check is a slow hash on the servers' one loop: guessing is slowed before it costs others.
    guesses, now = _guesses(ctx), time.monotonic()
    peer = session.peer[0] if isinstance(session.peer, tuple) and session.peer else str(session.peer)
    keys = ((("name", name), FREE_PER_NAME), (("address", peer), FREE_PER_ADDRESS))
    if any(guesses.wait(key, free, now) for key, free in keys):
        return _login_reply(errors.TOO_MANY_TRIES)
    for key, _free in keys:
        guesses.tried(key, now)
    found = ctx.store.check_login(name, password)
    if found is None:
        return _login_reply(errors.WRONG_PASSWORD)
    guesses.forget(keys[0][0])
    guesses.passed(keys[1][0])
    account_id, key = found
    _logged_in(session, account_id, key, name)
    return _login_reply(errors.OK, account_id, key, name)


@handles(207, LOGIN)
def sdk_login(ctx, session, body):
    r = codec.Reader(body)
    token, main_channel = r.text(0, 128), r.u32(128)
    if token and token in ctx.config.standin_tokens:
        # One account per stand-in token, made on first use: a later run finds its characters.
        ctx.store.add_sdk_session(token, _standin_account_name(token))
    found = ctx.store.sdk_account(token, main_channel) if token else None
    if found is None:
        return _login_reply(errors.BAD_SESSION)
    account_id, key, name = found
    _logged_in(session, account_id, key, name)
    return _login_reply(errors.OK, account_id, key, name)


@handles(304, LOGIN)
def character_server_address(ctx, session, body):
    r = codec.Reader(body)
    name, server_id, account_id = r.text(0, 128), r.u16(130), r.u32(136)
    known = {s["id"] for s in ctx.config.servers}
    # Only the account logged in on this link gets a ticket; 305 has no result, a ticket 0 refuses.
    if session.account_id is None or account_id != session.account_id or server_id not in known:
        log.warning("character server asked without a matching login (account %d, server %d)", account_id, server_id)
        return [(305, struct.pack("<I", 0) + codec.address("", 0))]
    ticket = secrets.randbits(31) | 1
    now = time.monotonic()
    # Tickets not shown in time go: the table holds only the ones still good.
    for stale in [t for t, held in ctx.tickets.items() if held[2] <= now]:
        del ctx.tickets[stale]
        ctx.selected.pop(stale, None)
    ctx.tickets[ticket] = (account_id, server_id, now + ctx.config.ticket_seconds)
    ctx.store.set_last_server(account_id, server_id)
    return [(305, struct.pack("<I", ticket) + codec.address(ctx.config.advertise_host, ctx.config.character_port))]
