"""Requests of the client's BattleMessageProcesser on the game server (type 8000, answered under 8001):
a dungeon fight (8010 -> 8011 and one 8014 per enemy), its won result (8012 -> 8013), sweeps
(8015 -> 8016), a reset of a node's daily count (8006 -> 8007) and a purchase (8029 -> 8030). The
activity dungeon codes of the same type go to activitycopy. After the login: the progress list (8005)
and every formation (8009).

Progress per node: the stars earned (the best kept) and the fights of the day (word 0 of the record).
The fighters are the player's own heroes and the waves' monsters (fighters.py); a won fight gives
the node's experience to the player and to each of its heroes, whose records the result carries."""
import itertools
import logging
import math
import struct

from . import codec, errors, fighters
from . import clock as game_clock
from .player import add_goods, backpack, daily_count, figures, gain, item_record, set_daily_count, set_figures, today
from .registry import GAME, game_data, handles, no_answer
from .tables import base_uint, rows, u32

log = logging.getLogger("heroserver.battle")

BATTLE_MESSAGE = 8001
FIRST_ELITE = 20000
PROGRESS = "copy_progress"
FORMATIONS = "formations"
# A reset of an elite node's daily count (gold), and how many a day; the purchase of 8029 buys
# sweep tickets (goods 105) at base_data.xml's BUY_MOP_PER_PRICE for BUY_MOP_PER_NUM tickets.
RESET_PRICE = 20
RESETS_PER_DAY = 3
RESETS = "copy_resets"
BUY_GOODS = 105
MAX_SWEEPS = 10
# Fights and sweeps of an elite node a day, as the node panel counts them.
ELITE_ATTEMPTS = 3
FULL = 10000
# A node_class of the dungeon map: a road node, passed once (the main nodes, class 2, are fought again).
ROAD_NODE = 1


def _node(node_id):
    table = "elite_copy_node.xml" if node_id >= FIRST_ELITE else "copy_node.xml"
    for row in rows(table):
        if u32(row, "id") == node_id:
            return row
    return None


def _passed(stored, node_id):
    return stored.get(str(node_id), {}).get("stars", 0) > 0


def node_refusal(ctx, session, node_id, row):
    """Why the node cannot be fought, swept or reset now (0 when it can), by the dungeon map's rule:
    a main node is open once passed (a road node is closed then), or once the node before it (its super_copy_node; none for a first
    node) is passed and the player's level reaches its chapter's req_lev, which no longer holds once
    the chapter's first node is passed."""
    stored = _progress(ctx, session)
    if _passed(stored, node_id):
        # A passed road node is grey on the map and opens no panel: it is not fought or swept again.
        return errors.NODE_PASSED if u32(row, "node_class") == ROAD_NODE else 0
    before = u32(row, "super_copy_node")
    if before and not _passed(stored, before):
        return errors.NODE_LOCKED
    section = next((s for s in rows("copy_section.xml") if u32(s, "id") == u32(row, "big_copy_id")), None)
    if (section is not None and figures(ctx, session)["level"] < u32(section, "req_lev") and
            not _passed(stored, u32(section, "begin_copy"))):
        return errors.FUNCTION_LOCKED
    return 0


# An obj.xml type of a heal drop: it lies on the field where a foe falls and heals the weakest hero
# when tapped or at the wave's end; it is used up there and never reaches the backpack.
HEAL_DROP = 6


def _heal_drop(goods):
    return any(u32(o, "obj_id") == goods and u32(o, "type") == HEAL_DROP for o in rows("obj.xml"))


def _listed(row):
    return [g for g in (u32(row, "item_%d" % i) for i in range(1, 7)) if g]


def node_items(row):
    """The goods a won fight or a sweep of the node pays: its listed items but the heal drops."""
    return [g for g in _listed(row) if not _heal_drop(g)]


def heal_drops(row):
    """The heal drops the node's fight lays on the field."""
    return [g for g in _listed(row) if _heal_drop(g)]


def _progress(ctx, session):
    """{node id text: {"stars", "today", "day"}}; a count of another day reads as 0."""
    stored = ctx.store.state(session.character_id, PROGRESS, {})
    for entry in stored.values():
        if entry.get("day") != today():
            entry["today"], entry["day"] = 0, today()
    return stored


def _attempts_left(ctx, session, node_id):
    """Fights and sweeps left today: the elite node's daily attempts, no bound on a normal node."""
    if node_id < FIRST_ELITE:
        return MAX_SWEEPS
    return max(ELITE_ATTEMPTS - _progress(ctx, session).get(str(node_id), {}).get("today", 0), 0)


def resets(ctx, session):
    """Elite resets bought today."""
    return daily_count(ctx, session, RESETS)


