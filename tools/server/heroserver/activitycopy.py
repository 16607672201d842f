"""Requests of the client's ActivityCopyMessageProcesser, on the battle's type 8000 (routed here by
battle) and answered under 8001: the activity dungeons of a mode (8017 -> 8018), a fight (8019 ->
8020) and its won result (8021 -> 8022). The list is this server's own: the caverns of time (mode
100: dungeons 101 and 102) and the hero trial (mode 200: 201 to 203), each with two difficulties
fought on elite dungeon nodes. A fight starts the dungeon's cool-down (type 8, 600 s), carried in
the start reply, and takes one of its attempts of the day; the server holds both, and each
difficulty's level."""
import logging
import struct

from . import battle, clock, codec, cooling, errors, player, task
from .registry import GAME, no_answer  # noqa: F401  (the requests arrive through battle's handler)

log = logging.getLogger("heroserver.activitycopy")

MODES = {100: (101, 102), 200: (201, 202, 203)}
# (difficulty, node id, level needed) of every activity dungeon: the easy one the party wins after
# the opening guide; the hard one, the elite pack leader's two waves, opens early, and a party of
# first-level heroes wins it only by casting its big skills (it falls in the second wave without).
DIFFICULTIES = ((1, 20111, 1), (2, 20112, 3))
COOLING_TYPE = 8
# The first of the record's two closing words: attempts left today.
ATTEMPTS = 3
COOLING_SECONDS = 600
TEXT = 120
FIGHTS = "activity_copy_fights"


def difficulty_record(difficulty, node_id, level):
    return (struct.pack("<III", 0, difficulty, node_id) + codec.text("Difficulty %d" % difficulty, TEXT) +
            codec.text("activity_difficulty_%d.png" % difficulty, TEXT) +
            struct.pack("<IIIIII", 0, 0, level, 0, 0, 0))


def activity_record(copy_id, left=ATTEMPTS):
    return (struct.pack("<III", copy_id, 1, len(DIFFICULTIES)) +
            b"".join(difficulty_record(*d) for d in DIFFICULTIES) + struct.pack("<II", left, 0) +
            codec.text("activity_%d.png" % copy_id, TEXT))


def _fights(ctx, session):
    """{dungeon id text: {"day", "count", "cool_until"}}: the fights of the day and the cool-down."""
    return ctx.store.state(session.character_id, FIGHTS, {})


def attempts_left(ctx, session, copy_id):
    entry = _fights(ctx, session).get(str(copy_id), {})
    return max(ATTEMPTS - entry.get("count", 0), 0) if entry.get("day") == player.today() else ATTEMPTS


def _fight_refusal(ctx, session, copy_id, difficulty):
    """Why the fight cannot start (0 when it can): the difficulty's level, the attempts of the day,
    the cool-down of the last fight."""
    level = next((lv for d, _node, lv in DIFFICULTIES if d == difficulty), 0)
    if player.figures(ctx, session)["level"] < level:
        return errors.LEVEL_TOO_LOW
    if attempts_left(ctx, session, copy_id) == 0:
        return errors.NO_ATTEMPTS
    if _fights(ctx, session).get(str(copy_id), {}).get("cool_until", 0) > clock.now():
        return errors.ACTIVITY_COOLING
    return 0


def _count_fight(ctx, session, copy_id):
    stored = _fights(ctx, session)
    used = ATTEMPTS - attempts_left(ctx, session, copy_id)
    stored[str(copy_id)] = {"day": player.today(), "count": used + 1, "cool_until": clock.now() + COOLING_SECONDS}
    ctx.store.set_state(session.character_id, FIGHTS, stored)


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
                 b"".join(activity_record(i, attempts_left(ctx, session, i)) for i in ids))]
    if op == 8019:
        copy_id, difficulty = r.u32(4), r.u32(8)
        hero_ids = [r.u64(12 + 8 * i) for i in range(5)]
        node_id = _node_of(copy_id, difficulty)
        row = battle._node(node_id) if node_id else None
        if row is None or not any(hero_ids):
            return _refused(8020, errors.BAD_INPUT)
        refused = _fight_refusal(ctx, session, copy_id, difficulty)
        if refused:
            return _refused(8020, refused)
        enemies = battle.enemies_of(battle.u32(row, "start_wave"), battle.u32(row, "end_wave"))
        # The enemies carry the silver the win pays and the last one its goods, as a dungeon's do, so
        # the battle screen's counters add up what the result pays.
        started = battle.monster_start(ctx, session, 8020, hero_ids, enemies, copy_id, silver=battle.u32(row, "award"))
        if started is None:
            return _refused(8020, errors.BAD_INPUT)
        fighters, own, foes = started
        f, timer = battle.pay_strength(ctx, session, battle.u32(row, "action"))
        if f is None:
            return _refused(8020, errors.NOT_ENOUGH_STRENGTH)
        _count_fight(ctx, session, copy_id)
        battle.remember_formation(ctx, session, copy_id, hero_ids)
        session.activity_battle = (copy_id, difficulty)
        session.activity_fight = battle.hold(ctx, session, battle.started_fight(hero_ids, own, foes))
        start = (fighters + struct.pack("<I", 1) +
                 cooling.entry(COOLING_TYPE, copy_id, COOLING_SECONDS) + struct.pack("<I", f["strength"]))
        return [(battle.BATTLE_MESSAGE, start)] + timer + battle.drops(enemies, row)
    if op == 8021:
        fought = (r.u32(4), r.u32(8))
        if getattr(session, "activity_battle", None) != fought:
            return _refused(8022, errors.NO_FIGHT)
        session.activity_battle = None
        fight = battle.held(ctx, session, getattr(session, "activity_fight", None))
        session.activity_fight = None
        if fight is None:
            return _refused(8022, errors.NO_FIGHT)
        # The result carries no stars: a claim sooner than the fight could be won is refused.
        refusal = battle.result_refusal(fight, 3, battle.clock())
        if refusal:
            kind = "hero trial" if fought[0] in MODES.get(200, ()) else "activity"
            log.warning("%s result of %d/%d refused: %s", kind, fought[0], fought[1], refusal)
            return _refused(8022, errors.CLAIM_REFUSED)
        row = battle._node(_node_of(*fought))
        items = battle.goods_records(ctx, session, battle.node_items(row))
        f, opened = battle.gain(ctx, session, battle.u32(row, "exp"), battle.u32(row, "award"))
        reply = (struct.pack("<IIIIIIIIII", 8022, errors.OK, 0, f["level"], f["exp"], f["strength"], 0, f["silver"], 1, 0) +
                 struct.pack("<I", len(items)) + b"".join(items) + struct.pack("<I", f["gold"]))
        return [(battle.BATTLE_MESSAGE, reply)] + opened + task.level_reached(ctx, session)
    return no_answer(session, "activity dungeon operation", op)
