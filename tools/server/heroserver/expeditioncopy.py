"""Requests of the client's ExpeditionCopyMessageProcesser on the game server (type 19001, answered
under 19002): a fight (19005 -> 19006), its end (19007 -> 19008), opening an award node's box, which
pays (19009 -> 19010), and buying its gold box for the gold the box quotes (19011 -> 19012). After the login: the opponents (19004) and the two figures
(19013). Every fight node of "expedition_copy.xml" (node_class 1) has an opponent per difficulty 1 to
3, a warden matched to the player's party (battle.warden_party): the heroes of the player's
formation, or its strongest three before a fight, two levels below at the first node's first difficulty
and one level more a difficulty and a fight node further on (but at least level 1 at the first and one
more at each stage on, so a low party's stages do not all stop at level 1), each fielded as a hero the party lacks
at the level where that hero's fight comes nearest to the one it stands for. An opponent not yet fought is matched
anew at each login, so it keeps up with the party from one login to the next; the difficulty screen
shows that match (19004) and asks nothing when it opens, so the fight meets the same party and is
not matched again. Once fought an opponent keeps its heroes and their wounds. An award node (node_class 2) is opened once its super_copy_node's
opponent of that difficulty is beaten.

Opponent states: 0 not fought, 1 fought and not beaten, 2 beaten. The first figure is the furthest node
passed (a fight node when won, an award node when its award is shown), the second the score: the award
nodes opened. An opponent's fighters go out as the difficulty screen reads them (hero id, class, star,
health); the battle's own states stay (fighter id, life, mana)."""
import logging
import struct

from . import battle, codec, errors
from .hero import power as hero_power
from .player import figures, set_figures
from .registry import GAME, game_data, handles, no_answer
from .tables import rows, u32

log = logging.getLogger("heroserver.expeditioncopy")

EXPEDITION_MESSAGE = 19002
FORMATION_TYPE = 3
EXPEDITION = "expedition"
DIFFICULTIES = (1, 2, 3)
TEXT = 64
FULL = 10000
# The goods of an award node.
AWARD_GOODS = 4001
# What the gold box shows: two basic goods and three special ones.
BASIC_GOODS = 4002
SPECIAL_GOODS = (4101, 4102, 4103)
# A box: silver and expedition currency per difficulty, and the gold its gold box costs.
AWARD_SILVER, AWARD_CURRENCY, AWARD_COIN = 100, 10, 5


def _nodes():
    return {u32(e, "id"): e for e in rows("expedition_copy.xml") if u32(e, "id")}


def _fight_nodes():
    return [node_id for node_id, row in sorted(_nodes().items()) if u32(row, "node_class") == 1]


def _fighter_ids(node_id, difficulty, count):
    return [((node_id << 8 | difficulty) << 32) | (i + 1) for i in range(count)]


def _stage(node_id, difficulty):
    """How far on an opponent stands: 0 at the first node's first difficulty, one more a
    difficulty and a fight node further on."""
    nodes = _fight_nodes()
    return (nodes.index(node_id) if node_id in nodes else 0) + difficulty - 1


def _shift(node_id, difficulty):
    """The levels an opponent stands above the party (below when negative)."""
    return _stage(node_id, difficulty) - 2


def _match(ctx, session, key, opponent, hero_ids=None, kept=None):
    """Matches an opponent not yet fought to the party (hero_ids: the fight's formation; kept: the
    fighters warden_party built for the opponents matched before it)."""
    node_id, difficulty = (int(v) for v in key.split("/"))
    if opponent["state"] != 0 and opponent.get("party"):
        return
    party = battle.warden_party(ctx, session, hero_ids, _shift(node_id, difficulty), kept=kept,
                               least=1 + _stage(node_id, difficulty))
    opponent["party"] = party
    opponent["heroes"] = [[fid, FULL, 0] for fid in _fighter_ids(node_id, difficulty, len(party))]


def _state(ctx, session):
    stored = ctx.store.state(session.character_id, EXPEDITION)
    if stored is None:
        stored = {"first": 0, "second": 0, "opponents": {}, "taken": []}
        for node_id in _fight_nodes():
            for d in DIFFICULTIES:
                stored["opponents"]["%d/%d" % (node_id, d)] = {"state": 0, "party": [], "heroes": []}
    return stored


def _save(ctx, session, stored):
    ctx.store.set_state(session.character_id, EXPEDITION, stored)


