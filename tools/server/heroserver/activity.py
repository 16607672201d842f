"""Requests of the client's ActivityMessageProcesser on the game server (type 9001, answered under
9002 with the request code + 1): the activity list with one sample activity of each kind 1 to 9
(activity id = kind), their pages, and taking their awards. Taken awards and draws are kept per
character; a taken award adds its goods to the backpack.

The charge page has three goals, one of each colour 1 to 3. The hero draw features the first
hero.xml hero whose four skills skill.xml has: the first draw while the player lacks it gives that
hero with the skills its class opens and the runes of its open slots (no goods, r4 = 0), which every player in the game hears of in a
broadcast line, later draws an item. The month card quotes vip.xml's month_card_gold; bought as a
recharge offer (recharge.xml's month_card_days), it runs that many days from the day it was paid,
and each of them its daily gold and goods can be taken once. The news carries go
numbers 0, 48 (Midas), 59 (strength) and windows' (26 the daily sign-in, 54 the caverns of time,
55 the hero trial). Pictures are named
"act_list_K.png" (the list), "act_page_K.png" and "act_dscp_K.png" (a page and its description)."""
import logging
import struct

from . import clock, codec, commands, errors, hero as heroes
from .player import add_goods, figures, item_record, set_figures
from .registry import GAME, handles, no_answer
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
# The news entries: their go number (0: no button; a controller type, as the task table's windows),
# title and text. The activity dungeons are reached from here.
NEWS = ((0, "Welcome to Greenvale", "Talk to the elder, then follow the road to the den."),
        (48, "Midas", "Turn gold into silver at the Midas hand."),
        (59, "Strength", "Buy strength when the dungeon asks for more."),
        (26, "Daily sign-in", "Sign in each day for its award."),
        (54, "The caverns of time", "Fight in the caverns of time: three attempts a day."),
        (55, "The hero trial", "Test your heroes in the trial: three attempts a day."))
CHARGE_GOALS = ((1, 100), (2, 500), (3, 1000))
# The charge goals' description: bytes 12 to 523; the target follows at 524, the rewards at 528.
GOAL_TEXT = 512
# The news' period and daily hours: all day for the first two, 8 to 20 for the others.
NEWS_PERIOD = (1700000000, 1800000000)
NEWS_HOURS = ((0, 86400), (0, 86400), (28800, 72000), (28800, 72000), (0, 86400), (0, 86400))
ELITE_PLAYERS = ("Brann", "Kessa <b>", "Orrin")
# "%s drew %s in the hero draw!": the drawer's name and the hero's.
DRAW_BROADCAST_TEXT = 20000220


def _state(ctx, session):
    return ctx.store.state(session.character_id, ACTIVITY, {"taken": {}, "free": FREE_DRAWS})


def _save(ctx, session, stored):
    ctx.store.set_state(session.character_id, ACTIVITY, stored)


def _ok(code, payload=b""):
    return [(ACTIVITY_MESSAGE, struct.pack("<II", code, errors.OK) + payload)]


def _refused(code, result=errors.BAD_INPUT):
    return [(ACTIVITY_MESSAGE, struct.pack("<II", code, result))]


def _pictures(kind):
    return "act_page_%d.png" % kind, "act_dscp_%d.png" % kind


def _texts(*values):
    return b"".join(codec.text(v, TEXT) for v in values)


def _award(goods=GOODS, count=1):
    return struct.pack("<II", goods, count)


def _timed_items(kind):
    """Online awards: one at 0 minutes; login awards: one at day 1; charge awards: one at 100 gold."""
    if kind == 4:
        return [struct.pack("<III", colour, colour, 0) + codec.text("Recharge %d gold" % gold, GOAL_TEXT) +
                struct.pack("<I", gold) + _award(GOODS, colour) + bytes(16) for colour, gold in CHARGE_GOALS]
    return [struct.pack("<IIII", 1, 0 if kind == 5 else 1, GOODS, 1) + bytes(16)]


def _reached(kind):
    return kind in (5, 6)


def _page(ctx, session, code, kind):
    taken = _state(ctx, session)["taken"]
    items = _timed_items(kind)
    states = [(int(k.split("/")[1]), 1) for k in sorted(taken) if k.startswith("%d/" % kind)]
    return _ok(code, struct.pack("<I", 1) + _texts(NAMES[kind], *_pictures(kind)) + struct.pack("<III", 0, 0, len(items)) +
               b"".join(items) + struct.pack("<I", len(states)) + b"".join(struct.pack("<II", *s) for s in states))


def _draw_hero():
    """The first hero.xml hero whose skills 1 to 4, the four the showcase shows, are all in skill.xml, or 0."""
    skills = {u32(r, "skill_id") for r in rows("skill.xml")}
    for row in rows("hero.xml"):
        four = [u32(row, "skill_%d" % k) for k in range(1, 5)]
        if u32(row, "hero_id") and all(s and s in skills for s in four):
            return u32(row, "hero_id")
    return 0


