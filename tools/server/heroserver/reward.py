"""Requests of the client's RewardMessageProcesser on the game server (type 1900, answered under
1901): an exchange code (1902 -> 1903). Each code of the sample table "exchange_code.xml" rewards a
character once, by a mail with its rewards; the answer is a language text id: 20000301 done,
20000302 an unknown code, 20000303 a code this character has used."""
import logging
import struct
import time

from . import codec, errors, tables
from .registry import GAME, handles

log = logging.getLogger("heroserver.reward")

REWARD_MESSAGE = 1901
USED = "exchange_codes"
MAILS = "mailbox"
MAIL_MESSAGE = 2401
CODE_FIELD = 64


def code_rewards(code):
    for e in tables.rows("exchange_code.xml"):
        if e.get("code") == code:
            return {"title": e.get("title", ""), "goods": tables.u32(e, "goods_id"), "amount": tables.u32(e, "amount")}
    return None


def mail_record(mail):
    """The 392-byte full mail record of 2407 and its attachment pairs."""
    pairs = [(g, n) for g, n in mail["attachments"] if g and n]
    return (struct.pack("<Q", mail["id"]) + bytes(8) + struct.pack("<II", 0, 0) + codec.text("System", 32) +
            codec.text(mail["title"], 64) + codec.text(mail["content"], 256) +
            struct.pack("<IIII", mail["sent"], 0, 0, 0) + struct.pack("<I", len(pairs)) +
            b"".join(struct.pack("<II", g, n) for g, n in pairs))


def add_mail(ctx, session, title, content, attachments):
    """Keeps a mail for the character and pushes it (2407) to its link."""
    box = ctx.store.state(session.character_id, MAILS, {"next_id": 1, "mails": []})
    mail = {"id": (session.character_id << 16) ^ box["next_id"], "title": title, "content": content,
            "sent": int(time.time()), "attachments": [list(a) for a in attachments]}
    box["next_id"] += 1
    box["mails"].append(mail)
    ctx.store.set_state(session.character_id, MAILS, box)
    return (MAIL_MESSAGE, struct.pack("<I", 2407) + mail_record(mail))


@handles(1900, GAME)
def reward_request(ctx, session, body):
    if session.character_id is None:
        return []
    r = codec.Reader(body)
    if r.u32(0) != 1902:
        return []
    code = r.text(16, CODE_FIELD)
    rewards = code_rewards(code) if code else None
    if rewards is None:
        return [(REWARD_MESSAGE, struct.pack("<II", 1903, errors.EXCHANGE_UNKNOWN))]
    used = ctx.store.state(session.character_id, USED, [])
    if code in used:
        return [(REWARD_MESSAGE, struct.pack("<II", 1903, errors.EXCHANGE_USED))]
    ctx.store.set_state(session.character_id, USED, used + [code])
    attachments = [(rewards["goods"], rewards["amount"])]
    log.info("exchange code %r taken by character %d", code, session.character_id)
    return [(REWARD_MESSAGE, struct.pack("<II", 1903, errors.EXCHANGE_DONE)),
            add_mail(ctx, session, rewards["title"], "Your exchange code's rewards.", attachments)]
