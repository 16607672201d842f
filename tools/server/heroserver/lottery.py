"""The lottery (4100/4101): the draw prices and free-draw figures (4102), a draw of kind 1 to 4
(4104; kinds 1 and 2 cost silver, 3 and 4 gold, kinds 2 and 4 draw ten) and the draw counts after
the login (4106). Prizes come from a pool of goods of its own, walked in turn by the draws so far;
the counts are kept in the store. Free single draws: five silver ones a day, each ten minutes after
the last, and one gold one a day, counted from the character's first login; their cool-downs ride
in the login's timer list and in every draw's reply (cooling types 6 and 7)."""
import math
import struct

from . import clock, codec, cooling, errors, player
from .registry import GAME, game_data, handles

LOTTERY_MESSAGE = 4101
COUNTS = "lottery_counts"
# Kind: (currency field, price, prizes per draw).
KINDS = {1: ("silver", 100, 1), 2: ("silver", 900, 10), 3: ("gold", 50, 1), 4: ("gold", 450, 10)}
# Goods the draws hand out, one each, in turn.
POOL = (4001, 4002, 4101)
FREE = "lottery_free"
SILVER_FREE_PER_DAY = 5
SILVER_FREE_SECONDS = 600
GOLD_FREE_SECONDS = 24 * 3600
SILVER_TIMER, GOLD_TIMER = 6, 7


def free_state(ctx, session, now=None):
    """The stored free-draw state, the day's silver draws renewed on a new (UTC) day."""
    now = clock.now() if now is None else now
    stored = ctx.store.state(session.character_id, FREE) or {}
    state = dict(stored)
    day = int(now // 86400)
    if state.get("day") != day:
        state["day"] = day
        state["left"] = SILVER_FREE_PER_DAY
    state.setdefault("silver_at", now)
    state.setdefault("gold_at", now + GOLD_FREE_SECONDS)
    # Written only when renewed or first made: every info request and login reads it.
    if state != stored:
        ctx.store.set_state(session.character_id, FREE, state)
    return state


def timers(state, now):
    """The two free-draw cool-downs as cooling records, in whole seconds left (0 when run out)."""
    return [cooling.entry(SILVER_TIMER, 0, max(0, math.ceil(state["silver_at"] - now))),
            cooling.entry(GOLD_TIMER, 0, max(0, math.ceil(state["gold_at"] - now)))]


def counts(ctx, session):
    stored = ctx.store.state(session.character_id, COUNTS)
    return stored if stored is not None else {str(kind): 0 for kind in KINDS}


def _list(records):
    return struct.pack("<I", len(records)) + b"".join(records)


@game_data(255)
def lottery_counts(ctx, session):
    held = counts(ctx, session)
    return [(LOTTERY_MESSAGE, struct.pack("<II", 4106, len(KINDS)) +
             b"".join(struct.pack("<II", kind, held[str(kind)]) for kind in sorted(KINDS)))]


def _draw(ctx, session, kind):
    if kind not in KINDS:
        return [codec.reply(LOTTERY_MESSAGE, 4105, errors.BAD_INPUT)]
    field, price, prizes = KINDS[kind]
    now = clock.now()
    state = free_state(ctx, session, now)
    free = (kind == 1 and state["left"] > 0 and state["silver_at"] <= now) or (kind == 3 and state["gold_at"] <= now)
    f = player.figures(ctx, session)
    if not free and f[field] < price:
        short = errors.NOT_ENOUGH_GOLD if field == "gold" else errors.NOT_ENOUGH_SILVER
        return [codec.reply(LOTTERY_MESSAGE, 4105, short)]
    if free and kind == 1:
        state["left"] -= 1
        state["silver_at"] = now + SILVER_FREE_SECONDS
    elif free:
        state["gold_at"] = now + GOLD_FREE_SECONDS
    else:
        f[field] -= price
    ctx.store.set_state(session.character_id, FREE, state)
    player.set_figures(ctx, session, f)
    held = counts(ctx, session)
    drawn = sum(held.values())
    held[str(kind)] += 1
    ctx.store.set_state(session.character_id, COUNTS, held)
    goods = [POOL[(drawn + i) % len(POOL)] for i in range(prizes)]
    items = {}
    for g in goods:
        items[g] = player.add_goods(ctx, session, g, 1)
    return [codec.reply(LOTTERY_MESSAGE, 4105, errors.OK,
                        struct.pack("<IIIII", kind, held[str(kind)], f[field], state["left"], SILVER_FREE_PER_DAY) +
                        _list(timers(state, now)) + _list([struct.pack("<IIII", 1, g, 1, 0) for g in goods]) +
                        _list([player.item_record(*items[g]) for g in sorted(items)]) + _list([]) + _list([]) +
                        _list([]))]


@handles(4100, GAME)
def lottery_request(ctx, session, body):
    if session.character_id is None:
        return []
    op, kind = struct.unpack("<II", (bytes(body) + bytes(8))[:8])
    if op == 4102:
        state = free_state(ctx, session)
        prices = [KINDS[k][1] for k in sorted(KINDS)]
        return [codec.reply(LOTTERY_MESSAGE, 4103, errors.OK,
                            struct.pack("<6I", *prices, state["left"], SILVER_FREE_PER_DAY))]
    if op == 4104:
        return _draw(ctx, session, kind)
    return []
