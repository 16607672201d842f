"""Requests of the client's ArenaMessageProcesser on the game server (type 14001, answered under
14002): the arena info (14003), buying challenges (14005), the rank list (14009), the defence
formation (14011), clearing the fight cool-down (14013), fight records (14015), new opponents
(14017), an opponent's detail (14020), a fight or a revenge (14007, 14024 -> 14008) and its result
(14022 -> 14022). Opponents are the other characters of the player's server; ranks are handed out
in order of first arrival, and a won fight swaps the two ranks and records the fight for both. A
win that raises the player's best rank opens the promotion notice (1201 / 1202, controller type 43)
when the player is next back on the hub (its 14003), so it does not cover the fight's result.

The opponent's fighters are the ids of its defence formation; the detail lists the defence heroes
the opponent owns (configuration id and class). A fight on record that the defender has not looked at
lights its red point (14023 {1}): pushed at once to a connected defender and at each entry until
the fight records are asked for, which puts it out (14023 {0})."""
import logging
import struct

from . import battle, clock, codec, errors, fighters, hero as heroes
from .battle import battle_start, owned_fighters, remember_formation
from .cooling import entry as cooling_entry
from .player import add_goods, figures, item_record, set_figures, today
from .registry import GAME, game_data, handles, no_answer
from .tables import base_uint

log = logging.getLogger("heroserver.arena")

ARENA_MESSAGE = 14002
ARENA = "arena"
# The attack formation of a challenge, and the defence formation the hub shows.
FORMATION_TYPE, DEFENCE_FORMATION_TYPE = 4, 2
CHALLENGES = 5
PURCHASE_LIMIT = 5
# Gold of a challenge purchase and of clearing the fight cool-down, as the hub quotes them.
BUY_PRICE_KEY, COOL_PRICE_KEY = "ARENA_FIGHT_TIMES_PRICE", "ARENA_FIGHT_COOL_PRICE"
COOL_TYPE = 5
FIGHT_COOL_SECONDS = 60
TARGETS = 3
# A won challenge pays goods, which the result's award grid shows: two healing herbs (obj.xml).
WIN_GOODS = ((4001, 2),)
RECORD_SIZE = 376
RED_POINT = 14023
# The system operation that opens a screen, and the promotion notice's controller type.
SYSTEM_OPERATE, OPEN_SCREEN, PROMOTION_SCREEN = 1201, 1202, 43


def _owner(character_id):
    class Owner:
        pass
    owner = Owner()
    owner.character_id = character_id
    return owner


def _detail_heroes(ctx, character_id, defence):
    """16-byte entries of the defence heroes the character owns: configuration id at 0, class at 12."""
    entries = []
    for database_id in defence:
        h = heroes.hero(ctx, _owner(character_id), database_id)
        if h is not None:
            entries.append(struct.pack("<I8sI", h["cfg"], bytes(8), h["class"]))
    return entries


@game_data(256)
def red_point(ctx, session):
    stored = ctx.store.state(session.character_id, ARENA)
    return [(ARENA_MESSAGE, struct.pack("<II", RED_POINT, 1))] if stored and stored.get("red") else []


def _server_ids(ctx, session):
    """(id, name, level) of the server's characters; the level is the one play raised, not the
    character record's level of its creation."""
    found = ctx.store.character(session.character_id) or {}
    return [(c["id"], c["name"], figures(ctx, _owner(c["id"]))["level"])
            for c in ctx.store.server_characters(found.get("server_id"))]


def _entry(ctx, character_id, players):
    stored = ctx.store.state(character_id, ARENA)
    if stored is None:
        taken = [s["rank"] for s in (ctx.store.state(p[0], ARENA) for p in players) if s]
        stored = {"challenges": CHALLENGES, "bought": 0, "records": [], "defence": [], "wins": 0, "day": today()}
        if taken or len(players) > 1:
            stored["rank"] = max(taken, default=0) + 1
        else:
            # The server's first player starts at the foot of the ladder, below the standing rivals.
            stored["rank"], stored["rivals"] = len(RIVALS) + 1, list(range(1, len(RIVALS) + 1))
        stored["best"] = stored["rank"]
        ctx.store.set_state(character_id, ARENA, stored)
    return _new_day(stored)


def _new_day(stored):
    """The challenges and purchases of a stored day that is over start again."""
    if stored.get("day") != today():
        stored.update(challenges=CHALLENGES, bought=0, day=today())
    return stored


