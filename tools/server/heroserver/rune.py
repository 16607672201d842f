"""The runes in the six slots of each hero (13001/13002): all runes after the login (13004), opening a
slot (13005), refreshing a slot's rune with silver or gold (13007) and keeping the refreshed rune
(13009). Slot positions are 0 to 5 on the wire and in rune_open.xml's pos. A slot whose default_open is
0 is open from the start: every hero holds a rune there (the rune page draws no lock and offers no
open button for it, only the rune and its reroll); a hero gained after the login has them on the
server at once, and in the client's list with the draw that brings it or else from the next login. Costs come from rune_open.xml and
rune_property.xml; the runes are kept in the store."""
import struct

from . import codec, errors, hero, player
from .registry import GAME, game_data, handles
from .tables import rows, u32

RUNE_MESSAGE = 13002
RUNES = "runes"
RECORD_SIZE = 60
SLOTS = 6
FIRST_RUNE_ID = (1 << 32) + 1
SILVER, GOLD = 100, 101


def state(ctx, session):
    """{"next_id", "runes": {"hero id:position": {"id", "rune", "offer"}}}, with the runes of the open
    slots of every owned hero."""
    stored = ctx.store.state(session.character_id, RUNES)
    stored = stored if stored is not None else {"next_id": FIRST_RUNE_ID, "runes": {}}
    if _give_open_slots(stored, [int(i) for i in hero.heroes(ctx, session)["heroes"]]):
        _save(ctx, session, stored)
    return stored


def _open_positions():
    return [u32(row, "pos") for row in rows("rune_open.xml") if u32(row, "default_open") == 0 and u32(row, "pos") < SLOTS]


def _give_open_slots(stored, hero_ids):
    """Puts the first rune into each open slot of those heroes that holds none; whether any was given."""
    ids = _rune_ids()
    given = False
    for hero_id in hero_ids:
        for position in _open_positions():
            if ids and _key(hero_id, position) not in stored["runes"]:
                stored["runes"][_key(hero_id, position)] = {"id": stored["next_id"], "rune": ids[0], "offer": 0}
                stored["next_id"] += 1
                given = True
    return given


def _save(ctx, session, stored):
    ctx.store.set_state(session.character_id, RUNES, stored)


def _rune_ids():
    return [u32(row, "id") for row in rows("rune_property.xml") if u32(row, "id")]


def _rune_row(rune_id):
    for row in rows("rune_property.xml"):
        if u32(row, "id") == rune_id:
            return row
    return None


def _open_row(position):
    for row in rows("rune_open.xml"):
        if u32(row, "pos") == position:
            return row
    return None


def record(hero_id, position, r):
    return struct.pack("<QIQQIIII", r["id"], position, 0, hero_id, r["rune"], r["offer"], 0, 0) + bytes(16)


def _list(records):
    return struct.pack("<I", len(records)) + b"".join(records)


def _key(hero_id, position):
    return "%d:%d" % (hero_id, position)


@game_data(253)
def rune_list(ctx, session):
    records = []
    for key, r in sorted(state(ctx, session)["runes"].items()):
        hero_id, position = (int(part) for part in key.split(":"))
        records.append(record(hero_id, position, r))
    return [codec.reply(RUNE_MESSAGE, 13004, errors.OK, _list(records))]


