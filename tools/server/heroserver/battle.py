"""Requests of the client's BattleMessageProcesser on the game server (type 8000, answered under 8001):
a dungeon fight (8010 -> 8011 and one 8014 per enemy), its won result (8012 -> 8013), sweeps
(8015 -> 8016), a reset of a node's daily count (8006 -> 8007) and a purchase (8029 -> 8030). The
activity dungeon codes of the same type go to activitycopy. After the login: the progress list (8005)
and every formation (8009).

Progress per node: the stars earned (the best kept) and the fights of the day (word 0 of the record).
The heroes are not kept by this server: a fight's heroes are the ids its request names, and the
result's hero records carry only those ids, which the client then leaves as they were."""
import logging
import struct

from . import codec, errors
from .player import add_goods, figures, gain, item_record, set_figures
from .registry import GAME, game_data, handles
from .tables import rows, u32

log = logging.getLogger("heroserver.battle")

BATTLE_MESSAGE = 8001
FIRST_ELITE = 20000
PROGRESS = "copy_progress"
FORMATIONS = "formations"
# A reset of a node's daily count, and the purchase of 8029: sweep tickets (goods 105).
RESET_PRICE = 20
BUY_PRICE = 10
BUY_GOODS = 105
MAX_SWEEPS = 10
FULL = 10000


def _node(node_id):
    table = "elite_copy_node.xml" if node_id >= FIRST_ELITE else "copy_node.xml"
    for row in rows(table):
        if u32(row, "id") == node_id:
            return row
    return None


def node_items(row):
    return [g for g in (u32(row, "item_%d" % i) for i in range(1, 7)) if g]


def _progress(ctx, session):
    return ctx.store.state(session.character_id, PROGRESS, {})


def progress_record(node_id, entry):
    kind = 1 if node_id >= FIRST_ELITE else 0
    return struct.pack("<IIIIIIIII", entry.get("today", 0), 0, 0, 0, kind, node_id, 0, entry.get("stars", 0), 0)


def _records(ctx, session, node_ids):
    stored = _progress(ctx, session)
    return b"".join(progress_record(n, stored.get(str(n), {})) for n in node_ids)


def _slots(formation_type, hero_ids):
    return b"".join(bytes(16) + struct.pack("<IIQ", formation_type, 0, hero) + bytes(8)
                    for hero in hero_ids if hero)


