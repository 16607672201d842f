"""Requests of the client's RechargeMessageProcesser on the game server (type 9201, answered under
9202): the recharge offers with the player's VIP state (9203 -> 9204) and the VIP level list (9205 ->
9206), from the sample table "recharge.xml" and the client's "vip.xml". Beside them the payment: an
order for an offer (899 op 4021 -> 900 op 4022, a fresh order id kept with the character and the
product), and `pay`, the one function that settles an order. The operator's `pay --order ID` calls
it, and so may a payment server."""
import logging
import secrets
import struct

from . import activity, codec, errors, player, tables
from .registry import GAME, handles, no_answer

log = logging.getLogger("heroserver.recharge")

RECHARGE_MESSAGE = 9202
CHARACTER_REPLY = 900
PROPERTY = 911
GOLD_PROPERTY = 12
VIP_PROPERTY = 18
VIP_RECORD = 2108
# 12 bytes ahead of the records in a frame body of at most 65,527 bytes.
MAX_VIP_RECORDS = 31
ORDER_TEXT = 200
VIP_EXP = "vip_exp"


def offers():
    return [{"id": tables.u32(e, "id"), "name": e.get("name", ""), "gold": tables.u32(e, "gold"),
             "price": tables.u32(e, "price"), "present": e.get("present", ""),
             "recommended": tables.u32(e, "recommended"), "icon": e.get("icon", ""),
             "month_card_days": tables.u32(e, "month_card_days")}
            for e in tables.rows("recharge.xml")]


def offer(product):
    return next((o for o in offers() if o["id"] == product), None)


def vip_levels():
    """(row id, level, experience) of each VIP level in table order."""
    return [(tables.u32(e, "id"), tables.u32(e, "level"), tables.u32(e, "exp")) for e in tables.rows("vip.xml")]


def vip_state(exp):
    """(level, remainder to the next level) for the recharge experience; 0 remainder at the top."""
    levels = sorted((lv, need) for _id, lv, need in vip_levels())
    level = 0
    remainder = 0
    for lv, need in levels:
        if exp >= need:
            level = max(level, lv)
        else:
            remainder = need - exp
            break
    return level, remainder


def offer_record(o):
    return (struct.pack("<I", o["id"]) + codec.text(o["name"], 64) + struct.pack("<III", o["gold"], o["price"], 0) +
            codec.text(o["present"], 256) + struct.pack("<I", 1 if o["recommended"] else 0) +
            codec.text(o.get("icon", ""), 64))


def recharge_info(ctx, stored):
    f = player.figures(ctx, stored)
    exp = int(f.get(VIP_EXP, 0))
    level, remainder = vip_state(exp)
    shown = offers()
    return (RECHARGE_MESSAGE, struct.pack("<IIIIII", 9204, errors.OK, max(level, int(f.get("vip", 0))), exp,
                                          remainder, len(shown)) + b"".join(offer_record(o) for o in shown))


def vip_info():
    levels = vip_levels()[:MAX_VIP_RECORDS]
    return (RECHARGE_MESSAGE, struct.pack("<III", 9206, errors.OK, len(levels)) +
            b"".join(struct.pack("<II", row_id, level) + bytes(VIP_RECORD - 8) for row_id, level, _exp in levels))


@handles(9201, GAME)
def recharge_request(ctx, session, body):
    if session.character_id is None:
        return []
    op = codec.Reader(body).u32(0)
    if op == 9203:
        return [recharge_info(ctx, session)]
    if op == 9205:
        return [vip_info()]
    return no_answer(session, "recharge operation", op)


def pay_order(ctx, session, r):
    """899 op 4021 {main channel, sub channel, product}: a fresh order for a listed offer."""
    product = r.u32(12)
    if offer(product) is None:
        log.warning("pay order for product %d, which is not on offer", product)
        return [(CHARACTER_REPLY, struct.pack("<II", 4022, errors.BAD_INPUT) + bytes(ORDER_TEXT))]
    order_id = secrets.token_hex(16)
    ctx.store.add_order(order_id, session.character_id, product)
    log.info("pay order %s: product %d for character %d", order_id, product, session.character_id)
    return [(CHARACTER_REPLY, struct.pack("<II", 4022, errors.OK) + codec.text(order_id, ORDER_TEXT))]


class _Stored:
    """The little of a session that the figures read: whose they are."""

    def __init__(self, character_id):
        self.character_id = character_id


def pay(ctx, order_id):
    """Settles an order once: the offer's gold to the character (and the month card's days, for the
    card's offer), its price to the VIP progress, and to a connected owner 911 (gold; VIP level when
    it rose) and a fresh 9204. False for an unknown,
    already paid or no longer offered order."""
    found = ctx.store.order(order_id)
    if found is None:
        log.warning("pay: no order %r", order_id)
        return False
    o = offer(found["product"])
    if o is None:
        log.warning("pay: order %s is for product %d, which is no longer offered", order_id, found["product"])
        return False
    if not ctx.store.mark_paid(order_id):
        log.warning("pay: order %s was paid before", order_id)
        return False
    stored = _Stored(found["character_id"])
    f = player.figures(ctx, stored)
    before = int(f.get("vip", 0))
    f["gold"] += o["gold"]
    f[VIP_EXP] = int(f.get(VIP_EXP, 0)) + o["price"]
    level = max(before, vip_state(f[VIP_EXP])[0])
    f["vip"] = level
    player.set_figures(ctx, stored, f)
    if o["month_card_days"]:
        activity.add_month_card(ctx, stored, o["month_card_days"])
    log.info("pay: order %s paid, %d gold to character %d", order_id, o["gold"], found["character_id"])
    pushes = [(CHARACTER_REPLY, struct.pack("<III", PROPERTY, GOLD_PROPERTY, f["gold"]))]
    if level > before:
        pushes.append((CHARACTER_REPLY, struct.pack("<III", PROPERTY, VIP_PROPERTY, level)))
    pushes.append(recharge_info(ctx, stored))
    for session in list(ctx.sessions):
        if session.character_id == found["character_id"]:
            for msg_type, body in pushes:
                session.push(msg_type, body)
    return True
