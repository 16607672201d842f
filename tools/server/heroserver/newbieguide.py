"""Requests of the client's NewbieGuideMessageProcesser on the game server: saving a guide step
(18001 with operation 18004, answered by 18002 / 18005), and the saved records after the login
(18003). One record per stage type, kept in the store."""
import logging
import struct

from . import codec, errors
from .registry import GAME, game_data, handles

log = logging.getLogger("heroserver.newbieguide")

GUIDE_MESSAGE = 18002
KIND = "newbie_guide"


def _record(stage, step, remark):
    # The 16 leading bytes are the server's own and carry nothing here.
    return bytes(16) + struct.pack("<iii", stage, step, remark)


def _records(ctx, session):
    return ctx.store.state(session.character_id, KIND, {})


@game_data(500)
def guide_data(ctx, session):
    saved = _records(ctx, session)
    stages = sorted(saved, key=int)
    body = struct.pack("<II", 18003, len(stages)) + b"".join(_record(int(s), *saved[s]) for s in stages)
    return [(GUIDE_MESSAGE, body)]


@handles(18001, GAME)
def save_guide(ctx, session, body):
    r = codec.Reader(body)
    if session.character_id is None or r.u32(0) != 18004:
        return []
    stage, step, remark = r.s32(4), r.s32(8), r.s32(12)
    saved = _records(ctx, session)
    saved[str(stage)] = [step, remark]
    ctx.store.set_state(session.character_id, KIND, saved)
    return [(GUIDE_MESSAGE, struct.pack("<III", 18005, errors.OK, 1) + _record(stage, step, remark))]