def fighter(fighter_id, cfg_id, camp, wave, level, grade):
    """A 144-byte battle hero record without skills: level at 8, the wave-end life and mana
    recoveries at 48 and 52, life steal (ten-thousandths) at 104 and heal bonus (percent) at 120."""
    record = bytearray(144)
    hp, mana = 100 + 40 * level, 100
    struct.pack_into("<QIIIIIIIII", record, 0, fighter_id, level, cfg_id, camp, wave, hp, hp, 0, mana, grade)
    struct.pack_into("<II", record, 48, hp // 10, mana // 10)
    struct.pack_into("<IIii", record, 68, 10 + 3 * level, 8 + 2 * level, 5 + level, 4 + level)
    struct.pack_into("<II", record, 92, 100, 100)
    struct.pack_into("<i", record, 104, 0)
    struct.pack_into("<I", record, 120, 0)
    return bytes(record)


def participant(fighter_id, camp):
    return struct.pack("<QI", fighter_id, camp) + bytes(32)


def enemies_of(start_wave, end_wave):
    """(fighter id, monster row, wave index) of every enemy of the waves, from "copy_wave.xml" and
    "tbl_monster.xml"; ids use the high word so they never meet a hero's."""
    waves = {u32(w, "wave_id"): w for w in rows("copy_wave.xml")}
    monsters = {u32(m, "id"): m for m in rows("tbl_monster.xml")}
    found = []
    for index, wave_id in enumerate(range(start_wave, end_wave + 1) if start_wave else []):
        wave = waves.get(wave_id)
        if wave is None:
            continue
        for place in range(1, 6):
            monster = monsters.get(u32(wave, "enemy_%d" % place))
            if monster is not None:
                found.append((((index + 1) << 32) | place, monster, index))
    return found


def battle_start(code, hero_ids, enemies, formation_type):
    """The body of a battle start up to and including the formation places."""
    heroes = [h for h in hero_ids if h]
    parts = [participant(h, 1) for h in heroes] + [participant(e[0], 2) for e in enemies]
    body = struct.pack("<IIII", code, errors.OK, 1, len(parts)) + b"".join(parts)
    records = [fighter(h, 0, 1, 0, 1, 1) for h in heroes]
    records += [fighter(fid, u32(m, "hero_id"), 2, wave, u32(m, "lv"), u32(m, "star")) for fid, m, wave in enemies]
    body += struct.pack("<I", len(records)) + b"".join(records)
    slots = _slots(formation_type, hero_ids)
    return body + struct.pack("<I", len(slots) // 40) + slots


def drops(enemies, row):
    """One 8014 per enemy; the last carries the node's goods, which the won fight brings."""
    pushes = []
    for i, (fid, _monster, _wave) in enumerate(enemies):
        items = node_items(row) if i == len(enemies) - 1 else []
        pushes.append((BATTLE_MESSAGE, struct.pack("<IQI", 8014, fid, len(items)) +
                       b"".join(struct.pack("<II", g, 1) for g in items)))
    return pushes


def _refused(op, result):
    return [(BATTLE_MESSAGE, struct.pack("<II", op, result))]


@game_data(700)
def progress_list(ctx, session):
    stored = _progress(ctx, session)
    ids = sorted(int(n) for n in stored)
    return [(BATTLE_MESSAGE, struct.pack("<III", 8005, errors.OK, len(ids)) + _records(ctx, session, ids))]


@game_data(710)
def formation_list(ctx, session):
    stored = ctx.store.state(session.character_id, FORMATIONS, {})
    slots = b"".join(_slots(int(t), ids) for t, ids in sorted(stored.items(), key=lambda e: int(e[0])))
    return [(BATTLE_MESSAGE, struct.pack("<II", 8009, len(slots) // 40) + slots)]


def remember_formation(ctx, session, formation_type, hero_ids):
    stored = ctx.store.state(session.character_id, FORMATIONS, {})
    stored[str(formation_type)] = list(hero_ids)
    ctx.store.set_state(session.character_id, FORMATIONS, stored)


def pay_strength(ctx, session, cost):
    """(figures, the restarted strength timer's 10005 to send behind the reply) after paying cost
    strength; (None, []) when the player has too little."""
    from . import cooling
    f = figures(ctx, session)
    if f["strength"] < cost:
        return None, []
    f["strength"] -= cost
    set_figures(ctx, session, f)
    return f, (cooling.restart_strength_timer(ctx, session) if cost else [])


def goods_records(ctx, session, goods, count=1):
    return [item_record(*add_goods(ctx, session, g, count)) for g in goods]


@handles(8000, GAME)
def battle_request(ctx, session, body):
    from . import activitycopy
    if session.character_id is None:
        return []
    r = codec.Reader(body)
    op = r.u32(0)
    if op in (8017, 8019, 8021):
        return activitycopy.answer(ctx, session, op, r)
    if op == 8010:
        node_id = r.u32(4)
        hero_ids = [r.u64(8 + 8 * i) for i in range(5)]
        row = _node(node_id)
        if row is None:
            return _refused(8011, errors.NOT_FOUND)
        if not any(hero_ids):
            return _refused(8011, errors.BAD_INPUT)
        f, timer = pay_strength(ctx, session, u32(row, "action"))
        if f is None:
            return _refused(8011, errors.BAD_INPUT)
        remember_formation(ctx, session, 1, hero_ids)
        session.copy_battle = {"node": node_id, "heroes": hero_ids}
        enemies = enemies_of(u32(row, "start_wave"), u32(row, "end_wave"))
        start = battle_start(8011, hero_ids, enemies, 1) + struct.pack("<I", f["strength"])
        return [(BATTLE_MESSAGE, start)] + timer + drops(enemies, row)
    if op == 8012:
        node_id, stars = r.u32(8), r.u32(12)
        fight = getattr(session, "copy_battle", None)
        row = _node(node_id)
        if fight is None or fight["node"] != node_id or row is None or not 1 <= stars <= 3:
            return _refused(8013, errors.BAD_INPUT)
        session.copy_battle = None
        stored = _progress(ctx, session)
        entry = stored.get(str(node_id), {})
        entry["stars"] = max(entry.get("stars", 0), stars)
        entry["today"] = entry.get("today", 0) + 1
        stored[str(node_id)] = entry
        ctx.store.set_state(session.character_id, PROGRESS, stored)
        f, opened = gain(ctx, session, u32(row, "exp"), u32(row, "award"))
        items = goods_records(ctx, session, node_items(row))
        heroes = [struct.pack("<Q", h) + bytes(40) for h in fight["heroes"] if h]
        reply = (struct.pack("<III", 8013, errors.OK, 1) + _records(ctx, session, [node_id]) +
                 struct.pack("<IIIIIII", 0, f["level"], f["exp"], f["strength"], 0, f["silver"], stars) +
                 struct.pack("<I", len(heroes)) + b"".join(heroes) +
                 struct.pack("<I", len(items)) + b"".join(items) + struct.pack("<I", f["gold"]))
        from . import task
        return [(BATTLE_MESSAGE, reply)] + opened + task.node_won(ctx, session, node_id) + task.level_reached(ctx, session)
    if op == 8015:
        node_id, count = r.u32(4), r.u32(8)
        row = _node(node_id)
        if row is None or not 1 <= count <= MAX_SWEEPS:
            return _refused(8016, errors.BAD_INPUT)
        if _progress(ctx, session).get(str(node_id), {}).get("stars", 0) == 0:
            return _refused(8016, errors.BAD_INPUT)
        paid, timer = pay_strength(ctx, session, u32(row, "action") * count)
        if paid is None:
            return _refused(8016, errors.BAD_INPUT)
        goods = node_items(row)
        sweeps = b"".join(struct.pack("<II", n, len(goods)) + b"".join(struct.pack("<II", g, 1) for g in goods)
                          for n in range(1, count + 1))
        gains = struct.pack("<II", u32(row, "exp"), u32(row, "award")) * count
        items = goods_records(ctx, session, goods, count)
        f, opened = gain(ctx, session, u32(row, "exp") * count, u32(row, "award") * count)
        stored = _progress(ctx, session)
        stored[str(node_id)]["today"] = stored[str(node_id)].get("today", 0) + count
        ctx.store.set_state(session.character_id, PROGRESS, stored)
        reply = (struct.pack("<III", 8016, errors.OK, count) + sweeps + struct.pack("<I", 0) +
                 struct.pack("<I", count) + gains + struct.pack("<I", len(items)) + b"".join(items) +
                 struct.pack("<IIIIII", f["exp"], f["silver"], f["gold"], f["level"], f["strength"], 0) +
                 struct.pack("<I", 1) + _records(ctx, session, [node_id]))
        from . import task
        return [(BATTLE_MESSAGE, reply)] + timer + opened + task.level_reached(ctx, session)
    if op == 8006:
        node_id = r.u32(4)
        f = figures(ctx, session)
        if _node(node_id) is None or f["gold"] < RESET_PRICE:
            return _refused(8007, errors.BAD_INPUT)
        f["gold"] -= RESET_PRICE
        set_figures(ctx, session, f)
        stored = _progress(ctx, session)
        entry = stored.get(str(node_id), {})
        entry["today"] = 0
        stored[str(node_id)] = entry
        ctx.store.set_state(session.character_id, PROGRESS, stored)
        return [(BATTLE_MESSAGE, struct.pack("<IIII", 8007, errors.OK, f["gold"], 1) + _records(ctx, session, [node_id]))]
    if op == 8029:
        f = figures(ctx, session)
        if f["gold"] < BUY_PRICE:
            return _refused(8030, errors.BAD_INPUT)
        f["gold"] -= BUY_PRICE
        set_figures(ctx, session, f)
        items = goods_records(ctx, session, [BUY_GOODS])
        return [(BATTLE_MESSAGE, struct.pack("<IIII", 8030, errors.OK, f["gold"], len(items)) + b"".join(items))]
    log.warning("battle operation %d has no answer", op)
    return []