def _drawn_runes(ctx, session, database_id):
    """The rune records of a drawn hero: the first rune of each slot open from the start, which the
    store gives it at once. The reply carries them, so the client knows them before the next login;
    storing them also has the client recompute its heroes, the drawn one with its skills."""
    from . import rune
    held = rune.state(ctx, session)["runes"]
    return [rune.record(database_id, int(key.split(":")[1]), r) for key, r in sorted(held.items())
            if int(key.split(":")[0]) == database_id]


def _draw_result(ctx, session):
    """(r1..r5, items, hero records, skill entries, rune records) of one draw: the featured hero while
    it is not owned, else one item of the sample goods."""
    cfg = _draw_hero()
    owned = heroes.heroes(ctx, session)
    if cfg and not any(h["cfg"] == cfg for h in owned["heroes"].values()):
        star = heroes._lowest("hero_star.xml", cfg, "star") or 1
        h = {"cfg": cfg, "star": star, "class": heroes._lowest("hero_class.xml", cfg, "class") or 1, "level": 1,
             "exp": 0}
        database_id = owned["next_id"]
        owned["next_id"] += 1
        ctx.store.set_state(session.character_id, heroes.HEROES, owned)
        heroes.set_hero(ctx, session, database_id, h)
        skills = heroes._open_skills(ctx, session, database_id, h)
        return ((1, cfg, star, 0, 0), [], [heroes.hero_record(ctx, session, database_id, h)],
                [struct.pack(heroes.SKILL_FMT, *e) for e in skills], _drawn_runes(ctx, session, database_id))
    return (0, 0, 0, GOODS, 1), [item_record(*add_goods(ctx, session, GOODS, 1))], [], [], []


def month_card_gold(level):
    """The month card's daily gold at a VIP level: vip.xml's month_card_gold of that level's row, 0
    without one."""
    return next((u32(r, "month_card_gold") for r in rows("vip.xml") if u32(r, "level") == level), 0)


