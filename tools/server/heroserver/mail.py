"""Mail of the client's MailMessageProcesser (2400, answered under 2401). The client writes no mail:
mails are kept in the store per character, written by the operator's "mail" subcommand and taken up
by the running server, which sends a connected owner the new mail (2407) at once.

At entry the compact list (2415) of the unexpired mails; asking for a mail's content (2406) gives
2416, and 2417 with the read time on its first reading, or 2418 for a mail the player does not
have; taking the attachments (2404) gives 2405 with the changed items and the four figures, after
which the mail is gone (2413). A mail without attachments, or one already emptied, is refused."""
import logging
import struct

from . import clock, codec, errors, player
from .registry import GAME, game_data, handles
from .tables import rows, u32

log = logging.getLogger("heroserver.mail")

MAIL_MESSAGE = 2401
MAILS = "mails"
# Mail ids use both 32-bit words, as every 64-bit id on the wire may.
FIRST_MAIL_ID = (3 << 32) + 1
SENDER = "System"
NAME_SIZE, TITLE_SIZE, CONTENT_SIZE = 32, 64, 256


def _now():
    return int(clock.now())


def _mails(ctx, character_id):
    return ctx.store.state(character_id, MAILS, {"next_id": FIRST_MAIL_ID, "mails": {}})


def _save(ctx, character_id, stored):
    ctx.store.set_state(character_id, MAILS, stored)


def _live(ctx, character_id, now=None):
    """The unexpired mails, oldest first; expired ones are dropped from the store."""
    now = _now() if now is None else now
    stored = _mails(ctx, character_id)
    expired = [k for k, m in stored["mails"].items() if m["expires"] and m["expires"] <= now]
    for k in expired:
        del stored["mails"][k]
    if expired:
        _save(ctx, character_id, stored)
    return sorted(((int(k), m) for k, m in stored["mails"].items()), key=lambda km: (km[1]["sent"], km[0]))


def _pairs(m):
    return struct.pack("<I", len(m["goods"])) + b"".join(struct.pack("<II", g, n) for g, n in m["goods"])


def full_record(mail_id, m):
    """The 392-byte record and its attachments (2407, 2414)."""
    return (struct.pack("<Q", mail_id) + bytes(16) + codec.text(m["sender"], NAME_SIZE) +
            codec.text(m["title"], TITLE_SIZE) + codec.text(m["text"], CONTENT_SIZE) +
            struct.pack("<IIII", m["sent"], m["expires"] or 0, m["read"], 0) + _pairs(m))


def compact_record(mail_id, m):
    return (struct.pack("<QII", mail_id, 0, 0) + codec.text(m["sender"], NAME_SIZE) +
            codec.text(m["title"], TITLE_SIZE) + struct.pack("<IIII", m["sent"], m["expires"] or 0, m["read"], 0))


@game_data(910)
def mail_list(ctx, session):
    mails = _live(ctx, session.character_id)
    return [(MAIL_MESSAGE, struct.pack("<II", 2415, len(mails)) + b"".join(compact_record(i, m) for i, m in mails))]


def _find(ctx, session, mail_id):
    return dict(_live(ctx, session.character_id)).get(mail_id)


def _content(ctx, session, mail_id):
    m = _find(ctx, session, mail_id) if mail_id else None
    if m is None:
        return [(MAIL_MESSAGE, struct.pack("<II", 2418, errors.NOT_FOUND))]
    replies = [(MAIL_MESSAGE, struct.pack("<IQ", 2416, mail_id) + codec.text(m["text"], CONTENT_SIZE) + _pairs(m))]
    if not m["read"]:
        stored = _mails(ctx, session.character_id)
        stored["mails"][str(mail_id)]["read"] = m["read"] = _now()
        _save(ctx, session.character_id, stored)
        replies.append((MAIL_MESSAGE, struct.pack("<IQI", 2417, mail_id, m["read"])))
    return replies


def _take(ctx, session, mail_id):
    m = _find(ctx, session, mail_id) if mail_id else None
    if m is None:
        return [(MAIL_MESSAGE, struct.pack("<II", 2405, errors.NOT_FOUND))]
    if not m["goods"]:
        return [(MAIL_MESSAGE, struct.pack("<II", 2405, errors.TAKEN_ALREADY))]
    items = [player.item_record(*player.add_goods(ctx, session, g, n)) for g, n in m["goods"]]
    stored = _mails(ctx, session.character_id)
    del stored["mails"][str(mail_id)]
    _save(ctx, session.character_id, stored)
    f = player.figures(ctx, session)
    return [(MAIL_MESSAGE, struct.pack("<III", 2405, errors.OK, len(items)) + b"".join(items) +
             struct.pack("<IIII", f["exp"], f["gold"], f["silver"], f["strength"])),
            (MAIL_MESSAGE, struct.pack("<IQ", 2413, mail_id))]


@handles(2400, GAME)
def mail_request(ctx, session, body):
    if session.character_id is None:
        return []
    op, mail_id = struct.unpack_from("<IQ", bytes(body) + bytes(12))
    if op == 2404:
        return _take(ctx, session, mail_id)
    if op == 2406:
        return _content(ctx, session, mail_id)
    return []


def goods_ids():
    return {u32(o, "obj_id") for o in rows("obj.xml") if u32(o, "obj_id")}


def check(title, text, goods, expires_in):
    """Why the operator's mail is refused, or None: texts that do not fit their fields, goods that
    obj.xml does not know or amounts of 0, an expiry that is not in the future."""
    if not title or len(title.encode("utf-8")) >= TITLE_SIZE:
        return "a title of 1 to %d bytes" % (TITLE_SIZE - 1)
    if len(text.encode("utf-8")) >= CONTENT_SIZE:
        return "a text of at most %d bytes" % (CONTENT_SIZE - 1)
    known = goods_ids()
    for g, n in goods:
        if g not in known or not 0 < n <= 0xFFFFFFFF:
            return "goods %d x %d" % (g, n)
    if expires_in is not None and expires_in <= 0:
        return "an expiry in the future"
    return None


def deliver(ctx, name, title, text, goods, expires_in=None, now=None):
    """Stores the mail for the named character and sends a connected owner 2407; its id, or None."""
    character_id = ctx.store.character_by_name(name)
    if character_id is None:
        log.warning("mail: no character named %r", name)
        return None
    reason = check(title, text, goods, expires_in)
    if reason:
        log.warning("mail to %r refused: %s", name, reason)
        return None
    mail_id, push = keep(ctx, character_id, title, text, goods, expires_in, now)
    for session in list(ctx.sessions):
        if session.character_id == character_id:
            session.push(*push)
    log.info("mail %d to %r stored", mail_id, name)
    return mail_id


def keep(ctx, character_id, title, text, goods, expires_in=None, now=None):
    """Stores a checked mail for the character: its id and the 2407 message that shows it."""
    now = _now() if now is None else now
    seconds = expires_in if expires_in is not None else ctx.config.mail_expiry_seconds
    stored = _mails(ctx, character_id)
    mail_id = stored["next_id"]
    stored["next_id"] += 1
    m = {"sender": SENDER, "title": title, "text": text, "goods": [list(p) for p in goods], "sent": now,
         "read": 0, "expires": now + int(seconds)}
    stored["mails"][str(mail_id)] = m
    _save(ctx, character_id, stored)
    return mail_id, (MAIL_MESSAGE, struct.pack("<I", 2407) + full_record(mail_id, m))