def reset_quote(ctx, session):
    """(gold price, resets done today, resets a day) of an elite reset, as 4015 kind 1 quotes it."""
    return RESET_PRICE, resets(ctx, session), RESETS_PER_DAY


def _reset_refusal(ctx, session, node_id, f):
    """Why an elite reset cannot be bought now (0 when it can): attempts are still left, or the
    resets of the day are used, or the gold is short."""
    price, done, limit = reset_quote(ctx, session)
    row = _node(node_id)
    if node_id < FIRST_ELITE or row is None:
        return errors.BAD_INPUT
    locked = node_refusal(ctx, session, node_id, row)
    if locked:
        return locked
    if _attempts_left(ctx, session, node_id):
        return errors.ATTEMPTS_LEFT
    if done >= limit:
        return errors.DAILY_LIMIT
    return errors.NOT_ENOUGH_GOLD if f["gold"] < price else 0


def ticket_quote():
    """(gold, tickets) of one ticket purchase, as the node panel quotes them from base_data.xml."""
    return base_uint("BUY_MOP_PER_PRICE"), base_uint("BUY_MOP_PER_NUM")


def _sweep_count(ctx, session, node_id, asked):
    """(sweeps made, refusal): one sweep ticket each, as many as the tickets and the node's
    attempts left allow; a refusal when none can be made."""
    tickets = sum(c for g, c in backpack(ctx, session)["items"].values() if g == BUY_GOODS)
    if tickets == 0:
        return 0, errors.NO_SWEEP_TICKET
    left = _attempts_left(ctx, session, node_id)
    if left == 0:
        return 0, errors.NO_ATTEMPTS
    return min(asked, tickets, left), 0


def progress_record(node_id, entry):
    kind = 1 if node_id >= FIRST_ELITE else 0
    return struct.pack("<IIIIIIIII", entry.get("today", 0), 0, 0, 0, kind, node_id, 0, entry.get("stars", 0), 0)


def _records(ctx, session, node_ids):
    stored = _progress(ctx, session)
    return b"".join(progress_record(n, stored.get(str(n), {})) for n in node_ids)


def _slots(formation_type, hero_ids):
    return b"".join(bytes(16) + struct.pack("<IIQ", formation_type, 0, hero) + bytes(8)
                    for hero in hero_ids if hero)


def participant(fighter_id, camp):
    return struct.pack("<QI", fighter_id, camp) + bytes(32)


# Enemy fighter ids use high words no hero's database id has (those start at 1 << 32 and count the
# low word up), so no id meets one of the other camp.
ENEMY_HIGH = 0x8000


def enemies_of(start_wave, end_wave):
    """(fighter id, monster row, wave index) of every enemy of the waves, from "copy_wave.xml" and
    "tbl_monster.xml"."""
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
                found.append((((ENEMY_HIGH + index + 1) << 32) | place, monster, index))
    return found


def hero_bonuses(ctx, owner):
    """fighters.bonuses of each of the owner's heroes by database id, from its worn pieces, skills
    and runes and the owner's talents in the store."""
    from . import hero as heroes, rune, talent
    worn, skills, runes = {}, {}, {}
    for entry in heroes._entries(ctx, owner, heroes.EQUIPS, heroes.EQUIP_FMT):
        worn.setdefault(entry[2], []).append((entry[4], entry[5]))
    for entry in heroes._entries(ctx, owner, heroes.SKILLS, heroes.SKILL_FMT):
        skills.setdefault(entry[2], []).append((entry[3], entry[4]))
    for key, r in rune.state(ctx, owner)["runes"].items():
        runes.setdefault(int(key.split(":")[0]), []).append(r["rune"])
    talents = [(int(t), v["level"]) for t, v in talent.state(ctx, owner)["talents"].items()]
    out = {}
    for text, h in heroes.heroes(ctx, owner)["heroes"].items():
        database_id = int(text)
        out[database_id] = fighters.bonuses(h["level"], h["cfg"], worn.get(database_id, ()),
                                            skills.get(database_id, ()), runes.get(database_id, ()), talents)
    return out


def owned_fighters(ctx, owner, hero_ids, camp, fighter_id=None):
    """(fighter id, record) of the owner's heroes among the ids, in place order, with the bonuses
    their hero detail adds; None when one of the ids is not a hero the owner has. fighter_id maps a
    database id to the fighter's id."""
    from . import hero as heroes
    levels = {}
    for entry in heroes._entries(ctx, owner, heroes.SKILLS, heroes.SKILL_FMT):
        levels.setdefault(entry[2], {})[entry[3]] = entry[4]
    out = []
    bonus = None
    for database_id in (h for h in hero_ids if h):
        h = heroes.hero(ctx, owner, database_id)
        if h is None:
            return None
        bonus = bonus if bonus is not None else hero_bonuses(ctx, owner)
        fid = fighter_id(database_id) if fighter_id else database_id
        skills = fighters.skills_of(h["cfg"], h["class"], levels.get(database_id))
        out.append((fid, fighters.record(fid, h["cfg"], camp, 0, h["level"], h["star"], h["class"], skills,
                                         bonus.get(database_id))))
    return out


