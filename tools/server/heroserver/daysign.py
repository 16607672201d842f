"""Daily sign-in of the client's DaySignMessageProcesser (type 9101, answered under 9102): the month
(9103 -> 9104) and signing a day or claiming its VIP share (9105 -> 9106). At entry, while today is
not signed, 9140 asks the main screen to open the sign-in screen.

Signing is cumulative: while today is unsigned, day d = signed days + 1 can be signed. Its award is
doubled once the player's VIP level reaches the day's `vip`; signed below it, the day keeps state 1
and its VIP share (the count again, state 2) can be claimed once that level is reached. The month's
awards come from "obj.xml": day d gets the goods of the table in id order (the coins, type 5, left
out), cycling, count 1 + (d - 1) % 3, and every fifth day doubles from VIP level 1. The calendar is
the server's UTC date."""
import calendar
import logging
import struct

from . import clock, errors
from .player import add_goods, figures, item_record
from .registry import GAME, game_data, handles
from .tables import rows, u32

log = logging.getLogger("heroserver.daysign")

DAY_SIGN_MESSAGE = 9102
SIGNS = "day_sign"
SILVER = 100


def today():
    now = clock.gmtime()
    return now.tm_year, now.tm_mon, now.tm_mday


def award(day):
    goods = sorted(u32(o, "obj_id") for o in rows("obj.xml") if u32(o, "obj_id") and u32(o, "type") != 5)
    if not goods:
        return 0, 0, 0
    return goods[(day - 1) % len(goods)], 1 + (day - 1) % 3, 1 if day % 5 == 0 else 0


def _signs(ctx, session):
    """This month's signed days (day -> award state) and the date of the last sign-in."""
    year, month, day = today()
    stored = ctx.store.state(session.character_id, SIGNS) or {}
    if stored.get("month") != "%04d-%02d" % (year, month):
        stored = {"month": "%04d-%02d" % (year, month), "days": {}, "signed_on": 0}
    return stored


def entry(day, state):
    goods, count, vip = award(day)
    return bytes(16) + struct.pack("<6I", day, 1 if state else 0, state, goods, count, vip)


def _signed_today(stored):
    return 1 if stored["signed_on"] == today()[2] else 0


@game_data(900)
def open_on_main(ctx, session):
    if _signed_today(_signs(ctx, session)):
        return []
    return [(DAY_SIGN_MESSAGE, struct.pack("<II", 9140, 1))]


def month_body(ctx, session):
    year, month, day = today()
    stored = _signs(ctx, session)
    days = calendar.monthrange(year, month)[1]
    entries = b"".join(entry(d, stored["days"].get(str(d), 0)) for d in range(1, days + 1))
    return (struct.pack("<6I", 9104, errors.OK, month, year, day, days) + entries +
            struct.pack("<I", _signed_today(stored)))


def sign(ctx, session, day):
    stored = _signs(ctx, session)
    goods, count, vip = award(day)
    f = figures(ctx, session)
    reached = vip > 0 and f["vip"] >= vip
    state = stored["days"].get(str(day), 0)
    if not _signed_today(stored) and day == len(stored["days"]) + 1 and goods:
        state = 1 if vip > 0 and not reached else 2
        paid = count * 2 if reached else count
        stored["signed_on"] = today()[2]
    elif state == 1 and reached:
        state, paid = 2, count
    else:
        log.info("day sign: day %d of character %d refused", day, session.character_id)
        taken = _signed_today(stored) or state == 2
        return struct.pack("<II", 9106, errors.TAKEN_ALREADY if taken else errors.ACTIVITY_CLOSED)
    stored["days"][str(day)] = state
    ctx.store.set_state(session.character_id, SIGNS, stored)
    item = add_goods(ctx, session, goods, paid)
    return (struct.pack("<IIIIII", 9106, errors.OK, SILVER, f["silver"], f["strength"], 1) + entry(day, state) +
            struct.pack("<I", 1) + item_record(*item) + struct.pack("<I", _signed_today(stored)))


@handles(9101, GAME)
def day_sign(ctx, session, body):
    if session.character_id is None or len(body) < 4:
        return []
    code = struct.unpack_from("<I", body)[0]
    if code == 9103:
        return [(DAY_SIGN_MESSAGE, month_body(ctx, session))]
    if code == 9105 and len(body) >= 8:
        return [(DAY_SIGN_MESSAGE, sign(ctx, session, struct.unpack_from("<I", body, 4)[0]))]
    return []
