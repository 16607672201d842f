"""Requests of the client's BackPackMessageProcesser on the game server (type 5999, answered under
6000): the full item list after the login (6002, before any hero list: the recruit split reads the
stone counts), selling (6005 -> 6006), combining (6009 -> 6010) and experience items (6011 -> 6012).
An item, book or hero the player does not have is answered with result 10001."""
import logging
import struct

from . import codec, errors
from .player import add_goods, backpack, figures, item_record, set_figures
from .registry import GAME, game_data, handles
from .tables import rows, u32

log = logging.getLogger("heroserver.backpack")

OBJ_MESSAGE = 6000


def _goods():
    return {u32(o, "obj_id"): u32(o, "price") for o in rows("obj.xml") if u32(o, "obj_id")}


@game_data(200)
def item_list(ctx, session):
    items = sorted((int(i), g, c) for i, (g, c) in backpack(ctx, session)["items"].items())
    return [(OBJ_MESSAGE, struct.pack("<II", 6002, len(items)) + b"".join(item_record(*i) for i in items))]


def _refused(op, result):
    return [(OBJ_MESSAGE, struct.pack("<II", op, result))]


@handles(5999, GAME)
def goods_request(ctx, session, body):
    if session.character_id is None:
        return []
    r = codec.Reader(body)
    op = r.u32(0)
    if op == 6005:
        item_id, count = r.u64(4), r.u32(12)
        held = backpack(ctx, session)["items"].get(str(item_id))
        if held is None:
            return _refused(6006, errors.NOT_FOUND)
        goods, have = held
        if count == 0 or count > have:
            return _refused(6006, errors.BAD_INPUT)
        _, _, left = add_goods(ctx, session, goods, -count)
        f = figures(ctx, session)
        f["silver"] += _goods().get(goods, 0) * count
        set_figures(ctx, session, f)
        return [(OBJ_MESSAGE, struct.pack("<IIII", 6006, errors.OK, f["silver"], 1) + item_record(item_id, goods, left))]
    if op == 6009:
        # No recipe is served here: a book the goods table lacks is not found, any other is refused.
        return _refused(6010, errors.NOT_FOUND if r.u32(4) not in _goods() else errors.BAD_INPUT)
    if op == 6011:
        # The heroes are not kept by this server yet, so every hero is one the player does not have.
        return _refused(6012, errors.NOT_FOUND)
    log.warning("goods operation %d has no answer", op)
    return []