def _rival_heroes(party_cfgs, rival):
    """The heroes a rival fields in place of a party of party_cfgs: the player heroes of hero.xml
    (none a monster of tbl_monster.xml), those the party lacks first, each list turned by the
    rival's number so that two rivals differ."""
    monsters = {u32(m, "hero_id") for m in rows("tbl_monster.xml")}
    roster = sorted(u32(h, "hero_id") for h in rows("hero.xml") if u32(h, "hero_id") not in monsters)

    def turned(cfgs):
        return cfgs[rival % len(cfgs):] + cfgs[:rival % len(cfgs)] if cfgs else []
    return (turned([c for c in roster if c not in party_cfgs]) + turned([c for c in roster if c in party_cfgs]))


def matched_party(ctx, owner, hero_ids=None, shift=0, count=3, rival=None):
    """An opponent matched to the owner's party: [cfg, star, class, level, database id] of each hero
    of hero_ids the owner has (or, without them, of its `count` strongest by level, star and class),
    the level moved by shift and at least 1. With a rival's number the opponent fields other heroes
    than the party's (_rival_heroes) at the stars and classes of the heroes it is matched to (as far
    as their tables go), else those heroes themselves; either way with their bonuses
    (party_fighters), so mostly its levels make it weaker or stronger."""
    from . import hero as heroes
    owned = {int(i): h for i, h in heroes.heroes(ctx, owner)["heroes"].items()}
    if hero_ids:
        picked = [i for i in hero_ids if i in owned]
    else:
        picked = sorted(owned, key=lambda i: (-owned[i]["level"], -owned[i]["star"], -owned[i]["class"], i))[:count]
    others = _rival_heroes({owned[i]["cfg"] for i in picked}, rival) if rival is not None else []
    out = []
    for n, i in enumerate(picked):
        cfg = others[n] if n < len(others) else owned[i]["cfg"]
        out.append([cfg, _highest(cfg, "hero_star.xml", "star", owned[i]["star"]),
                    _highest(cfg, "hero_class.xml", "class", owned[i]["class"]), max(1, owned[i]["level"] + shift), i])
    return out


# The levels a warden may stand at above the hero it stands for, when its own tables make it weaker.
WARDEN_LEVELS_ABOVE = 3


def _warden_fighter(cfg, star, klass, level, kept):
    """_fighter of the hero's record at the level, with the skills its hero screens give it. kept:
    the fighters built so far by (cfg, star, class, level) and their skills by (cfg, class), which the
    level searches of wardens share: a record reads its tables anew, and a login matches nine wardens
    over the same few heroes."""
    if (cfg, klass) not in kept:
        kept[cfg, klass] = fighters.skills_of(cfg, klass)
    if (cfg, star, klass, level) not in kept:
        kept[cfg, star, klass, level] = _fighter(fighters.record(0, cfg, 2, 0, level, star, klass, kept[cfg, klass]))
    return kept[cfg, star, klass, level]


def _duel(caster, target, table):
    """Seconds the caster's best blows take to fell the target (infinite when they deal nothing)."""
    rate = damage_ceiling([caster], [target], table)
    return target["life"] / rate if rate else float("inf")


def _even_level(cfg, star, klass, against, table, kept):
    """The level at which the hero cfg holds out against the fighter `against` and fells it about as
    fast as `against` would a fighter of its own kind: each hero's tables grow its life, armour and
    attack at their own pace, so the same level is not the same fight. (level, how far off: the sum
    of the two times' log ratios.)"""
    mirror = _duel(against, against, table)
    best = None
    for level in range(1, max(1, against["level"]) + WARDEN_LEVELS_ABOVE + 1):
        own = _warden_fighter(cfg, star, klass, level, kept)
        off = sum(abs(math.log(t / mirror)) if 0 < t < float("inf") and 0 < mirror < float("inf") else float("inf")
                  for t in (_duel(against, own, table), _duel(own, against, table)))
        if best is None or off < best[1]:
            best = (level, off)
    return best


