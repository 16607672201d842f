"""The talents a character invests its talent points into (12001/12002): the list and the point
purchase state after the login (12004), investing points (12007), buying points with gold (12009)
and resetting one type or all (12011). Talents and points are kept in the store; levels and costs
come from talent.xml and talent_point_price.xml."""
import struct

from . import codec, errors, hero, player
from .registry import GAME, game_data, handles
from .tables import rows, u32

TALENT_MESSAGE = 12002
TALENTS = "talents"
RECORD_SIZE = 28
# Entry ids use both 32-bit words, as every 64-bit id on the wire may.
FIRST_ENTRY_ID = (1 << 32) + 1
START_POINTS = 3
MAX_TYPE = 3
# The most points one purchase asks for (the purchase screen counts up to 10,000,000).
MAX_PURCHASE = 10000000


def state(ctx, session):
    """{"next_id", "points", "bought", "talents": {talent id text: {"id", "level", "points"}}}."""
    stored = ctx.store.state(session.character_id, TALENTS)
    if stored is None:
        stored = {"next_id": FIRST_ENTRY_ID, "points": START_POINTS, "bought": 0, "talents": {}}
    return stored


def _save(ctx, session, stored):
    ctx.store.set_state(session.character_id, TALENTS, stored)


def _row(talent_id):
    for row in rows("talent.xml"):
        if talent_id and u32(row, "talent_id") == talent_id:
            return row
    return None


def point_price(bought):
    """Gold for the next point after bought points: the row whose range holds bought + 1 (0 past it)."""
    for row in rows("talent_point_price.xml"):
        if u32(row, "min_num") <= bought + 1 <= u32(row, "max_num"):
            return u32(row, "cost")
    return 0


def invested(stored, talent_type):
    """Points put into the talents of the type: level x up_need + points over them, as the talent
    screen counts them to open a talent."""
    total = 0
    for key, t in stored["talents"].items():
        row = _row(int(key))
        if row is not None and u32(row, "type") == talent_type:
            total += t["level"] * max(u32(row, "up_need"), 1) + t["points"]
    return total


def purchase_limit(level):
    """Talent points a player of that level may buy in all: the buy_num of the buy_talent_point.xml
    row whose min_lv..max_lv holds the level (0 when none does)."""
    for row in rows("buy_talent_point.xml"):
        if u32(row, "min_lv") <= level <= u32(row, "max_lv"):
            return u32(row, "buy_num")
    return 0


def record(talent_id, t):
    return struct.pack("<QIQII", t["id"], talent_id, 0, t["level"], t["points"])


def _list(records):
    return struct.pack("<I", len(records)) + b"".join(records)


def _heroes(ctx, session):
    owned = sorted((int(i), h) for i, h in hero.heroes(ctx, session)["heroes"].items())
    return _list([hero.hero_record(ctx, session, i, h) for i, h in owned])


@game_data(254)
def talent_list(ctx, session):
    stored = state(ctx, session)
    owned = sorted((int(i), t) for i, t in stored["talents"].items())
    return [(TALENT_MESSAGE, struct.pack("<I", 12004) + _list([record(i, t) for i, t in owned]) +
             struct.pack("<II", stored["bought"], point_price(stored["bought"])))]


def _invest(ctx, session, talent_id, points):
    row = _row(talent_id)
    stored = state(ctx, session)
    if row is None:
        return [codec.reply(TALENT_MESSAGE, 12008, errors.NOT_FOUND)]
    if points == 0:
        return [codec.reply(TALENT_MESSAGE, 12008, errors.BAD_INPUT)]
    if points > stored["points"]:
        return [codec.reply(TALENT_MESSAGE, 12008, errors.NO_TALENT_POINTS)]
    if invested(stored, u32(row, "type")) < u32(row, "open_need"):
        return [codec.reply(TALENT_MESSAGE, 12008, errors.TALENT_CLOSED)]
    t = stored["talents"].get(str(talent_id))
    if t is None:
        t = {"id": stored["next_id"], "level": 0, "points": 0}
        stored["next_id"] += 1
    need = max(u32(row, "up_need"), 1)
    top = u32(row, "max_lv")
    if t["level"] >= top:
        return [codec.reply(TALENT_MESSAGE, 12008, errors.TOP_TALENT)]
    t = dict(t, points=t["points"] + points)
    while t["points"] >= need and t["level"] < top:
        t["points"] -= need
        t["level"] += 1
    stored["points"] -= points
    stored["talents"][str(talent_id)] = t
    _save(ctx, session, stored)
    return [codec.reply(TALENT_MESSAGE, 12008, errors.OK,
                        struct.pack("<I", stored["points"]) + _list([record(talent_id, t)]) + _heroes(ctx, session))]


def _buy(ctx, session, count):
    stored = state(ctx, session)
    f = player.figures(ctx, session)
    if count == 0 or count > MAX_PURCHASE:
        return [codec.reply(TALENT_MESSAGE, 12010, errors.BAD_INPUT)]
    if stored["bought"] + count > purchase_limit(f["level"]):
        return [codec.reply(TALENT_MESSAGE, 12010, errors.TALENT_BUY_LIMIT)]
    prices = [point_price(stored["bought"] + i) for i in range(count)]
    if 0 in prices:
        return [codec.reply(TALENT_MESSAGE, 12010, errors.BAD_INPUT)]
    if sum(prices) > f["gold"]:
        return [codec.reply(TALENT_MESSAGE, 12010, errors.NOT_ENOUGH_GOLD)]
    f["gold"] -= sum(prices)
    player.set_figures(ctx, session, f)
    stored["points"] += count
    stored["bought"] += count
    _save(ctx, session, stored)
    return [codec.reply(TALENT_MESSAGE, 12010, errors.OK,
                        struct.pack("<IIII", f["gold"], stored["points"], stored["bought"],
                                    point_price(stored["bought"])))]


def _reset(ctx, session, talent_type):
    """Type 0 resets every type; each reset talent goes back as level 0 with 0 points."""
    if talent_type > MAX_TYPE:
        return [codec.reply(TALENT_MESSAGE, 12012, errors.BAD_INPUT)]
    stored = state(ctx, session)
    records = []
    for key, t in sorted(stored["talents"].items(), key=lambda kv: int(kv[0])):
        row = _row(int(key))
        if row is None or (talent_type and u32(row, "type") != talent_type):
            continue
        stored["points"] += t["level"] * max(u32(row, "up_need"), 1) + t["points"]
        records.append(record(int(key), dict(t, level=0, points=0)))
        del stored["talents"][key]
    _save(ctx, session, stored)
    return [codec.reply(TALENT_MESSAGE, 12012, errors.OK,
                        _list(records) + struct.pack("<I", stored["points"]) + _heroes(ctx, session))]


@handles(12001, GAME)
def talent_request(ctx, session, body):
    if session.character_id is None:
        return []
    op, first, second = struct.unpack("<III", (bytes(body) + bytes(12))[:12])
    if op == 12007:
        return _invest(ctx, session, first, second)
    if op == 12009:
        return _buy(ctx, session, first)
    if op == 12011:
        return _reset(ctx, session, first)
    return []
