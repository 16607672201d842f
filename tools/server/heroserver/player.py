"""The character's figures (level, experience, strength, gold, silver, VIP level, function switches)
and backpack as the features' handlers share them, kept in the store. Experience raises the level by
"level_exp.xml", and a level reached fills the strength up to the new level's limit (strength bought
above it is kept), opens the functions "function_open.xml" gives it (their switch bits are set and
each reaches the client as 904) and gives its award, after which the client gets the whole item
list again (6002)."""
import logging
import struct
import time

from . import clock, codec
from .tables import rows, u32

log = logging.getLogger("heroserver.player")

FIGURES = "figures"
BACKPACK = "backpack"
CHARACTER_INFO = 900
FUNCTION_OPENED = 904
OBJ_MESSAGE = 6000
ITEM_LIST = 6002
# The 64-bit switches hold the functions 1 to 64.
MAX_FUNCTION = 64
# What a new character starts with; its switches are the functions open at its level.
START = {"exp": 0, "strength": 60, "gold": 100, "silver": 1000, "vip": 0}
# The strength limit of a level the table does not list.
STRENGTH_CAP = 150


def function_levels():
    """(function number, opening level) of every function, in table order; numbers outside 1..64 are
    dropped with a log line."""
    found = []
    for row in rows("function_open.xml"):
        func = u32(row, "func")
        if not 1 <= func <= MAX_FUNCTION:
            log.warning("function_open.xml: function %d has no switch bit; dropped", func)
            continue
        found.append((func, u32(row, "level")))
    return found


def switches_at(level):
    """The switch bits of every function open at the level."""
    bits = 0
    for func, opens in function_levels():
        if opens <= level:
            bits |= 1 << (func - 1)
    return bits


def figures(ctx, session):
    found = ctx.store.character(session.character_id) or {}
    stored = ctx.store.state(session.character_id, FIGURES)
    if stored is None:
        level = found.get("level", 1)
        stored = dict(START, level=level, switches=switches_at(level))
    return stored


def level_needs():
    """Experience each level needs to reach the next ("exp" of level_exp.xml)."""
    return {u32(r, "lv"): u32(r, "exp") for r in rows("level_exp.xml") if u32(r, "lv")}


def level_awards():
    """(goods, count) given on reaching each level that has an award."""
    return {u32(r, "lv"): (u32(r, "award_id"), u32(r, "award_num")) for r in rows("level_exp.xml")
            if u32(r, "lv") and u32(r, "award_id") and u32(r, "award_num")}


def strength_limit(level):
    """The strength limit of the level, as the client reads it from its level table."""
    for row in rows("level_exp.xml"):
        if u32(row, "lv") == level:
            return u32(row, "strength_limit") or STRENGTH_CAP
    return STRENGTH_CAP


def gain(ctx, session, exp=0, silver=0, gold=0):
    """Adds experience, silver and gold; the level rises while the experience covers the level's need
    and the table has the next level (the rest is kept at the top level), and a level reached fills
    the strength up to its limit (the level-up window shows the strength before and after). Returns
    the saved figures and the 904 of each function the new level opened, then, when a level passed
    gives goods, the whole item list: a caller adds its own goods before, so that the list sent behind
    its reply holds them."""
    f = figures(ctx, session)
    needs = level_needs()
    f["exp"] += exp
    f["silver"] += silver
    f["gold"] += gold
    reached = []
    while f["level"] + 1 in needs and needs.get(f["level"], 0) > 0 and f["exp"] >= needs[f["level"]]:
        f["exp"] -= needs[f["level"]]
        f["level"] += 1
        reached.append(f["level"])
    if reached and f["strength"] < strength_limit(f["level"]):
        f["strength"] = strength_limit(f["level"])
        # Full: the recovery that ran below the old limit has nothing more to give.
        from . import cooling
        cooling.stop_strength_timer(session)
    pushes = open_functions(f)
    set_figures(ctx, session, f)
    if reached:
        ctx.store.set_character_level(session.character_id, f["level"])
    awards = level_awards()
    given = [awards[lv] for lv in reached if lv in awards]
    for goods, count in given:
        add_goods(ctx, session, goods, count)
    if given:
        pushes.append((OBJ_MESSAGE, item_list_body(ctx, session)))
    return f, pushes


def open_functions(f):
    """Sets in the figures the switches of the functions open at their level; the 904 of each newly set."""
    have = int(f.get("switches", 0))
    pushes = []
    for func, opens in function_levels():
        bit = 1 << (func - 1)
        if opens <= f["level"] and not have & bit:
            have |= bit
            pushes.append((CHARACTER_INFO, struct.pack("<II", FUNCTION_OPENED, func)))
    f["switches"] = have
    return pushes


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
    return time.strftime("%Y-%m-%d", clock.gmtime())


def daily_count(ctx, session, kind):
    """A count of today's (purchases of the day, say); a count of another day reads as 0."""
    stored = ctx.store.state(session.character_id, kind)
    return stored.get("count", 0) if isinstance(stored, dict) and stored.get("day") == today() else 0


def set_daily_count(ctx, session, kind, count):
    ctx.store.set_state(session.character_id, kind, {"day": today(), "count": count})


def item_record(item_id, goods_id, count):
    return struct.pack("<QIIII", item_id, goods_id, 0, 0, count)


def item_list_body(ctx, session):
    """6002: every backpack item, by item id."""
    items = sorted((int(i), g, c) for i, (g, c) in backpack(ctx, session)["items"].items())
    return struct.pack("<II", ITEM_LIST, len(items)) + b"".join(item_record(*i) for i in items)


def character_record(ctx, session):
    """The 192-byte character record of 901."""
    found = ctx.store.character(session.character_id) or {}
    f = figures(ctx, session)
    record = bytearray(192)
    struct.pack_into("<QQ", record, 0, session.character_id, session.account_id or 0)
    record[16:48] = codec.text(found.get("name", ""), 32)
    # The avatar picture's name, as the last 4013 set it (the default look's before any); the client
    # keeps at most 51 bytes of it.
    from .hero import default_avatar
    record[48:100] = codec.text(f.get("avatar") or default_avatar(found.get("gender", 1)), 52)
    struct.pack_into("<IIIIIIII", record, 116, f["gold"], f["silver"],
                     f.get("store_coin", 0), found.get("gender", 1), f["level"],
                     f["exp"], f["vip"], f["strength"])
    struct.pack_into("<I", record, 148, f.get("skill_points", 0))
    from . import talent
    struct.pack_into("<I", record, 156, talent.state(ctx, session)["points"])
    struct.pack_into("<Q", record, 172, f["switches"])
    return bytes(record)