def _today():
    return int(clock.now() // 86400)


def _card_days(stored):
    """Days the bought card still runs, today among them; 0 without a card."""
    return max(0, int(stored.get("card_until", 0)) - _today())


def add_month_card(ctx, session, days):
    """A paid card: the days run on from the end of a card still running, else from today."""
    stored = _state(ctx, session)
    stored["card_until"] = max(int(stored.get("card_until", 0)), _today()) + days
    _save(ctx, session, stored)


def _month_card(ctx, session):
    """Days left and whether today's award was taken (a new character holds no card: 0 and 0); the
    page quotes the daily gold a card gives at the player's VIP level and the card's daily goods."""
    level = int(figures(ctx, session).get("vip", 0))
    stored = _state(ctx, session)
    taken = 1 if stored.get("card_taken") == _today() else 0
    return struct.pack("<IIII", _card_days(stored), taken, month_card_gold(level), 1) + _award()


def _take_month_card(ctx, session, reply):
    """Today's card award: the daily gold of the player's VIP level and the card's goods, once a day
    while the card runs."""
    stored = _state(ctx, session)
    if _card_days(stored) == 0:
        return _refused(reply, errors.ACTIVITY_CLOSED)
    if stored.get("card_taken") == _today():
        return _refused(reply, errors.TAKEN_ALREADY)
    stored["card_taken"] = _today()
    _save(ctx, session, stored)
    f = figures(ctx, session)
    f["gold"] += month_card_gold(int(f.get("vip", 0)))
    set_figures(ctx, session, f)
    item = item_record(*add_goods(ctx, session, GOODS, 1))
    f = figures(ctx, session)
    return _ok(reply, struct.pack("<IIII", 1, f["silver"], f["gold"], 1) + item)


def _month_card_table():
    """The award table, one row per vip.xml level: the level, its daily gold and the daily goods."""
    levels = sorted({u32(r, "level") for r in rows("vip.xml")})
    return struct.pack("<I", len(levels)) + b"".join(struct.pack("<III", lv, month_card_gold(lv), 1) + _award()
                                                     for lv in levels)


def _announce_draw(ctx, session, cfg):
    """Every player in the game hears of a drawn featured hero: a broadcast line (203 of mode 5) with
    the drawer's name and the hero's, '#' separating the two arguments."""
    name = (ctx.store.character(session.character_id) or {}).get("name", "")
    hero_name = next((r.get("name", "") for r in rows("hero.xml") if u32(r, "hero_id") == cfg), "")
    body = struct.pack("<II", commands.BROADCAST_MODE, DRAW_BROADCAST_TEXT) + \
        ("%s#%s" % (name.replace("#", " "), hero_name.replace("#", " "))).encode("utf-8") + b"\0"
    for other in list(ctx.sessions):
        if other is not session and other.character_id is not None:
            other.push(commands.SYSTEM_TEXT, body)
    return [(commands.SYSTEM_TEXT, body)]


def _elite_nodes():
    return [u32(r, "id") for r in rows("elite_copy_node.xml") if u32(r, "id")]


def _broadcast():
    entries = []
    for i, (go, title, text) in enumerate(NEWS):
        entries.append(struct.pack("<I", i + 1) + codec.text(title, 100) + codec.text(text, 500) +
                       struct.pack("<IIIII", go, *NEWS_PERIOD, *NEWS_HOURS[i]) + bytes(8))
    return _texts(_pictures(8)[0]) + struct.pack("<I", len(entries)) + b"".join(entries)


def _elite():
    """Details 1.. naming an elite node each (as a number at 4 and as decimal text at 172); one row
    per node, of one to three players. Row keys lie at 244 and 248, after the 120-byte icon name."""
    nodes = _elite_nodes()[:3]
    details = [struct.pack("<III", i + 1, n, 0) + codec.text("icon_4001.png", 100) +
               codec.text(ELITE_PLAYERS[i % len(ELITE_PLAYERS)], 60) + codec.text(str(n), 120)
               for i, n in enumerate(nodes)]
    rows_ = [struct.pack("<I", i + 1) + codec.text("Elite award %d" % (i + 1), 120) +
             codec.text("icon_4002.png", 120) + struct.pack("<II", 1, i + 1) + codec.text("act_list_9.png", 120)
             for i in range(len(nodes))]
    return (bytes(64) + _texts(*_pictures(9)) + struct.pack("<III", 0, 0, len(details)) +
            b"".join(details) + struct.pack("<I", len(rows_)) + b"".join(rows_))


@handles(9001, GAME)
def activity_request(ctx, session, body):
    if session.character_id is None:
        return []
    r = codec.Reader(body)
    op = r.u32(0)
    reply = op + 1
    if op == 9107:
        records = b"".join(struct.pack("<III", k, k, 1) + codec.text("act_list_%d.png" % k, TEXT) + struct.pack("<I", 0)
                           for k in sorted(NAMES))
        return _ok(reply, struct.pack("<I", len(NAMES)) + records)
    if op == 9109:
        return _ok(reply, _month_card(ctx, session))
    if op == 9111:
        return _take_month_card(ctx, session, reply)
    if op in (9115, 9119):
        # No recharge and no growth-plan step reached by a new character.
        return _refused(reply, errors.ACTIVITY_CLOSED)
    if op == 9113:
        return _ok(reply, _texts("First recharge", "Double gold", "", "", "") + struct.pack("<IIIIIII", 0, 100, 0, 0, 0,
                                                                                        100, 1) + _award())
    if op == 9117:
        return _ok(reply, struct.pack("<II", 1, 1) + bytes(64) + struct.pack("<IIIII", 10, 100, 0, 0, 0) + bytes(64))
    if op == 9121:
        return _ok(reply, _month_card_table())
    kinds = {9123: 5, 9127: 4, 9135: 6}
    if op in kinds:
        return _page(ctx, session, reply, kinds[op])
    takes = {9125: 5, 9129: 4, 9137: 6}
    if op in takes:
        kind, key = takes[op], r.u32(8)
        stored = _state(ctx, session)
        name = "%d/%d" % (kind, key)
        if key != 1 or not _reached(kind):
            return _refused(reply, errors.ACTIVITY_CLOSED)
        if name in stored["taken"]:
            return _refused(reply, errors.TAKEN_ALREADY)
        stored["taken"][name] = 1
        _save(ctx, session, stored)
        item = item_record(*add_goods(ctx, session, GOODS, 1))
        f = figures(ctx, session)
        return _ok(reply, struct.pack("<IIIIII", key, 1, f["strength"], f["gold"], f["silver"], 1) + item)
    if op == 9131:
        stored = _state(ctx, session)
        return _ok(reply, _texts(NAMES[7], *_pictures(7)) +
                   struct.pack("<IIIIII", 0, 0, _draw_hero(), 0, DRAW_PRICE, stored["free"]))
    if op == 9133:
        stored = _state(ctx, session)
        f = figures(ctx, session)
        if stored["free"] > 0:
            stored["free"] -= 1
        elif f["gold"] >= DRAW_PRICE:
            f["gold"] -= DRAW_PRICE
            set_figures(ctx, session, f)
        else:
            return _refused(reply, errors.NOT_ENOUGH_GOLD)
        _save(ctx, session, stored)
        result, items, drawn, skills, runes = _draw_result(ctx, session)
        answer = _ok(reply, struct.pack("<IIII", stored["free"], f["strength"], f["gold"], f["silver"]) +
                     struct.pack("<IIIII", *result) + b"".join(struct.pack("<I", len(part)) + b"".join(part)
                                                            for part in (items, drawn, skills, runes)))
        return answer + (_announce_draw(ctx, session, result[1]) if drawn else [])
    if op == 9141:
        return _ok(reply, _broadcast())
    if op == 9143:
        return _ok(reply, _elite())
    return no_answer(session, "activity operation", op)
