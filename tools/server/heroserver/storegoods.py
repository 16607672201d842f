"""Requests of the client's StoreMessageProcesser on the game server (type 11001, answered under
11002): a store's offers (11003 -> 11004), buying one (11005 -> 11006: the money checked and taken,
the goods into the stored backpack, the offer marked bought) and paying for a fresh set (11007 ->
11008, then the 10005 of the store's free-refresh timer restarted, for stores 1 and 4). The offers
and tips come from the sample table "store_goods.xml"; each character's shown offers are kept in the
store, and a store whose free refresh came due shows a fresh set when next asked."""
import logging
import struct

from . import clock, codec, cooling, errors, player, tables
from .registry import GAME, handles, no_answer

log = logging.getLogger("heroserver.storegoods")

STORE_MESSAGE = 11002
STORE_TYPES = (1, 2, 3, 4)
OFFERS = "store_offers"
# Offers shown per store.
SHOWN = 4
TIP_SIZE = 120
# Money types: the figures they are kept in.
MONEY = {100: "silver", 101: "gold"}
GOLD = 101
# Gold of a paid refresh, as the store screen quotes it.
REFRESH_PRICE_KEY = "STORE_REFRESH_PRICE"
# The free-refresh cooling type of each store that has one.
REFRESH_TIMER = {1: 2, 4: 9}


def pool(store_type):
    return [{"goods": tables.u32(e, "goods_id"), "amount": tables.u32(e, "amount"),
             "money": tables.u32(e, "money_type"), "price": tables.u32(e, "price")}
            for e in tables.rows("store_goods.xml")
            if e.tag == "goods" and tables.u32(e, "store_type") == store_type]


def tips(store_type):
    return [e.get("text", "") for e in tables.rows("store_goods.xml")
            if e.tag == "tip" and tables.u32(e, "store_type") == store_type]


def offer_record(store_type, offer):
    return struct.pack("<QIIIIIIIIII", offer["id"], 0, 0, store_type, 0, 1 if offer["bought"] else 0,
                       offer["goods"], offer["amount"], 0, offer["money"], offer["price"])


def _due(ctx, session, store_type):
    """When the store's current free-refresh period ends (None for a store without one)."""
    timer = REFRESH_TIMER.get(store_type)
    if timer is None:
        return None
    cooling.store_refresh_seconds(ctx, session)
    return (ctx.store.state(session.character_id, cooling.STORE_REFRESH) or {}).get(str(timer))


def _stored(ctx, session):
    return ctx.store.state(session.character_id, OFFERS, {"next_id": 1, "stores": {}})


def _fresh(ctx, session, state, store_type):
    """A fresh set of the store's offers: the next SHOWN of its pool, walked on from the last set."""
    offers = pool(store_type)
    kept = state["stores"].get(str(store_type), {})
    start = kept.get("walk", -SHOWN) + SHOWN
    shown = []
    for i in range(min(SHOWN, len(offers))):
        offer = dict(offers[(start + i) % len(offers)], bought=False)
        # Offer ids are unique per character and use both words of the 64-bit id.
        offer["id"] = (store_type << 32) | state["next_id"]
        state["next_id"] += 1
        shown.append(offer)
    state["stores"][str(store_type)] = {"walk": start % max(len(offers), 1), "offers": shown,
                                        "due": _due(ctx, session, store_type)}
    ctx.store.set_state(session.character_id, OFFERS, state)
    return shown


def shown_offers(ctx, session, store_type):
    state = _stored(ctx, session)
    kept = state["stores"].get(str(store_type))
    if kept is None or kept.get("due") != _due(ctx, session, store_type):
        return _fresh(ctx, session, state, store_type)
    return kept["offers"]


def _store_list(ctx, session, store_type):
    if store_type not in STORE_TYPES:
        return [codec.reply(STORE_MESSAGE, 11004, errors.BAD_INPUT)]
    shown = shown_offers(ctx, session, store_type)
    texts = tips(store_type)
    return [codec.reply(STORE_MESSAGE, 11004, errors.OK,
                        struct.pack("<II", 0, len(texts)) + b"".join(_tip_text(t) for t in texts) +
                        struct.pack("<I", len(shown)) + b"".join(offer_record(store_type, o) for o in shown))]


