"""Requests of the client's RewardMessageProcesser on the game server (type 1900, answered under
1901): an exchange code (1902 -> 1903). Each code of the sample table "exchange_code.xml" rewards a
character once, by a mail with its rewards; the answer is a language text id: 20000301 done,
20000302 an unknown code, 20000303 a code this character has used."""
import logging
import struct

from . import codec, errors, mail, tables
from .registry import GAME, handles

log = logging.getLogger("heroserver.reward")

REWARD_MESSAGE = 1901
USED = "exchange_codes"
CODE_FIELD = 64


def code_rewards(code):
    for e in tables.rows("exchange_code.xml"):
        if e.get("code") == code:
            return {"title": e.get("title", ""), "goods": tables.u32(e, "goods_id"), "amount": tables.u32(e, "amount")}
    return None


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
            mail.keep(ctx, session.character_id, rewards["title"], "Your exchange code's rewards.", attachments)[1]]