def opponent_record(key, opponent):
    node_id, difficulty = (int(v) for v in key.split("/"))
    party, heroes = opponent.get("party") or [], opponent["heroes"]
    level = max((p[3] for p in party), default=0)
    power = sum(hero_power({"cfg": p[0], "star": p[1], "class": p[2], "level": p[3]}) for p in party)
    return (struct.pack("<IIIII", node_id, difficulty, power, 10 * difficulty, level) +
            codec.text("expedition_avatar_%d.png" % difficulty, TEXT) +
            codec.text("Warden %d-%d" % (node_id, difficulty), TEXT) + struct.pack("<II", opponent["state"], len(heroes)) +
            b"".join(struct.pack("<IIII", p[0], p[2], p[1], h[1]) for p, h in zip(party, heroes)))


def _sorted_keys(opponents):
    return sorted(opponents, key=lambda k: tuple(int(v) for v in k.split("/")))


@game_data(720)
def opponents(ctx, session):
    stored = _state(ctx, session)
    kept = {}
    for key, opponent in stored["opponents"].items():
        _match(ctx, session, key, opponent, battle.formation_heroes(ctx, session, FORMATION_TYPE), kept)
    _save(ctx, session, stored)
    keys = _sorted_keys(stored["opponents"])
    return [(EXPEDITION_MESSAGE, struct.pack("<III", 19004, errors.OK, len(keys)) +
             b"".join(opponent_record(k, stored["opponents"][k]) for k in keys))]


@game_data(730)
def expedition_figures(ctx, session):
    stored = _state(ctx, session)
    return [(EXPEDITION_MESSAGE, struct.pack("<III", 19013, stored["first"], stored["second"]))]


def _refused(op, result):
    return [(EXPEDITION_MESSAGE, struct.pack("<II", op, result))]


def _box_award(ctx, session, difficulty):
    """What an opened box pays: silver and expedition currency by difficulty, and its goods."""
    f = figures(ctx, session)
    f["silver"] += AWARD_SILVER * difficulty
    f["store_coin"] = f.get("store_coin", 0) + AWARD_CURRENCY * difficulty
    set_figures(ctx, session, f)
    return f, battle.goods_records(ctx, session, [AWARD_GOODS], difficulty)


def _gold_box(difficulty):
    """The (goods, count) pairs the gold box brings: basic goods by difficulty and a special one."""
    return ((BASIC_GOODS, difficulty), (SPECIAL_GOODS[0], 1))