# The players' avatars: hero head pictures the client ships.
AVATARS = ("hero_head_baihu.png", "hero_head_bainiu.png", "hero_head_chen.png", "hero_head_chenmo.png")


def avatar(character_id):
    return AVATARS[character_id % len(AVATARS)]


def defence_power(ctx, character_id, defence):
    """The fight power a player's arena defence shows: the combat values of the placed heroes the
    player owns."""
    owner = _owner(character_id)
    placed = ((database_id, heroes.hero(ctx, owner, database_id)) for database_id in defence)
    return sum(heroes.hero_power(ctx, owner, database_id, h) for database_id, h in placed if h is not None)


def unowned_heroes(ctx, session, hero_ids):
    """The ids of a formation that name no hero of the player's (0 marks an empty place)."""
    return [h for h in hero_ids if h and heroes.hero(ctx, session, h) is None]


def _target(ctx, player, players):
    pid, name, level = player
    stored = _entry(ctx, pid, players)
    power = defence_power(ctx, pid, stored["defence"])
    return (struct.pack("<IIQII", stored["rank"], 0, pid, level, power) + bytes(8) +
            codec.text(avatar(pid), 40) + codec.text(name, 32))


def _targets(ctx, session, players):
    others = [p for p in players if p[0] != session.character_id][:TARGETS]
    rows = ([_target(ctx, p, players) for p in others] +
            [_rival_target(r) for r in _rivals(ctx, players)][:TARGETS - len(others)])
    return struct.pack("<I", len(rows)) + b"".join(rows)


# The arena's standing rivals, so that the first player of a server has someone to challenge and to
# climb past: while a server has one player they are its targets, and their ranks live in that
# player's arena state ("rivals", one rank a rival; a state from before it ranks them behind the
# player). Each fields a party matched to the player's (battle.matched_party): other heroes than
# those the player sends against it, each rival its own, at their stars and classes some levels
# below them, one level less a rank further down; what the hub and the detail show of it is matched
# to the player's defence (its strongest three before one is set). (nick, levels below the player's party.)
RIVALS = (("Oswin Reed", 1), ("Mara Flint", 2), ("Kell Stone", 3))
RIVAL_HIGH = 0x5000


def rival_id(index):
    return (RIVAL_HIGH << 32) | (index + 1)


def _rival_ranks(lone):
    """The rivals' ranks kept in the lone player's arena state."""
    ranks = lone.get("rivals")
    return list(ranks) if ranks is not None else [lone["rank"] + i + 1 for i in range(len(RIVALS))]


def _rivals_of(lone, ctx=None, character_id=None):
    """(id, nick, level, rank, defence) of the rivals in rank order; with the lone player's id, the
    level (the player's, less the rival's levels) and the defence as [cfg, star, class, level,
    matched hero] (battle.matched_party), else 0 and []."""
    found = []
    for i, ((nick, below), rank) in enumerate(zip(RIVALS, _rival_ranks(lone))):
        level, defence = 0, []
        if ctx is not None:
            owner = _owner(character_id)
            level = max(1, figures(ctx, owner)["level"] - below)
            defence = battle.matched_party(ctx, owner, lone.get("defence"), -below, rival=i)
        found.append((rival_id(i), nick, level, rank, defence))
    return sorted(found, key=lambda r: r[3])


def _rivals(ctx, players):
    """The standing rivals of the server's lone player in rank order; none once a second player
    came."""
    if len(players) != 1:
        return []
    return _rivals_of(_entry(ctx, players[0][0], players), ctx, players[0][0])


def _rival(ctx, players, character_id):
    return next((r for r in _rivals(ctx, players) if r[0] == character_id), None)


def _rival_power(defence):
    return sum(heroes.power({"cfg": cfg, "star": star, "class": klass, "level": level})
               for cfg, star, klass, level, _source in defence)


def _rival_target(rival):
    rid, nick, level, rank, defence = rival
    return (struct.pack("<IIQII", rank, 0, rid, level, _rival_power(defence)) + bytes(8) +
            codec.text(avatar(rid), 40) + codec.text(nick, 32))