def _open(ctx, session, hero_id, position):
    h = hero.hero(ctx, session, hero_id)
    row = _open_row(position) if position < SLOTS else None
    stored = state(ctx, session)
    ids = _rune_ids()
    if h is None:
        return [codec.reply(RUNE_MESSAGE, 13006, errors.NOT_FOUND)]
    if row is None or not ids:
        return [codec.reply(RUNE_MESSAGE, 13006, errors.BAD_INPUT)]
    if _key(hero_id, position) in stored["runes"] or u32(row, "default_open") == 0:
        return [codec.reply(RUNE_MESSAGE, 13006, errors.PLACE_TAKEN)]
    if h["level"] < u32(row, "hero_lv_need"):
        return [codec.reply(RUNE_MESSAGE, 13006, errors.HERO_LEVEL_LOW)]
    if u32(row, "seal_need"):
        # The page quotes seals, and the sample game has no goods that are seals: no player holds one.
        return [codec.reply(RUNE_MESSAGE, 13006, errors.NOT_ENOUGH_GOODS)]
    f = player.figures(ctx, session)
    cost = u32(row, "silver_need")
    if f["silver"] < cost:
        return [codec.reply(RUNE_MESSAGE, 13006, errors.NOT_ENOUGH_SILVER)]
    f["silver"] -= cost
    player.set_figures(ctx, session, f)
    r = {"id": stored["next_id"], "rune": ids[0], "offer": 0}
    stored["next_id"] += 1
    stored["runes"][_key(hero_id, position)] = r
    _save(ctx, session, stored)
    return [codec.reply(RUNE_MESSAGE, 13006, errors.OK,
                        struct.pack("<I", f["silver"]) + _list([record(hero_id, position, r)]) + _list([]) +
                        _list([hero.hero_record(ctx, session, hero_id, h)]))]


def _refresh(ctx, session, hero_id, position, kind):
    stored = state(ctx, session)
    r = stored["runes"].get(_key(hero_id, position))
    if r is None or hero.hero(ctx, session, hero_id) is None:
        return [codec.reply(RUNE_MESSAGE, 13008, errors.NOT_FOUND)]
    row = _rune_row(r["rune"])
    if kind > 1 or row is None:
        return [codec.reply(RUNE_MESSAGE, 13008, errors.BAD_INPUT)]
    resource, cost = (SILVER, u32(row, "silver_pro")) if kind == 0 else (GOLD, u32(row, "gold_pro"))
    field = "silver" if resource == SILVER else "gold"
    f = player.figures(ctx, session)
    if f[field] < cost:
        short = errors.NOT_ENOUGH_SILVER if field == "silver" else errors.NOT_ENOUGH_GOLD
        return [codec.reply(RUNE_MESSAGE, 13008, short)]
    f[field] -= cost
    player.set_figures(ctx, session, f)
    # The offer walks the rune table from the current rune, so each refresh shows another one.
    ids = _rune_ids()
    r = dict(r, offer=ids[(ids.index(r["rune"]) + 1) % len(ids)] if r["rune"] in ids else ids[0])
    stored["runes"][_key(hero_id, position)] = r
    _save(ctx, session, stored)
    return [codec.reply(RUNE_MESSAGE, 13008, errors.OK,
                        struct.pack("<II", resource, f[field]) + _list([record(hero_id, position, r)]))]


def _keep(ctx, session, hero_id, position):
    stored = state(ctx, session)
    r = stored["runes"].get(_key(hero_id, position))
    h = hero.hero(ctx, session, hero_id)
    if r is None or h is None:
        return [codec.reply(RUNE_MESSAGE, 13010, errors.NOT_FOUND)]
    if not r["offer"]:
        return [codec.reply(RUNE_MESSAGE, 13010, errors.NO_REROLL)]
    r = dict(r, rune=r["offer"], offer=0)
    stored["runes"][_key(hero_id, position)] = r
    _save(ctx, session, stored)
    return [codec.reply(RUNE_MESSAGE, 13010, errors.OK,
                        _list([record(hero_id, position, r)]) + _list([hero.hero_record(ctx, session, hero_id, h)]))]


@handles(13001, GAME)
def rune_request(ctx, session, body):
    if session.character_id is None:
        return []
    op, hero_id, position, kind = struct.unpack("<IQII", (bytes(body) + bytes(20))[:20])
    if op == 13005:
        return _open(ctx, session, hero_id, position)
    if op == 13007:
        return _refresh(ctx, session, hero_id, position, kind)
    if op == 13009:
        return _keep(ctx, session, hero_id, position)
    return []