def warden_party(ctx, owner, hero_ids=None, shift=0, count=3, kept=None, least=1):
    """An expedition warden: matched_party's heroes replaced by heroes the party lacks, none of the
    party's own while the roster has others. Each place takes the lacking hero and the level at
    which it holds out and strikes nearest to the party hero it stands for at its matched level,
    but at least `least` (_even_level, from the tables alone: the bonuses it takes are that hero's),
    every lacking hero fielded once at least. A party of every hero meets itself. kept:
    _warden_fighter's, for the wardens matched together to share. least keeps the stages apart
    while the party is too low for its shift: a level-1 party's shifted levels all stop at 1."""
    mirrored = matched_party(ctx, owner, hero_ids, shift, count)
    for p in mirrored:
        p[3] = max(p[3], least)
    lacked = [c for c in _rival_heroes({p[0] for p in mirrored}, 0) if c not in {p[0] for p in mirrored}]
    if not lacked:
        return mirrored
    table = _skill_rows()
    kept = {} if kept is None else kept
    choices = []
    for p in mirrored:
        stand = _warden_fighter(p[0], p[1], p[2], p[3], kept)
        place = {}
        for cfg in lacked:
            star, klass = _highest(cfg, "hero_star.xml", "star", p[1]), _highest(cfg, "hero_class.xml", "class", p[2])
            level, off = _even_level(cfg, star, klass, stand, table, kept)
            place[cfg] = ([cfg, star, klass, level, p[4]], off)
        choices.append(place)
    fielded = [c for c in itertools.product(lacked, repeat=len(mirrored))
               if len(set(c)) == min(len(lacked), len(mirrored))]
    best = min(fielded, key=lambda c: sum(choices[n][cfg][1] for n, cfg in enumerate(c)))
    return [choices[n][cfg][0] for n, cfg in enumerate(best)]


def _highest(cfg, table, key, wanted):
    """The hero's highest step of the table's key up to wanted (its lowest when none is), so a
    fielded hero never stands at a star or class its tables lack."""
    steps = sorted(u32(r, key) for r in rows(table) if u32(r, "hero_id") == cfg)
    below = [s for s in steps if s <= wanted]
    return below[-1] if below else (steps[0] if steps else wanted)