@handles(19001, GAME)
def expedition_request(ctx, session, body):
    if session.character_id is None:
        return []
    r = codec.Reader(body)
    op = r.u32(0)
    stored = _state(ctx, session)
    if op == 19005:
        node_id, difficulty = r.u32(4), r.u32(8)
        hero_ids = [r.u64(12 + 8 * i) for i in range(5)]
        key = "%d/%d" % (node_id, difficulty)
        opponent = stored["opponents"].get(key)
        if opponent is None or not any(hero_ids):
            return _refused(19006, errors.BAD_INPUT)
        # While one difficulty is fought and not beaten, the others of the node wait.
        for d in DIFFICULTIES:
            other = stored["opponents"].get("%d/%d" % (node_id, d))
            if d != difficulty and other and other["state"] == 1:
                return _refused(19006, errors.ACTIVITY_CLOSED)
        if opponent["state"] == 2:
            return _refused(19006, errors.TAKEN_ALREADY)
        own = battle.owned_fighters(ctx, session, hero_ids, 1)
        if own is None:
            return _refused(19006, errors.BAD_INPUT)
        # The party the difficulty screen showed; matched here only when the login matched none.
        if not opponent.get("party"):
            _match(ctx, session, key, opponent, hero_ids)
        # The opponent's wounded stay wounded from one fight to the next.
        lives = {h[0]: h[1] for h in opponent["heroes"]}
        foes = battle.party_fighters(ctx, session, opponent["party"], [h[0] for h in opponent["heroes"]], lives)
        fighters = battle.battle_start(19006, own, foes, FORMATION_TYPE, hero_ids)
        opponent["state"] = 1
        _save(ctx, session, stored)
        battle.remember_formation(ctx, session, FORMATION_TYPE, hero_ids)
        session.expedition_battle = (node_id, difficulty)
        session.expedition_fight = battle.hold(ctx, session, battle.started_fight(hero_ids, own, foes))
        f = figures(ctx, session)
        start = (fighters +
                 struct.pack("<IIII", f["strength"], node_id, difficulty, opponent["state"]))
        return [(EXPEDITION_MESSAGE, start)]
    if op == 19007:
        node_id, difficulty, stars = r.u32(4), r.u32(8), r.u32(12)
        if getattr(session, "expedition_battle", None) != (node_id, difficulty) or stars > 3:
            return _refused(19008, errors.NO_FIGHT)
        session.expedition_battle = None
        fight = battle.held(ctx, session, getattr(session, "expedition_fight", None))
        session.expedition_fight = None
        if fight is None:
            return _refused(19008, errors.NO_FIGHT)
        # A loss (0 stars) is told too, with the opponent's lives: a win no sooner than the party could
        # beat the opponent, a loss no further than its blows could reach in the time.
        opponent = stored["opponents"]["%d/%d" % (node_id, difficulty)]
        at = 20 + 16 * r.u32(16)
        pairs = min(r.u32(at), len(opponent["heroes"]))
        told = [(r.u32(at + 4 + 8 * i), r.u32(at + 8 + 8 * i)) for i in range(pairs)]
        now = battle.clock()
        refusal = (battle.result_refusal(fight, stars, now, lost_allowed=True) or
                   battle.told_lives_refusal(fight, [life for life, _mana in told], stars > 0, now - fight["started"]))
        if refusal:
            log.warning("expedition result of %d/%d refused: %s", node_id, difficulty, refusal)
            return _refused(19008, errors.CLAIM_REFUSED)
        for i, (life, mana) in enumerate(told):
            # A fallen opponent stays fallen; no told life passes what the fight left it.
            opponent["heroes"][i][1] = min(life, FULL) if opponent["heroes"][i][1] else 0
            opponent["heroes"][i][2] = min(mana, FULL)
        if stars:
            opponent["state"] = 2
            stored["first"] = max(stored["first"], node_id)
        _save(ctx, session, stored)
        reply = (struct.pack("<IIIII", 19008, errors.OK, 0, 1 if stars else 0, 0) +
                 struct.pack("<IIIIII", node_id, difficulty, opponent["state"], stored["first"], stored["second"],
                             len(opponent["heroes"])) +
                 b"".join(struct.pack("<II", h[1], h[2]) for h in opponent["heroes"]))
        return [(EXPEDITION_MESSAGE, reply)]
    if op in (19009, 19011):
        node_id = r.u32(4)
        row = _nodes().get(node_id)
        if row is None or u32(row, "node_class") != 2:
            return _refused(op + 1, errors.BAD_INPUT)
        if op == 19009:
            if node_id in stored["taken"]:
                return _refused(19010, errors.TAKEN_ALREADY)
            difficulty = r.u32(8)
            fight = stored["opponents"].get("%d/%d" % (u32(row, "super_copy_node"), difficulty))
            if fight is None or fight["state"] != 2:
                return _refused(19010, errors.ACTIVITY_CLOSED)
            # The box pays as it opens (the award window shows its silver and goods); its gold box
            # can then be bought once, at the price the window quotes.
            f, items = _box_award(ctx, session, difficulty)
            session.expedition_award = (node_id, difficulty)
            stored["first"] = max(stored["first"], node_id)
            stored["taken"].append(node_id)
            stored["second"] += 1
            _save(ctx, session, stored)
            # Words 2 and 4 the gold box's basic goods, 7 to 9 its special ones (counting from 1).
            words = struct.pack("<9I", difficulty, AWARD_GOODS, difficulty, BASIC_GOODS, 0, 0, *SPECIAL_GOODS)
            reply = (struct.pack("<II", 19010, errors.OK) + words +
                     struct.pack("<IIIIII", AWARD_COIN * difficulty, f["gold"], f["silver"], f["store_coin"],
                                 f["strength"], len(items)) + b"".join(items) + struct.pack("<I", stored["first"]))
            return [(EXPEDITION_MESSAGE, reply)]
        award = getattr(session, "expedition_award", None)
        if node_id in stored.setdefault("gold_taken", []):
            return _refused(19012, errors.TAKEN_ALREADY)
        if award is None or award[0] != node_id:
            return _refused(19012, errors.ACTIVITY_CLOSED)
        difficulty = award[1]
        f = figures(ctx, session)
        price = AWARD_COIN * difficulty
        if f["gold"] < price:
            return _refused(19012, errors.NOT_ENOUGH_GOLD)
        f["gold"] -= price
        set_figures(ctx, session, f)
        session.expedition_award = None
        pairs = _gold_box(difficulty)
        items = [item for goods, count in pairs for item in battle.goods_records(ctx, session, [goods], count)]
        stored["gold_taken"].append(node_id)
        _save(ctx, session, stored)
        # Words 2 to 5, 10 and 11 of the block: the (goods, count) pairs the gold box brought.
        (g1, c1), (g2, c2) = pairs
        words = struct.pack("<6I", g1, c1, g2, c2, 0, 0)
        reply = (struct.pack("<II", 19012, errors.OK) + words +
                 struct.pack("<IIIIII", price, f["gold"], f["silver"], f.get("store_coin", 0), f["strength"],
                             len(items)) + b"".join(items))
        return [(EXPEDITION_MESSAGE, reply)]
    return no_answer(session, "expedition operation", op)