def _rival_fighters(ctx, session, rival, hero_ids):
    """(fighter id, record) of a rival's party against the challenge's heroes, camp 2."""
    rid, below = rival[0], RIVALS[(rival[0] & 0xFFFF) - 1][1]
    party = battle.matched_party(ctx, session, [h for h in hero_ids if h], -below, rival=(rid & 0xFFFF) - 1)
    ids = [((RIVAL_HIGH + (rid & 0xFFFF)) << 32) | (0x100 + place) for place in range(1, len(party) + 1)]
    return battle.party_fighters(ctx, session, party, ids)


def _challenge_refusal(ctx, session, me, opponent, hero_ids):
    """Why a challenge cannot start (0 when it can)."""
    if opponent is None:
        return errors.NOT_FOUND
    if not any(hero_ids):
        return errors.BAD_INPUT
    if me["challenges"] == 0:
        return errors.NO_CHALLENGES
    return errors.ARENA_COOLING if _cooling(me) else 0


def _cooling(me):
    """Whether the cool-down after the last challenge still runs."""
    return me.get("cool_until", 0) > clock.now()


def _result(ctx, session, won):
    """The 14022 reply: the won flag and the backpack items the win filled."""
    items = [item_record(*add_goods(ctx, session, goods, count)) for goods, count in WIN_GOODS] if won else []
    return [(ARENA_MESSAGE, struct.pack("<IIIII", 14022, errors.OK, 0, won, len(items)) + b"".join(items))]


def _promote(me):
    """A rank above the best one so far is a promotion, whose notice waits for the hub."""
    if me["rank"] < me["best"]:
        me["best"], me["promoted"] = me["rank"], 1


def _promotion_notice(ctx, session, me):
    """The promotion notice when a promotion waits: once."""
    if not me.pop("promoted", 0):
        return []
    ctx.store.set_state(session.character_id, ARENA, me)
    return [(SYSTEM_OPERATE, struct.pack("<II", OPEN_SCREEN, PROMOTION_SCREEN) + b'{"data":[]}\0')]


def _refused(op, result=errors.BAD_INPUT):
    return [(ARENA_MESSAGE, struct.pack("<II", op, result))]


def fight_record(record_id, won, attacker, defender, revenge_id, when=0, change=0):
    """376 bytes, told from the attacker's side (result, direction, the ranks the attacker moved);
    the rooms behind each text stay zero, so the client's shorter reading agrees."""
    record = bytearray(RECORD_SIZE)
    struct.pack_into("<Q", record, 0, record_id)
    struct.pack_into("<IIIIi", record, 20, won, when, 0, 1 if won else 0, change)
    struct.pack_into("<Q", record, 40, attacker[0])
    record[48:80] = codec.text(attacker[1], 32)
    record[84:120] = codec.text(avatar(attacker[0]), 36)
    struct.pack_into("<Q", record, 204, defender[0])
    record[212:244] = codec.text(defender[1], 32)
    record[248:288] = codec.text(avatar(defender[0]), 40)
    struct.pack_into("<Q", record, 368, revenge_id)
    return bytes(record)