def party_fighters(ctx, owner, party, fighter_ids, lives=None):
    """(fighter id, record) of a matched party in camp 2 with the bonuses of the owner's heroes it
    is matched to; lives as monster_fighters takes them."""
    bonus = hero_bonuses(ctx, owner)
    out = []
    for fid, (cfg, star, klass, level, source) in zip(fighter_ids, party):
        record = bytearray(fighters.record(fid, cfg, 2, 0, level, star, klass, fighters.skills_of(cfg, klass),
                                           bonus.get(source)))
        if lives and fid in lives:
            full = struct.unpack_from("<I", record, 28)[0]
            struct.pack_into("<I", record, 24, full * min(lives[fid], FULL) // FULL)
        out.append((fid, bytes(record)))
    return out


def monster_fighters(enemies, camp=2, lives=None, silver=0):
    """lives: a fighter id's life left in ten-thousandths of its maximum (the expedition's wounded;
    0 a fallen one, which the client leaves out); full life without an entry. silver: what the won
    fight pays, shared out over the enemies (the last takes the rest), whose deaths the battle
    screen's silver counter adds up."""
    out = []
    for i, (fid, m, wave) in enumerate(enemies):
        record = bytearray(fighters.monster_record(fid, m, camp, wave))
        share = silver // len(enemies)
        fighters.set_silver(record, share + (silver - share * len(enemies) if i == len(enemies) - 1 else 0))
        if lives and fid in lives:
            full = struct.unpack_from("<I", record, 28)[0]
            struct.pack_into("<I", record, 24, full * min(lives[fid], FULL) // FULL)
        out.append((fid, bytes(record)))
    return out


def monster_start(ctx, session, code, hero_ids, enemies, formation_type, lives=None, silver=0):
    """(battle start, own fighters, foes) of the session's heroes against monsters; None when a hero
    is not the player's."""
    own = owned_fighters(ctx, session, hero_ids, 1)
    if own is None:
        return None
    foes = monster_fighters(enemies, lives=lives, silver=silver)
    return battle_start(code, own, foes, formation_type, hero_ids), own, foes


def battle_start(code, own, foes, formation_type, hero_ids):
    """The body of a battle start up to and including the formation places: own and foes are
    (fighter id, record with its skills) of camps 1 and 2."""
    parts = [participant(fid, 1) for fid, _r in own] + [participant(fid, 2) for fid, _r in foes]
    body = struct.pack("<IIII", code, errors.OK, 1, len(parts)) + b"".join(parts)
    records = [r for _fid, r in own + foes]
    body += struct.pack("<I", len(records)) + b"".join(records)
    slots = _slots(formation_type, hero_ids)
    return body + struct.pack("<I", len(slots) // 40) + slots


def drops(enemies, row):
    """One 8014 per enemy; the node's goods, which the won fight brings, go one by one to the enemies
    that are not the last of their wave, so their chests lie on the field while the wave goes on and
    the player can open them (the fight's one enemy when each is alone), and each wave's first enemy
    carries one of the node's heal drops, so the party meets one in every wave."""
    pushes = []
    heals = heal_drops(row)
    carriers = [i for i in range(len(enemies) - 1) if enemies[i + 1][2] == enemies[i][2]] or \
        list(range(len(enemies)))[-1:]
    goods = {}
    for k, g in enumerate(node_items(row)):
        goods.setdefault(carriers[k % len(carriers)], []).append(g)
    for i, (fid, _monster, wave) in enumerate(enemies):
        items = goods.get(i, [])
        if heals and (i == 0 or enemies[i - 1][2] != wave):
            items = [heals[wave % len(heals)]] + items
        pushes.append((BATTLE_MESSAGE, struct.pack("<IQI", 8014, fid, len(items)) +
                       b"".join(struct.pack("<II", g, 1) for g in items)))
    return pushes


# The client fights the battle itself, so a claim is judged by what the fight the server started
# could be, from the fighter records it sent. The party deals at most, a blow interval, its strongest
# skill on every enemy of the wave, times DAMAGE_MARGIN for big skills cast between blows and buffs;
# before the first blow the camps walk towards each other over the gap the layer leaves between them
# (no narrower than the narrowest screen lays it out), the fastest of each side, at twice the pace once
# a wave is over; and the layer waits REPORT_DELAY_SECONDS after the last blow before it tells the
# result. No claim carries a time of its own and a pause or a wait at NEXT lasts as long as the
# player likes, so no claim is too late: a fight is held by the link that started it and ends with it.
REPORT_DELAY_SECONDS = 2.0
CAMP_GAP_POINTS = 800.0
DAMAGE_MARGIN = 2.0
# The skill targets that reach every enemy in reach; the others take one.
EVERY_ENEMY = 104
HEAL = 3


def clock():
    # The game's steady clock: beside a scripted client its frames, so a slowed one still fights in time.
    return game_clock.monotonic()


# The kinds of fight whose claimed result passes result_refusal before it pays or counts.
GUARDED_KINDS = ("dungeon", "elite", "activity", "hero trial", "expedition", "arena")


def _fighter(record):
    """The figures of a battle hero record the judge reads, its skills those it strikes with
    (fight_skills)."""
    w = lambda at: struct.unpack_from("<I", record, at)[0]
    s = lambda at: struct.unpack_from("<i", record, at)[0]
    count = w(140)
    skills = [struct.unpack_from("<II", record, 144 + 8 * i) for i in range(count)
              if 144 + 8 * i + 8 <= len(record)]
    return {"cfg": w(12), "wave": w(20), "life": w(24), "full": w(28), "level": s(8),
            "attack": (w(68), w(72)), "defence": (s(76), s(80)), "ignore": (s(108), s(112)),
            "speed": w(92), "interval": w(96), "skills": fight_skills(w(12), skills)}


def fight_skills(cfg, skills):
    """(skill id, level) of what a fighter of hero cfg with the record's skills swings: those, and
    the ones its fight order (hero_fight_order.xml, by the record's skill count) turns through,
    which the client casts whether the record lists them or not (the Iron Guard's one record skill,
    Ward, deals nothing: it strikes with Slash). One the record lacks counts at level 1, more than
    the client deals with it (no growth), so a bound from them is never short."""
    order = next((o for o in rows("hero_fight_order.xml")
                  if u32(o, "hero_id") == cfg and u32(o, "hero_skill_nums") == len(skills)), None)
    out = list(skills)
    known = {s for s, _lv in skills}
    for key in ("skill_1", "skill_2", "skill_3", "skill_4", "replace_skill_id") if order is not None else ():
        if u32(order, key) and u32(order, key) not in known:
            known.add(u32(order, key))
            out.append((u32(order, key), 1))
    return out


def _skill_rows():
    return {u32(s, "skill_id"): s for s in rows("skill.xml") if u32(s, "skill_id")}


def _reach(cfg, skills, table):
    hero = next((h for h in rows("hero.xml") if u32(h, "hero_id") == cfg), None)
    reach = u32(hero, "view") if hero is not None else 0
    return max([reach] + [u32(table[s], "view") for s, _lv in skills if s in table])


def blow(caster, target, skill, level):
    """The most one hit of the skill at its level takes from the target, by the battle's damage rule
    (its growth, the caster's attack times atk_ratio, the target's defence less the caster's ignore,
    the level factor); 0 for a skill that deals none."""
    kind = u32(skill, "damage_type")
    if kind not in (1, 2):
        return 0.0
    i = kind - 1
    growth = u32(skill, "damage") + u32(skill, "damage_growup") * max(level - 1, 0)
    base = 1.0 - u32(skill, "def_ratio") / 10000.0
    exponent = target["defence"][i] - caster["ignore"][i]
    try:
        mitigation = base ** exponent if base > 0 else (1.0 if exponent <= 0 else 0.0)
    except OverflowError:
        mitigation = float("inf")
    factor = max(int(skill.get("lv_ratio", "0") or "0") * (caster["level"] - target["level"]) / 10000.0 + 1.0, 0.0)
    return factor * (growth + mitigation * caster["attack"][i] * u32(skill, "atk_ratio") / 10000.0)


def damage_ceiling(party, enemies, table):
    """The most the party can take from the enemies' life in a second (infinite when a fighter's
    blows have no interval)."""
    total = 0.0
    for caster in party:
        best = 0.0
        for skill_id, level in caster["skills"]:
            skill = table.get(skill_id)
            if skill is None:
                continue
            targets = len(enemies) if u32(skill, "target") == EVERY_ENEMY else 1
            times = max(u32(skill, "damage_times"), 1)
            best = max([best] + [blow(caster, e, skill, level) * times * targets for e in enemies])
        if best > 0 and caster["interval"] == 0:
            return float("inf")
        total += best * 1000.0 / caster["interval"] if best > 0 else 0.0
    return total * DAMAGE_MARGIN


def started_fight(hero_ids, own, foes):
    """What a started fight keeps for the check of its claim: the party, when, and both camps'
    figures (own and foes: (fighter id, record) as the start sent them)."""
    return {"heroes": list(hero_ids), "started": clock(),
            "own": [_fighter(r) for _fid, r in own], "foes": [_fighter(r) for _fid, r in foes]}


def _waves(fight):
    """The enemies of each wave in order, the fallen left out (the client fields none of them)."""
    waves = {}
    for foe in fight["foes"]:
        if foe["life"] > 0:
            waves.setdefault(foe["wave"], []).append(foe)
    return [waves[w] for w in sorted(waves)]


def _walk_in(party, enemies, table, pace):
    """The least time before the first blow of a wave: the gap less the longest reach, closed by the
    fastest fighter of each side."""
    speed = (max((f["speed"] for f in party), default=0) + max((f["speed"] for f in enemies), default=0)) * pace
    reach = max((_reach(f["cfg"], f["skills"], table) for f in party + enemies), default=0)
    return max(CAMP_GAP_POINTS - reach, 0.0) / speed if speed else 0.0


def fastest_win(fight):
    """The least wall time from the start to a won claim the fight could give."""
    table = _skill_rows()
    seconds = REPORT_DELAY_SECONDS
    for index, wave in enumerate(_waves(fight)):
        seconds += _walk_in(fight["own"], wave, table, 1 if index == 0 else 2)
        rate = damage_ceiling(fight["own"], wave, table)
        seconds += sum(f["life"] for f in wave) / rate if rate else float("inf")
    return seconds


def most_dealt(fight, elapsed):
    """The most life the party can have taken from the first wave's enemies in the elapsed time."""
    table = _skill_rows()
    waves = _waves(fight)
    if not waves:
        return 0.0
    fighting = elapsed - _walk_in(fight["own"], waves[0], table, 1)
    return max(fighting, 0.0) * damage_ceiling(fight["own"], waves[0], table)


def told_lives_refusal(fight, lives, won, elapsed):
    """Why the enemies' lives a claim tells (ten-thousandths of each one's full life, in the start's
    order) cannot be the fight's, or "": a won fight leaves no enemy standing; a lost one no emptier
    than the party's damage could in the time, nor every enemy it met fallen; no enemy above its life
    at the start unless its camp heals."""
    table = _skill_rows()
    foes = fight["foes"]
    heals = any(u32(table[s], "damage_type") == HEAL for f in foes for s, _lv in f["skills"] if s in table)
    dealt = 0.0
    standing = 0
    for i, foe in enumerate(foes):
        at_start = foe["life"]
        if at_start == 0:
            continue
        # An enemy the claim leaves out keeps its life; a told one is off by a step of the ratio at most.
        life = foe["full"] * min(lives[i], FULL) // FULL if i < len(lives) else at_start
        if life > at_start + foe["full"] // FULL + 1 and not heals:
            return "an enemy told above its life at the start"
        dealt += max(at_start - life, 0)
        standing += life > 0
    if won:
        return ""
    if standing == 0 and any(f["life"] for f in foes):
        return "a loss with every enemy fallen"
    if dealt > most_dealt(fight, elapsed):
        return "%d life taken in %.1f s" % (dealt, elapsed)
    return ""


def result_refusal(fight, stars, now, lost_allowed=False):
    """Why a result of the started fight cannot be true, or "" when it can be (no fight started: that
    already). The stars follow the fallen heroes: 3 none fell, 2 one fell, 1 more; so 2 stars need two
    heroes and 1 three. lost_allowed: the kind claims a loss as 0 stars, which needs the camps to
    have met at least. A win is no sooner than the party could end the fight."""
    if fight is None:
        return "no fight started"
    heroes = len([h for h in fight["heroes"] if h])
    elapsed = now - fight["started"]
    if not (1 <= stars <= 3 or (lost_allowed and stars == 0)):
        return "%d stars" % stars
    if (stars == 2 and heroes < 2) or (stars == 1 and heroes < 3):
        return "%d stars with %d heroes" % (stars, heroes)
    if stars == 0:
        waves = _waves(fight)
        least = REPORT_DELAY_SECONDS + (_walk_in(fight["own"], waves[0], _skill_rows(), 1) if waves else 0.0)
    else:
        least = fastest_win(fight)
    if elapsed < least:
        return "told %.1f s after the start, the fight takes %.1f s at least" % (elapsed, least)
    return ""


def _held(ctx):
    """{character id: the fight it started last}, whichever link started it: a start on another link
    of the account ends the one before it, so one start is one claim."""
    return vars(ctx).setdefault("held_fights", {})


def hold(ctx, session, fight):
    """Keeps the started fight as the character's one open fight and gives it back."""
    _held(ctx)[session.character_id] = fight
    return fight


def held(ctx, session, fight):
    """The fight the link started while it is still the character's open fight, else None; the
    claim that asks ends it either way."""
    fights = _held(ctx)
    if fight is None or fights.get(session.character_id) is not fight:
        return None
    del fights[session.character_id]
    return fight


def hero_results(ctx, session, hero_ids, exp):
    """The 48-byte hero records of the fight's heroes after each gained the node's experience (up to
    the hero level the player's level allows)."""
    from . import hero as heroes
    level = figures(ctx, session)["level"]
    cap = next((u32(r, "hero_lv_limit") for r in rows("level_exp.xml") if u32(r, "lv") == level), 0)
    out = []
    for database_id in (h for h in hero_ids if h):
        h = heroes.hero(ctx, session, database_id)
        if h is None:
            continue
        h = heroes.add_exp(h, exp, max(cap, h["level"]))
        heroes.set_hero(ctx, session, database_id, h)
        out.append(heroes.hero_record(ctx, session, database_id, h))
    return out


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


def formation_heroes(ctx, session, formation_type):
    """The hero ids of the formation last fought with, [] before any (0 marks an empty place)."""
    return [h for h in ctx.store.state(session.character_id, FORMATIONS, {}).get(str(formation_type), []) if h]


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
        locked = node_refusal(ctx, session, node_id, row)
        if locked:
            return _refused(8011, locked)
        if not any(hero_ids):
            return _refused(8011, errors.BAD_INPUT)
        if _attempts_left(ctx, session, node_id) == 0:
            return _refused(8011, errors.NO_ATTEMPTS)
        enemies = enemies_of(u32(row, "start_wave"), u32(row, "end_wave"))
        own = owned_fighters(ctx, session, hero_ids, 1)
        if own is None:
            return _refused(8011, errors.BAD_INPUT)
        foes = monster_fighters(enemies, silver=u32(row, "award"))
        f, timer = pay_strength(ctx, session, u32(row, "action"))
        if f is None:
            return _refused(8011, errors.NOT_ENOUGH_STRENGTH)
        remember_formation(ctx, session, 1, hero_ids)
        # The fight counts among the day's as it starts, whether it is won, lost or left.
        stored = _progress(ctx, session)
        entry = stored.setdefault(str(node_id), {})
        entry["today"], entry["day"] = entry.get("today", 0) + 1, today()
        ctx.store.set_state(session.character_id, PROGRESS, stored)
        session.copy_battle = hold(ctx, session, dict(started_fight(hero_ids, own, foes), node=node_id))
        start = battle_start(8011, own, foes, 1, hero_ids) + struct.pack("<I", f["strength"])
        return [(BATTLE_MESSAGE, start)] + timer + drops(enemies, row)
    if op == 8012:
        node_id, stars = r.u32(8), r.u32(12)
        fight = getattr(session, "copy_battle", None)
        row = _node(node_id)
        if fight is None or fight["node"] != node_id or row is None:
            return _refused(8013, errors.NO_FIGHT)
        if not 1 <= stars <= 3:
            return _refused(8013, errors.BAD_INPUT)
        # A fight is claimed once, whatever the answer.
        session.copy_battle = None
        if held(ctx, session, fight) is None:
            return _refused(8013, errors.NO_FIGHT)
        refusal = result_refusal(fight, stars, clock())
        if refusal:
            log.warning("%s result of node %d refused: %s", "elite" if node_id >= FIRST_ELITE else "dungeon",
                        node_id, refusal)
            return _refused(8013, errors.CLAIM_REFUSED)
        stored = _progress(ctx, session)
        entry = stored.setdefault(str(node_id), {})
        entry["stars"] = max(entry.get("stars", 0), stars)
        ctx.store.set_state(session.character_id, PROGRESS, stored)
        # The won goods go in before the level's award, whose whole item list follows the reply.
        items = goods_records(ctx, session, node_items(row))
        f, opened = gain(ctx, session, u32(row, "exp"), u32(row, "award"))
        heroes = hero_results(ctx, session, fight["heroes"], u32(row, "exp"))
        reply = (struct.pack("<III", 8013, errors.OK, 1) + _records(ctx, session, [node_id]) +
                 struct.pack("<IIIIIII", 0, f["level"], f["exp"], f["strength"], 0, f["silver"], stars) +
                 struct.pack("<I", len(heroes)) + b"".join(heroes) +
                 struct.pack("<I", len(items)) + b"".join(items) + struct.pack("<I", f["gold"]))
        from . import task
        return ([(BATTLE_MESSAGE, reply)] + opened + task.node_won(ctx, session, node_id) +
                task.counted(ctx, session, task.WIN_TASK, node_id) + task.level_reached(ctx, session))
    if op == 8015:
        node_id, count = r.u32(4), r.u32(8)
        row = _node(node_id)
        if row is None or not 1 <= count <= MAX_SWEEPS:
            return _refused(8016, errors.BAD_INPUT)
        locked = node_refusal(ctx, session, node_id, row)
        if locked:
            return _refused(8016, locked)
        if _progress(ctx, session).get(str(node_id), {}).get("stars", 0) == 0:
            return _refused(8016, errors.NOT_CLEARED)
        count, refused = _sweep_count(ctx, session, node_id, count)
        if refused:
            return _refused(8016, refused)
        paid, timer = pay_strength(ctx, session, u32(row, "action") * count)
        if paid is None:
            return _refused(8016, errors.NOT_ENOUGH_STRENGTH)
        tickets = goods_records(ctx, session, [BUY_GOODS], -count)
        goods = node_items(row)
        sweeps = b"".join(struct.pack("<II", n, len(goods)) + b"".join(struct.pack("<II", g, 1) for g in goods)
                          for n in range(1, count + 1))
        gains = struct.pack("<II", u32(row, "exp"), u32(row, "award")) * count
        items = goods_records(ctx, session, goods, count)
        f, opened = gain(ctx, session, u32(row, "exp") * count, u32(row, "award") * count)
        if f["strength"] != paid["strength"]:
            # A level reached filled the strength: the recovery the payment restarted is over.
            timer = []
        stored = _progress(ctx, session)
        stored[str(node_id)]["today"] = stored[str(node_id)].get("today", 0) + count
        ctx.store.set_state(session.character_id, PROGRESS, stored)
        items = tickets + items
        reply = (struct.pack("<III", 8016, errors.OK, count) + sweeps + struct.pack("<I", 0) +
                 struct.pack("<I", count) + gains + struct.pack("<I", len(items)) + b"".join(items) +
                 struct.pack("<IIIIII", f["exp"], f["silver"], f["gold"], f["level"], f["strength"], 0) +
                 struct.pack("<I", 1) + _records(ctx, session, [node_id]))
        from . import task
        return [(BATTLE_MESSAGE, reply)] + timer + opened + task.level_reached(ctx, session)
    if op == 8006:
        node_id = r.u32(4)
        f = figures(ctx, session)
        refused = _reset_refusal(ctx, session, node_id, f)
        if refused:
            return _refused(8007, refused)
        price, done, _limit = reset_quote(ctx, session)
        f["gold"] -= price
        set_figures(ctx, session, f)
        set_daily_count(ctx, session, RESETS, done + 1)
        stored = _progress(ctx, session)
        entry = stored.get(str(node_id), {})
        entry["today"] = 0
        stored[str(node_id)] = entry
        ctx.store.set_state(session.character_id, PROGRESS, stored)
        return [(BATTLE_MESSAGE, struct.pack("<IIII", 8007, errors.OK, f["gold"], 1) + _records(ctx, session, [node_id]))]
    if op == 8029:
        f = figures(ctx, session)
        price, tickets = ticket_quote()
        if tickets == 0:
            return _refused(8030, errors.BAD_INPUT)
        if f["gold"] < price:
            return _refused(8030, errors.NOT_ENOUGH_GOLD)
        f["gold"] -= price
        set_figures(ctx, session, f)
        items = goods_records(ctx, session, [BUY_GOODS], tickets)
        return [(BATTLE_MESSAGE, struct.pack("<IIII", 8030, errors.OK, f["gold"], len(items)) + b"".join(items))]
    return no_answer(session, "battle operation", op)
