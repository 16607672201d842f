"""The character's figures (level, experience, strength, gold, silver, VIP level, function switches)
and backpack as the features' handlers share them, kept in the store."""
import struct
import time

from . import codec

FIGURES = "figures"
BACKPACK = "backpack"
# What a new character starts with.
# The task list (function switch 256) is open from the start.
START = {"exp": 0, "strength": 60, "gold": 100, "silver": 1000, "vip": 0, "switches": 256}


def figures(ctx, session):
    found = ctx.store.character(session.character_id) or {}
    stored = ctx.store.state(session.character_id, FIGURES)
    if stored is None:
        stored = dict(START, level=found.get("level", 1))
    return stored


def set_figures(ctx, session, value):
    ctx.store.set_state(session.character_id, FIGURES, value)


def backpack(ctx, session):
    return ctx.store.state(session.character_id, BACKPACK, {"next_id": 1, "items": {}})


def add_goods(ctx, session, goods_id, count):
    """The backpack item of the goods after adding count (negative removes): (item id, goods, count)."""
    pack = backpack(ctx, session)
    for item_id, (goods, have) in pack["items"].items():
        if goods == goods_id:
            left = max(have + count, 0)
            if left:
                pack["items"][item_id] = [goods, left]
            else:
                del pack["items"][item_id]
            ctx.store.set_state(session.character_id, BACKPACK, pack)
            return int(item_id), goods, left
    if count <= 0:
        return 0, goods_id, 0
    item_id = pack["next_id"]
    pack["next_id"] += 1
    pack["items"][str(item_id)] = [goods_id, count]
    ctx.store.set_state(session.character_id, BACKPACK, pack)
    return item_id, goods_id, count


def today():
    """The server's day (UTC) that daily counts belong to."""
    return time.strftime("%Y-%m-%d", time.gmtime())


def daily_count(ctx, session, kind):
    """A count of today's (purchases of the day, say); a count of another day reads as 0."""
    stored = ctx.store.state(session.character_id, kind)
    return stored.get("count", 0) if isinstance(stored, dict) and stored.get("day") == today() else 0


def set_daily_count(ctx, session, kind, count):
    ctx.store.set_state(session.character_id, kind, {"day": today(), "count": count})


def item_record(item_id, goods_id, count):
    return struct.pack("<QIIII", item_id, goods_id, 0, 0, count)


def character_record(ctx, session):
    """The 192-byte character record of 901."""
    found = ctx.store.character(session.character_id) or {}
    f = figures(ctx, session)
    record = bytearray(192)
    struct.pack_into("<QQ", record, 0, session.character_id, session.account_id or 0)
    record[16:48] = codec.text(found.get("name", ""), 32)
    # The avatar picture's name, as the last 4013 set it; the client keeps at most 51 bytes of it.
    record[48:100] = codec.text(f.get("avatar", ""), 52)
    struct.pack_into("<IIIIIIII", record, 116, f["gold"], f["silver"],
                     f.get("store_coin", 0), found.get("gender", 1), f["level"],
                     f["exp"], f["vip"], f["strength"])
    struct.pack_into("<I", record, 148, f.get("skill_points", 0))
    from . import talent
    struct.pack_into("<I", record, 156, talent.state(ctx, session)["points"])
    struct.pack_into("<Q", record, 172, f["switches"])
    return bytes(record)