@handles(14001, GAME)
def arena_request(ctx, session, body):
    if session.character_id is None:
        return []
    r = codec.Reader(body)
    op = r.u32(0)
    players = _server_ids(ctx, session)
    me = _entry(ctx, session.character_id, players)
    f = figures(ctx, session)
    if op == 14003:
        awards = [(4001, 1 + me["rank"] // 10)]
        return [(ARENA_MESSAGE, struct.pack("<IIIII", 14004, errors.OK, me["rank"], me["best"], len(awards)) +
                 b"".join(struct.pack("<II", *a) for a in awards) + _targets(ctx, session, players) +
                 struct.pack("<IIII", me["challenges"], defence_power(ctx, session.character_id, me["defence"]),
                             me["bought"], PURCHASE_LIMIT))] + _promotion_notice(ctx, session, me)
    if op == 14005:
        if me["bought"] >= PURCHASE_LIMIT:
            return _refused(14006, errors.DAILY_LIMIT)
        if f["gold"] < base_uint(BUY_PRICE_KEY):
            return _refused(14006, errors.NOT_ENOUGH_GOLD)
        f["gold"] -= base_uint(BUY_PRICE_KEY)
        set_figures(ctx, session, f)
        me["bought"] += 1
        me["challenges"] += CHALLENGES
        ctx.store.set_state(session.character_id, ARENA, me)
        return [(ARENA_MESSAGE, struct.pack("<IIIIII", 14006, errors.OK, f["gold"], me["challenges"], me["bought"],
                                            PURCHASE_LIMIT))]
    if op == 14009:
        ranked = sorted(players, key=lambda p: _entry(ctx, p[0], players)["rank"])
        rows = [_target(ctx, p, players) for p in ranked] + [_rival_target(r) for r in _rivals(ctx, players)]
        rows.sort(key=lambda row: struct.unpack_from("<I", row)[0])
        return [(ARENA_MESSAGE, struct.pack("<III", 14010, errors.OK, len(rows)) + b"".join(rows))]
    if op == 14011:
        heroes = [r.u64(4 + 8 * i) for i in range(5)]
        if unowned_heroes(ctx, session, heroes):
            return _refused(14012, errors.NOT_YOUR_HERO)
        me["defence"] = [h for h in heroes if h]
        ctx.store.set_state(session.character_id, ARENA, me)
        remember_formation(ctx, session, DEFENCE_FORMATION_TYPE, heroes)
        slots = b"".join(bytes(16) + struct.pack("<IIQ", DEFENCE_FORMATION_TYPE, 0, h) + bytes(8)
                         for h in me["defence"])
        return [(ARENA_MESSAGE, struct.pack("<III", 14012, errors.OK, len(me["defence"])) + slots)]
    if op == 14013:
        if not _cooling(me):
            return _refused(14014, errors.NO_COOL_DOWN)
        if f["gold"] < base_uint(COOL_PRICE_KEY):
            return _refused(14014, errors.NOT_ENOUGH_GOLD)
        f["gold"] -= base_uint(COOL_PRICE_KEY)
        set_figures(ctx, session, f)
        me["cool_until"] = 0
        ctx.store.set_state(session.character_id, ARENA, me)
        return [(ARENA_MESSAGE, struct.pack("<IIII", 14014, errors.OK, f["gold"], 1) + cooling_entry(COOL_TYPE, 0, 0))]
    if op == 14015:
        records = [bytes.fromhex(h) for h in me["records"]]
        replies = [(ARENA_MESSAGE, struct.pack("<III", 14016, errors.OK, len(records)) + b"".join(records))]
        if me.get("red"):
            me["red"] = 0
            ctx.store.set_state(session.character_id, ARENA, me)
            replies.append((ARENA_MESSAGE, struct.pack("<II", RED_POINT, 0)))
        return replies
    if op == 14017:
        return [(ARENA_MESSAGE, struct.pack("<II", 14018, errors.OK) + _targets(ctx, session, players))]
    if op == 14020:
        other = next((p for p in players if p[0] == r.u64(4)), None)
        rival = _rival(ctx, players, r.u64(4))
        if rival is not None:
            rid, nick, level, rank, defence = rival
            entries = [struct.pack("<I8sI", cfg, bytes(8), klass) for cfg, _star, klass, _lv, _source in defence]
            return [(ARENA_MESSAGE, struct.pack("<IIQ", 14021, errors.OK, rid) + codec.text(avatar(rid), 40) +
                     codec.text(nick, 32) + struct.pack("<IQIII", level, rank, 0, _rival_power(defence), len(entries)) +
                     b"".join(entries))]
        if other is None:
            return _refused(14021, errors.NOT_FOUND)
        stored = _entry(ctx, other[0], players)
        entries = _detail_heroes(ctx, other[0], stored["defence"])
        return [(ARENA_MESSAGE, struct.pack("<IIQ", 14021, errors.OK, other[0]) +
                 codec.text(avatar(other[0]), 40) + codec.text(other[1], 32) +
                 struct.pack("<IQIII", other[2], stored["rank"], stored["wins"],
                             defence_power(ctx, other[0], stored["defence"]), len(entries)) +
                 b"".join(entries))]
    if op in (14007, 14024):
        heroes = [r.u64(4 + 8 * i) for i in range(5)]
        opponent = next((p for p in players if p[0] == r.u64(44) and p[0] != session.character_id), None)
        rival = _rival(ctx, players, r.u64(44))
        refused = _challenge_refusal(ctx, session, me, opponent or rival, heroes)
        if refused:
            return _refused(14008, refused)
        if rival is not None:
            own = owned_fighters(ctx, session, heroes, 1)
            foes = _rival_fighters(ctx, session, rival, heroes) if own else None
        else:
            own, foes = _with_enemies(ctx, session, heroes, opponent[0], _entry(ctx, opponent[0], players)["defence"])
        if own is None or foes is None:
            return _refused(14008, errors.BAD_INPUT)
        start = battle_start(14008, own, foes, FORMATION_TYPE, heroes)
        me["challenges"] -= 1
        me["cool_until"] = clock.now() + FIGHT_COOL_SECONDS
        ctx.store.set_state(session.character_id, ARENA, me)
        remember_formation(ctx, session, FORMATION_TYPE, heroes)
        session.arena_fight = battle.hold(ctx, session, dict(battle.started_fight(heroes, own, foes),
                                                             opponent=(opponent or rival)[0],
                                                             record=r.u64(52) if op == 14024 else 0))
        return [(ARENA_MESSAGE, start + struct.pack("<I", 1) +
                 cooling_entry(COOL_TYPE, 0, FIGHT_COOL_SECONDS))]
    if op == 14022:
        fight = getattr(session, "arena_fight", None)
        if fight is None or r.u64(4) not in (fight["opponent"], 0):
            return _refused(14022, errors.NO_FIGHT)
        session.arena_fight = None
        if battle.held(ctx, session, fight) is None:
            return _refused(14022, errors.NO_FIGHT)
        stars = r.u32(12)
        refusal = battle.result_refusal(fight, stars, battle.clock(), lost_allowed=True)
        if refusal:
            log.warning("arena result against %d refused: %s", fight["opponent"], refusal)
            return _refused(14022, errors.CLAIM_REFUSED)
        won = 1 if stars else 0
        # A fight begun against a rival ends as one even when a second player came meanwhile.
        rival = next((x for x in _rivals_of(me) if x[0] == fight["opponent"]), None)
        mine = next(p for p in players if p[0] == session.character_id)
        if rival is not None:
            # A won fight against a rival ranked ahead swaps the two ranks; only the player keeps the record.
            change = 0
            if won and rival[3] < me["rank"]:
                change = me["rank"] - rival[3]
                ranks = _rival_ranks(me)
                ranks[(rival[0] & 0xFFFF) - 1] = me["rank"]
                me["rank"], me["rivals"] = rival[3], ranks
                _promote(me)
            me["wins"] += won
            record_id = (session.character_id << 16) + len(me["records"]) + 1
            me["records"].append(fight_record(record_id, won, mine[:2], rival[:2], 0, int(clock.now()), change).hex())
            ctx.store.set_state(session.character_id, ARENA, me)
            return _result(ctx, session, won)
        other = next((p for p in players if p[0] == fight["opponent"]), None)
        if other is None:
            return _refused(14022, errors.NO_FIGHT)
        them = _entry(ctx, other[0], players)
        change = 0
        if won and them["rank"] < me["rank"]:
            change = me["rank"] - them["rank"]
            me["rank"], them["rank"] = them["rank"], me["rank"]
            _promote(me)
        me["wins"] += won
        record_id = (session.character_id << 16) + len(me["records"]) + len(them["records"]) + 1
        when = int(clock.now())
        record = fight_record(record_id, won, mine[:2], other[:2], 0, when, change).hex()
        me["records"].append(record)
        them["records"].append(fight_record(record_id, won, mine[:2], other[:2], session.character_id, when,
                                            change).hex())
        them["red"] = 1
        ctx.store.set_state(session.character_id, ARENA, me)
        ctx.store.set_state(other[0], ARENA, them)
        for link in list(ctx.sessions):
            if link.character_id == other[0]:
                link.push(ARENA_MESSAGE, struct.pack("<II", RED_POINT, 1))
        return _result(ctx, session, won)
    return no_answer(session, "arena operation", op)


# The defender's fighters: its heroes' database ids count from the same first id as the attacker's,
# so their fighter ids take a high word of their own.
DEFENDER_HIGH = 0x4000


def _defender_id(database_id):
    return ((DEFENDER_HIGH + (database_id >> 32)) << 32) | (database_id & 0xFFFFFFFF)


def _with_enemies(ctx, session, heroes, defender, defence):
    """(own, foes) of a 14008 start: the player's heroes (camp 1) and the defender's defence heroes
    (camp 2), both from their owners' hero records; own is None when a hero of the attack is not
    the player's."""
    own = owned_fighters(ctx, session, heroes, 1)
    foes = owned_fighters(ctx, _owner(defender), [h for h in defence if heroes_owned(ctx, defender, h)], 2,
                          _defender_id)
    return own, foes


def heroes_owned(ctx, character_id, database_id):
    return heroes.hero(ctx, _owner(character_id), database_id) is not None