def _tip_text(text):
    return (text.encode("utf-8")[: TIP_SIZE - 1]).ljust(TIP_SIZE, b"\0")


def _buy(ctx, session, store_type, position):
    if store_type not in STORE_TYPES:
        return [codec.reply(STORE_MESSAGE, 11006, errors.BAD_INPUT)]
    shown = shown_offers(ctx, session, store_type)
    if position >= len(shown):
        return [codec.reply(STORE_MESSAGE, 11006, errors.BAD_INPUT)]
    if shown[position]["bought"]:
        return [codec.reply(STORE_MESSAGE, 11006, errors.TAKEN_ALREADY)]
    offer = shown[position]
    field = MONEY.get(offer["money"])
    f = player.figures(ctx, session)
    if field is None:
        log.warning("offer of money type %d, which this server does not keep", offer["money"])
        return [codec.reply(STORE_MESSAGE, 11006, errors.BAD_INPUT)]
    if f[field] < offer["price"]:
        short = errors.NOT_ENOUGH_GOLD if offer["money"] == GOLD else errors.NOT_ENOUGH_SILVER
        return [codec.reply(STORE_MESSAGE, 11006, short)]
    f[field] -= offer["price"]
    player.set_figures(ctx, session, f)
    item = player.add_goods(ctx, session, offer["goods"], offer["amount"])
    state = _stored(ctx, session)
    state["stores"][str(store_type)]["offers"][position]["bought"] = True
    ctx.store.set_state(session.character_id, OFFERS, state)
    offer = dict(offer, bought=True)
    return [codec.reply(STORE_MESSAGE, 11006, errors.OK, struct.pack("<IIII", store_type, offer["money"], f[field], 1) +
                        offer_record(store_type, offer) + struct.pack("<I", 1) + player.item_record(*item))]


def restart_refresh_timer(ctx, session, store_type, now=None):
    """The 10005 of the store's free-refresh timer started anew (none for a store without one)."""
    timer = REFRESH_TIMER.get(store_type)
    if timer is None:
        return []
    now = clock.now() if now is None else now
    period = ctx.config.store_refresh_seconds
    due = ctx.store.state(session.character_id, cooling.STORE_REFRESH) or {}
    due[str(timer)] = now + period
    ctx.store.set_state(session.character_id, cooling.STORE_REFRESH, due)
    return [(cooling.COOLING_MESSAGE, struct.pack("<II", 10005, 1) + cooling.entry(timer, 0, int(round(period))))]


def _refresh(ctx, session, store_type):
    if store_type not in STORE_TYPES:
        return [codec.reply(STORE_MESSAGE, 11008, errors.BAD_INPUT)]
    f = player.figures(ctx, session)
    if f["gold"] < tables.base_uint(REFRESH_PRICE_KEY):
        return [codec.reply(STORE_MESSAGE, 11008, errors.NOT_ENOUGH_GOLD)]
    f["gold"] -= tables.base_uint(REFRESH_PRICE_KEY)
    player.set_figures(ctx, session, f)
    timer = restart_refresh_timer(ctx, session, store_type)
    shown = _fresh(ctx, session, _stored(ctx, session), store_type)
    return [codec.reply(STORE_MESSAGE, 11008, errors.OK, struct.pack("<IIII", store_type, GOLD, f["gold"], len(shown)) +
                        b"".join(offer_record(store_type, o) for o in shown))] + timer


@handles(11001, GAME)
def store_request(ctx, session, body):
    if session.character_id is None:
        return []
    op, store_type, position = struct.unpack("<III", (bytes(body) + bytes(12))[:12])
    if op == 11003:
        return _store_list(ctx, session, store_type)
    if op == 11005:
        return _buy(ctx, session, store_type, position)
    if op == 11007:
        return _refresh(ctx, session, store_type)
    return no_answer(session, "store operation", op)
