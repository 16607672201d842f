"""Requests of the client's ActivityCopyMessageProcesser, on the battle's type 8000 (routed here by
battle) and answered under 8001: the activity dungeons of a mode (8017 -> 8018), a fight (8019 ->
8020) and its won result (8021 -> 8022). The list is this server's own: the caverns of time (mode
100: dungeons 101 and 102) and the hero trial (mode 200: 201 to 203), each with two difficulties
fought on elite dungeon nodes. A fight starts the dungeon's cool-down (type 8, 600 s), carried in
the start reply."""
import logging
import struct

from . import battle, codec, cooling, errors, task
from .registry import GAME  # noqa: F401  (the requests arrive through battle's handler)

log = logging.getLogger("heroserver.activitycopy")

MODES = {100: (101, 102), 200: (201, 202, 203)}
# (difficulty, node id, level needed) of every activity dungeon.
DIFFICULTIES = ((1, 20111, 1), (2, 20112, 5))
COOLING_TYPE = 8
# The first of the record's two closing words: attempts left today.
ATTEMPTS = 3
COOLING_SECONDS = 600
TEXT = 120


def difficulty_record(difficulty, node_id, level):
    return (struct.pack("<III", 0, difficulty, node_id) + codec.text("Difficulty %d" % difficulty, TEXT) +
            codec.text("activity_difficulty_%d.png" % difficulty, TEXT) +
            struct.pack("<IIIIII", 0, 0, level, 0, 0, 0))


def activity_record(copy_id):
    return (struct.pack("<III", copy_id, 1, len(DIFFICULTIES)) +
            b"".join(difficulty_record(*d) for d in DIFFICULTIES) + struct.pack("<II", ATTEMPTS, 0) +
            codec.text("activity_%d.png" % copy_id, TEXT))


def _node_of(copy_id, difficulty):
    if not any(copy_id in ids for ids in MODES.values()):
        return None
    for d, node_id, _level in DIFFICULTIES:
        if d == difficulty:
            return node_id
    return None


def _refused(op, result):
    return [(battle.BATTLE_MESSAGE, struct.pack("<II", op, result))]


def answer(ctx, session, op, r):
    if op == 8017:
        ids = MODES.get(r.u32(4))
        if ids is None:
            return _refused(8018, errors.BAD_INPUT)
        return [(battle.BATTLE_MESSAGE, struct.pack("<III", 8018, errors.OK, len(ids)) +
                 b"".join(activity_record(i) for i in ids))]
    if op == 8019:
        copy_id, difficulty = r.u32(4), r.u32(8)
        hero_ids = [r.u64(12 + 8 * i) for i in range(5)]
        node_id = _node_of(copy_id, difficulty)
        row = battle._node(node_id) if node_id else None
        if row is None or not any(hero_ids):
            return _refused(8020, errors.BAD_INPUT)
        f, timer = battle.pay_strength(ctx, session, battle.u32(row, "action"))
        if f is None:
            return _refused(8020, errors.BAD_INPUT)
        battle.remember_formation(ctx, session, copy_id, hero_ids)
        session.activity_battle = (copy_id, difficulty)
        enemies = battle.enemies_of(battle.u32(row, "start_wave"), battle.u32(row, "end_wave"))
        start = (battle.battle_start(8020, hero_ids, enemies, copy_id) + struct.pack("<I", 1) +
                 cooling.entry(COOLING_TYPE, copy_id, COOLING_SECONDS) + struct.pack("<I", f["strength"]))
        return [(battle.BATTLE_MESSAGE, start)] + timer
    if op == 8021:
        fought = (r.u32(4), r.u32(8))
        if getattr(session, "activity_battle", None) != fought:
            return _refused(8022, errors.BAD_INPUT)
        session.activity_battle = None
        row = battle._node(_node_of(*fought))
        f, opened = battle.gain(ctx, session, battle.u32(row, "exp"), battle.u32(row, "award"))
        items = battle.goods_records(ctx, session, battle.node_items(row))
        reply = (struct.pack("<IIIIIIIIII", 8022, errors.OK, 0, f["level"], f["exp"], f["strength"], 0, f["silver"], 1, 0) +
                 struct.pack("<I", len(items)) + b"".join(items) + struct.pack("<I", f["gold"]))
        return [(battle.BATTLE_MESSAGE, reply)] + opened + task.level_reached(ctx, session)
    log.warning("activity dungeon operation %d has no answer", op)
    return []
