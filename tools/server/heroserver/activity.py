"""Requests of the client's ActivityMessageProcesser on the game server (type 9001, answered under
9002 with the request code + 1): the activity list with one sample activity of each kind 1 to 9
(activity id = kind), their pages, and taking their awards. Taken awards and draws are kept per
character; a taken award adds its goods to the backpack."""
import logging
import struct

from . import codec, errors
from .player import add_goods, figures, item_record, set_figures
from .registry import GAME, handles
from .tables import rows, u32

log = logging.getLogger("heroserver.activity")

ACTIVITY_MESSAGE = 9002
ACTIVITY = "activity"
TEXT = 64
GOODS = 4001
DRAW_PRICE = 20
FREE_DRAWS = 1
NAMES = {1: "Month card", 2: "First recharge", 3: "Growth plan", 4: "Charge awards", 5: "Online awards",
         6: "Login awards", 7: "Hero draw", 8: "News", 9: "Elite awards"}
# Broadcast entries' go numbers (0: no button).
GO_TARGETS = (0, 48, 59)


def _state(ctx, session):
    return ctx.store.state(session.character_id, ACTIVITY, {"taken": {}, "free": FREE_DRAWS})


def _save(ctx, session, stored):
    ctx.store.set_state(session.character_id, ACTIVITY, stored)


def _ok(code, payload=b""):
    return [(ACTIVITY_MESSAGE, struct.pack("<II", code, errors.OK) + payload)]


def _refused(code, result=errors.BAD_INPUT):
    return [(ACTIVITY_MESSAGE, struct.pack("<II", code, result))]


def _texts(*values):
    return b"".join(codec.text(v, TEXT) for v in values)


def _award(goods=GOODS, count=1):
    return struct.pack("<II", goods, count)


def _timed_items(kind):
    """Online awards: one at 0 minutes; login awards: one at day 1; charge awards: one at 100 gold."""
    if kind == 4:
        return [struct.pack("<III", 1, 1, 0) + codec.text("Recharge 100 gold", 516) + _award() + bytes(16)]
    return [struct.pack("<IIII", 1, 0 if kind == 5 else 1, GOODS, 1) + bytes(16)]


def _reached(kind):
    return kind in (5, 6)


def _page(ctx, session, code, kind):
    taken = _state(ctx, session)["taken"]
    items = _timed_items(kind)
    states = [(int(k.split("/")[1]), 1) for k in sorted(taken) if k.startswith("%d/" % kind)]
    return _ok(code, struct.pack("<I", 1) + _texts(NAMES[kind], "Sample", "All year") + struct.pack("<III", 0, 0, len(items)) +
               b"".join(items) + struct.pack("<I", len(states)) + b"".join(struct.pack("<II", *s) for s in states))


def _first_hero():
    for row in rows("hero.xml"):
        if u32(row, "hero_id"):
            return u32(row, "hero_id")
    return 0


def _elite_nodes():
    return [u32(r, "id") for r in rows("elite_copy_node.xml") if u32(r, "id")]


def _broadcast():
    entries = []
    for i, go in enumerate(GO_TARGETS):
        entries.append(struct.pack("<I", i + 1) + codec.text("News %d" % (i + 1), 100) + codec.text("Read on", 500) +
                       struct.pack("<IIIII", go, 0, 0, 0, 0) + bytes(8))
    return _texts("News") + struct.pack("<I", len(entries)) + b"".join(entries)


def _elite():
    """Details 1.. naming an elite node each; one row per node, of one to three players."""
    nodes = _elite_nodes()[:3]
    details = [struct.pack("<II", i + 1, n) + bytes(284) for i, n in enumerate(nodes)]
    rows_ = [bytes(244) + struct.pack("<II", 1, i + 1) + bytes(120) for i in range(len(nodes))]
    return (bytes(64) + _texts("Elite awards", "Pass the elite nodes") + struct.pack("<III", 0, 0, len(details)) +
            b"".join(details) + struct.pack("<I", len(rows_)) + b"".join(rows_))


@handles(9001, GAME)
def activity_request(ctx, session, body):
    if session.character_id is None:
        return []
    r = codec.Reader(body)
    op = r.u32(0)
    reply = op + 1
    if op == 9107:
        records = b"".join(struct.pack("<III", k, k, 1) + codec.text(NAMES[k], TEXT) + struct.pack("<I", 0)
                           for k in sorted(NAMES))
        return _ok(reply, struct.pack("<I", len(NAMES)) + records)
    if op == 9109:
        return _ok(reply, struct.pack("<IIII", 0, 0, 0, 1) + _award())
    if op in (9111, 9115, 9119):
        # No month card, no recharge, and no growth-plan step reached by a new character.
        return _refused(reply)
    if op == 9113:
        return _ok(reply, _texts("First recharge", "Double gold", "", "", "") + struct.pack("<IIIIIII", 0, 100, 0, 0, 0,
                                                                                        100, 1) + _award())
    if op == 9117:
        return _ok(reply, struct.pack("<II", 1, 1) + bytes(64) + struct.pack("<IIIII", 10, 100, 0, 0, 0) + bytes(64))
    if op == 9121:
        return _ok(reply, struct.pack("<IIII", 1, 1, 0, 1) + _award())
    kinds = {9123: 5, 9127: 4, 9135: 6}
    if op in kinds:
        return _page(ctx, session, reply, kinds[op])
    takes = {9125: 5, 9129: 4, 9137: 6}
    if op in takes:
        kind, key = takes[op], r.u32(8)
        stored = _state(ctx, session)
        name = "%d/%d" % (kind, key)
        if key != 1 or not _reached(kind) or name in stored["taken"]:
            return _refused(reply)
        stored["taken"][name] = 1
        _save(ctx, session, stored)
        item = item_record(*add_goods(ctx, session, GOODS, 1))
        f = figures(ctx, session)
        return _ok(reply, struct.pack("<IIIIII", key, 1, f["strength"], f["gold"], f["silver"], 1) + item)
    if op == 9131:
        stored = _state(ctx, session)
        return _ok(reply, _texts("Hero draw", "Draw a hero", "All year") +
                   struct.pack("<IIIIII", 0, 0, _first_hero(), 0, DRAW_PRICE, stored["free"]))
    if op == 9133:
        stored = _state(ctx, session)
        f = figures(ctx, session)
        if stored["free"] > 0:
            stored["free"] -= 1
        elif f["gold"] >= DRAW_PRICE:
            f["gold"] -= DRAW_PRICE
            set_figures(ctx, session, f)
        else:
            return _refused(reply)
        _save(ctx, session, stored)
        item = item_record(*add_goods(ctx, session, GOODS, 1))
        return _ok(reply, struct.pack("<IIII", stored["free"], f["strength"], f["gold"], f["silver"]) +
                   struct.pack("<IIIII", 0, 0, 0, GOODS, 1) + struct.pack("<I", 1) + item + struct.pack("<III", 0, 0, 0))
    if op == 9141:
        return _ok(reply, _broadcast())
    if op == 9143:
        return _ok(reply, _elite())
    log.warning("activity operation %d has no answer", op)
    return []
