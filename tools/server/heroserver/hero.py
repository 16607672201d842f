"""The heroes a character owns, kept in the store beside its figures: the hero list after the login
(7003 under 7001, after the item list: the recruit split reads the stone counts first) and the
lookups the avatar (4012) and experience-item (6011) answers make. A new character starts with the
sample set's first two heroes of hero.xml, at level 1 with their lowest star and class, and one hero
of two stars, so the role and hero screens have stars to show; none has three, since a three-star
hero with the default look starts the look guide ahead of the opening guide. Each knows the skills
its class opens."""
import logging
import struct

from .registry import game_data
from .tables import rows, u32

log = logging.getLogger("heroserver.hero")

HERO_MESSAGE = 7001
HEROES = "heroes"
RECORD_SIZE = 48
# Database ids of heroes start high so that both 32-bit words of the 64-bit id are in use.
FIRST_HERO_ID = (1 << 32) + 1
# The two-star hero every new character also starts with: (configuration id, star, class, level).
START_HERO = (100201, 2, 1, 1)
FULL_GAUGE = 10000


def _lowest(table, hero_id, key):
    values = [u32(r, key) for r in rows(table) if u32(r, "hero_id") == hero_id]
    return min(values) if values else 0


def starting_heroes():
    """(config id, star, class) of the first two hero.xml rows."""
    picked = [u32(h, "hero_id") for h in rows("hero.xml") if u32(h, "hero_id")][:2]
    return [(cfg, _lowest("hero_star.xml", cfg, "star"), _lowest("hero_class.xml", cfg, "class")) for cfg in picked]


def _start(character_id):
    start = [(cfg, star, klass, 1) for cfg, star, klass in starting_heroes()] + [START_HERO]
    owned = {}
    for i, (cfg, star, klass, level) in enumerate(start):
        owned[str(FIRST_HERO_ID + i)] = {"cfg": cfg, "star": star, "class": klass, "level": level, "exp": 0}
    return {"next_id": FIRST_HERO_ID + len(start), "heroes": owned}


def heroes(ctx, session):
    """{"next_id", "heroes": {database id text: hero}} of the session's character."""
    stored = ctx.store.state(session.character_id, HEROES)
    if stored is None:
        stored = _start(session.character_id)
        ctx.store.set_state(session.character_id, HEROES, stored)
        # The starting heroes know the skills their class opens, so their levels can be raised.
        for database_id, h in sorted(stored["heroes"].items()):
            _open_skills(ctx, session, int(database_id), h)
    return stored


def hero(ctx, session, database_id):
    """The owned hero with that database id, or None (0 and unknown ids alike)."""
    if not database_id:
        return None
    return heroes(ctx, session)["heroes"].get(str(database_id))


def set_hero(ctx, session, database_id, value):
    stored = heroes(ctx, session)
    stored["heroes"][str(database_id)] = value
    ctx.store.set_state(session.character_id, HEROES, stored)


def power(h, worn=(), skill_levels=()):
    """The fight power the hero screens show, as the client computes it: 5 a level, 50 a class and
    100 a star above the first, 20 an enchant level and 10 a colour step of each worn piece (worn:
    (goods id, enchant level) pairs), 5 a skill level. The runes this server hands out grant no
    extra skill levels."""
    value = 5 * h["level"]
    if h["class"]:
        value += 50 * h["class"] - 50
    if h["star"]:
        value += 100 * h["star"] - 100
    for goods, enchant in worn:
        piece = _lookup("obj.xml", "obj_id", goods)
        value += 20 * enchant + 10 * (u32(piece, "color") if piece is not None else 0)
    return value + 5 * sum(skill_levels)


def hero_power(ctx, session, database_id, h):
    """power() of an owned hero with the pieces it wears and the skills it knows."""
    worn = [(e[4], e[5]) for e in _entries(ctx, session, EQUIPS, EQUIP_FMT) if e[2] == database_id]
    levels = [e[4] for e in _entries(ctx, session, SKILLS, SKILL_FMT) if e[2] == database_id]
    return power(h, worn, levels)


def hero_record(ctx, session, database_id, h):
    """The 48-byte hero record; its second id is the owner's character id (never 0)."""
    return struct.pack("<QIQIIIIIII", database_id, h["cfg"], session.character_id or 1, h["star"], h["class"],
                       h["level"], h["exp"], hero_power(ctx, session, database_id, h), FULL_GAUGE, FULL_GAUGE)


def hero_row(cfg):
    for row in rows("hero.xml"):
        if u32(row, "hero_id") == cfg:
            return row
    return None


def default_avatar(gender):
    """The avatar of a character's default look, which it shows until it picks another (4012): the
    avatar of hero 100001 for gender 2, of hero 100101 otherwise."""
    row = hero_row(100001 if gender == 2 else 100101)
    return row.get("avatar", "") if row is not None else ""


def level_need(level):
    """Experience a hero needs within the level ("hero_exp" of level_exp.xml), 0 past the table."""
    for row in rows("level_exp.xml"):
        if u32(row, "lv") == level:
            return u32(row, "hero_exp")
    return 0


def add_exp(h, gained, level_cap):
    """The hero after gaining experience: levels rise while the table gives a need, up to the cap."""
    h = dict(h, exp=h["exp"] + gained)
    while h["level"] < level_cap:
        need = level_need(h["level"])
        if need == 0 or h["exp"] < need:
            break
        h["exp"] -= need
        h["level"] += 1
    return h


@game_data(250)
def hero_list(ctx, session):
    owned = sorted((int(i), h) for i, h in heroes(ctx, session)["heroes"].items())
    return [(HERO_MESSAGE, struct.pack("<II", 7003, len(owned)) +
             b"".join(hero_record(ctx, session, i, h) for i, h in owned))]


EQUIPS, SKILLS = "hero_equips", "hero_skills"


@game_data(251)
def equipment_list(ctx, session):
    """7008: every equipment piece the heroes wear (40-byte entries, kept as stored bytes)."""
    entries = ctx.store.state(session.character_id, EQUIPS) or []
    return [(HERO_MESSAGE, struct.pack("<II", 7008, len(entries)) + b"".join(bytes.fromhex(e) for e in entries))]


@game_data(252)
def skill_list(ctx, session):
    """7010: every skill of the heroes (32-byte entries, kept as stored bytes)."""
    entries = ctx.store.state(session.character_id, SKILLS) or []
    return [(HERO_MESSAGE, struct.pack("<II", 7010, len(entries)) + b"".join(bytes.fromhex(e) for e in entries))]


# Hero requests (7000), each answered under 7001 with its code + 1. Equipment and skill entries are
# kept as the stored 40- and 32-byte records the pushes above send.
from . import codec, cooling, errors, player  # noqa: E402
from .registry import GAME, handles  # noqa: E402

EQUIP_FMT, SKILL_FMT = "<QQQIIII", "<QQQII"
# Equipment and skill database ids use both 32-bit words too.
FIRST_ENTRY_ID = (2 << 32) + 1
# Skill points the 7023 purchase adds, and its gold.
SKILL_POINTS_BOUGHT, SKILL_POINTS_PRICE = 10, 20
# Equipment positions 0..5 hold the pieces hero_class.xml names as item_1..item_6.
POSITIONS = range(6)


def _counted(records):
    return struct.pack("<I", len(records)) + b"".join(records)


def _entries(ctx, session, key, fmt):
    return [list(struct.unpack(fmt, bytes.fromhex(e))) for e in ctx.store.state(session.character_id, key) or []]


def _save_entries(ctx, session, key, fmt, entries):
    ctx.store.set_state(session.character_id, key, [struct.pack(fmt, *e).hex() for e in entries])


def _owner(session):
    """The entries' second id: the owner's character id, never 0 (the client drops an entry with 0)."""
    return session.character_id or 1


def _next_entry_id(ctx, session):
    used = [e[0] for e in _entries(ctx, session, EQUIPS, EQUIP_FMT) + _entries(ctx, session, SKILLS, SKILL_FMT)]
    return max(used + [FIRST_ENTRY_ID - 1]) + 1


def _row(table, cfg, key, value):
    for row in rows(table):
        if u32(row, "hero_id") == cfg and u32(row, key) == value:
            return row
    return None


def _lookup(table, id_key, value):
    for row in rows(table):
        if u32(row, id_key) == value:
            return row
    return None


def _skills_opened(cfg, klass):
    """The hero's skills of hero.xml whose first level opens at or below the class, and the class rows' skills."""
    from .fighters import skills_of
    return [skill for skill, _level in skills_of(cfg, klass)]


def _open_skills(ctx, session, database_id, h):
    """Adds the skills the hero's class opens; all of the hero's skill entries after."""
    skills = _entries(ctx, session, SKILLS, SKILL_FMT)
    have = {e[3] for e in skills if e[2] == database_id}
    for skill in _skills_opened(h["cfg"], h["class"]):
        if skill not in have:
            skills.append([_next_entry_id(ctx, session), _owner(session), database_id, skill, 1])
            _save_entries(ctx, session, SKILLS, SKILL_FMT, skills)
    return [e for e in skills if e[2] == database_id]


def _star_price(cfg, star):
    """(stones, silver) of reaching the star: its own hero_star.xml row, as the screens quote it;
    None without the row."""
    row = _row("hero_star.xml", cfg, "star", star)
    if row is None:
        return None
    return u32(row, "next_star_req_item_amount"), u32(row, "next_star_req_silver")


def _stone(cfg, star):
    """The soul-stone goods of the hero at that star (its row's item id), 0 without the row."""
    row = _row("hero_star.xml", cfg, "star", star)
    return u32(row, "next_star_req_item_id") if row is not None else 0


def _stones(cfg, stars):
    """(stone goods id, stones, silver) that recruiting at that star costs: the prices of stars
    1..n, up to the first star without a row."""
    amount = silver = 0
    for star in range(1, stars + 1):
        price = _star_price(cfg, star)
        if price is None:
            break
        amount += price[0]
        silver += price[1]
    return _stone(cfg, stars), amount, silver


def _held(ctx, session, goods_id):
    return sum(c for g, c in player.backpack(ctx, session)["items"].values() if g == goods_id)


def _short(ctx, session, f, goods_id, count, silver):
    """The refusal when the player holds fewer of the goods or less silver than a price, else 0."""
    if _held(ctx, session, goods_id) < count:
        return errors.NOT_ENOUGH_GOODS
    return errors.NOT_ENOUGH_SILVER if f["silver"] < silver else 0


def _pay(ctx, session, goods_id, count):
    """The item record after taking count of the goods."""
    return player.item_record(*player.add_goods(ctx, session, goods_id, -count))


def _recruit(ctx, session, cfg):
    row = hero_row(cfg) if cfg else None
    star = u32(row, "allow_recruit") if row is not None else 0
    if star == 0:
        return [codec.reply(HERO_MESSAGE, 7012, errors.NOT_FOUND)]
    if any(h["cfg"] == cfg for h in heroes(ctx, session)["heroes"].values()):
        return [codec.reply(HERO_MESSAGE, 7012, errors.HERO_OWNED)]
    stone, need, silver = _stones(cfg, star)
    f = player.figures(ctx, session)
    if stone == 0:
        return [codec.reply(HERO_MESSAGE, 7012, errors.BAD_INPUT)]
    refused = _short(ctx, session, f, stone, need, silver)
    if refused:
        return [codec.reply(HERO_MESSAGE, 7012, refused)]
    f["silver"] -= silver
    player.set_figures(ctx, session, f)
    item = _pay(ctx, session, stone, need)
    stored = heroes(ctx, session)
    database_id = stored["next_id"]
    stored["next_id"] += 1
    ctx.store.set_state(session.character_id, HEROES, stored)
    h = {"cfg": cfg, "star": star, "class": _lowest("hero_class.xml", cfg, "class") or 1, "level": 1, "exp": 0}
    set_hero(ctx, session, database_id, h)
    skills = _open_skills(ctx, session, database_id, h)
    return [codec.reply(HERO_MESSAGE, 7012, errors.OK, struct.pack("<I", f["silver"]) + _counted([item]) +
                        _counted([hero_record(ctx, session, database_id, h)]) +
                        _counted([struct.pack(SKILL_FMT, *e) for e in skills]) + _counted([]))]


def _star_up(ctx, session, database_id):
    h = hero(ctx, session, database_id)
    if h is None:
        return [codec.reply(HERO_MESSAGE, 7014, errors.NOT_FOUND)]
    stone, price = _stone(h["cfg"], h["star"]), _star_price(h["cfg"], h["star"] + 1)
    if stone == 0 or price is None:
        return [codec.reply(HERO_MESSAGE, 7014, errors.TOP_STAR)]
    need, silver = price
    f = player.figures(ctx, session)
    refused = _short(ctx, session, f, stone, need, silver)
    if refused:
        return [codec.reply(HERO_MESSAGE, 7014, refused)]
    f["silver"] -= silver
    player.set_figures(ctx, session, f)
    item = _pay(ctx, session, stone, need)
    h = dict(h, star=h["star"] + 1)
    set_hero(ctx, session, database_id, h)
    return [codec.reply(HERO_MESSAGE, 7014, errors.OK, struct.pack("<I", f["silver"]) + _counted([item]) +
                        _counted([hero_record(ctx, session, database_id, h)]))]


def _worn(ctx, session, database_id):
    return {e[3]: e for e in _entries(ctx, session, EQUIPS, EQUIP_FMT) if e[2] == database_id}


# A class rise pays one of the lightest enchanting material (the goods of least magic_exp) for each
# piece the risen class asked for, to enchant the pieces the hero keeps wearing.
CLASS_UP_MATERIAL_PER_PIECE = 1


def class_up_material():
    found = [(u32(r, "magic_exp"), u32(r, "obj_id")) for r in rows("obj.xml") if u32(r, "magic_exp")]
    return min(found)[1] if found else 0


def _class_up(ctx, session, database_id):
    """Needs every piece the current class names worn at its position; the pieces stay worn, and
    the enchanting material the rise pays goes into the backpack."""
    h = hero(ctx, session, database_id)
    if h is None:
        return [codec.reply(HERO_MESSAGE, 7016, errors.NOT_FOUND)]
    row = _row("hero_class.xml", h["cfg"], "class", h["class"])
    if row is None or _row("hero_class.xml", h["cfg"], "class", h["class"] + 1) is None:
        return [codec.reply(HERO_MESSAGE, 7016, errors.TOP_CLASS)]
    worn = _worn(ctx, session, database_id)
    for position in POSITIONS:
        goods = u32(row, "item_%d" % (position + 1))
        if goods and (position not in worn or worn[position][4] != goods):
            return [codec.reply(HERO_MESSAGE, 7016, errors.PIECES_MISSING)]
    h = dict(h, **{"class": h["class"] + 1})
    set_hero(ctx, session, database_id, h)
    skills = _open_skills(ctx, session, database_id, h)
    pieces = sum(1 for position in POSITIONS if u32(row, "item_%d" % (position + 1)))
    material = class_up_material()
    items = ([player.item_record(*player.add_goods(ctx, session, material, pieces * CLASS_UP_MATERIAL_PER_PIECE))]
             if material and pieces else [])
    return [codec.reply(HERO_MESSAGE, 7016, errors.OK, _counted([]) + _counted([hero_record(ctx, session, database_id, h)]) +
                        _counted([struct.pack(SKILL_FMT, *e) for e in skills]) + _counted(items))]


def _wear(ctx, session, database_id, position):
    """Puts on the piece the hero's class names for the position, taken from the backpack, when the
    hero's level reaches the piece's lv_limit."""
    h = hero(ctx, session, database_id)
    if h is None:
        return [codec.reply(HERO_MESSAGE, 7018, errors.NOT_FOUND)]
    row = _row("hero_class.xml", h["cfg"], "class", h["class"])
    goods = u32(row, "item_%d" % (position + 1)) if row is not None and position in POSITIONS else 0
    if goods == 0:
        return [codec.reply(HERO_MESSAGE, 7018, errors.BAD_INPUT)]
    if position in _worn(ctx, session, database_id):
        return [codec.reply(HERO_MESSAGE, 7018, errors.PLACE_TAKEN)]
    if _held(ctx, session, goods) < 1:
        return [codec.reply(HERO_MESSAGE, 7018, errors.NOT_FOUND)]
    piece = _lookup("obj.xml", "obj_id", goods)
    if piece is not None and h["level"] < u32(piece, "lv_limit"):
        log.warning("piece %d needs hero level %d; the hero has %d", goods, u32(piece, "lv_limit"), h["level"])
        return [codec.reply(HERO_MESSAGE, 7018, errors.HERO_LEVEL_LOW)]
    item = _pay(ctx, session, goods, 1)
    entry = [_next_entry_id(ctx, session), _owner(session), database_id, position, goods, 0, 0]
    _save_entries(ctx, session, EQUIPS, EQUIP_FMT, _entries(ctx, session, EQUIPS, EQUIP_FMT) + [entry])
    return [codec.reply(HERO_MESSAGE, 7018, errors.OK, _counted([item]) + _counted([struct.pack(EQUIP_FMT, *entry)]) +
                        _counted([hero_record(ctx, session, database_id, h)]))]


class EnchantTable:
    """The enchanting_star.xml rows of one colour, read as the enchanting screen reads them: each
    star's experience need and its silver per experience point; colours above 4 count as 4."""

    def __init__(self, colour):
        colour = min(colour, 4)
        self.rows = {u32(r, "star"): (u32(r, "exp"), u32(r, "silver"))
                     for r in rows("enchanting_star.xml") if u32(r, "color_id") == colour}
        self.top = max(self.rows, default=0)

    def next(self, star):
        return min(star + 1, self.top)

    def need(self, star):
        return self.rows[star][0] if star in self.rows else 0

    def star_after(self, star, exp, added):
        while added > 0 and star < self.top:
            n = self.next(star)
            if n not in self.rows or added < self.need(n) - exp:
                break
            added -= self.need(n) - exp
            star, exp = n, 0
        return star

    def exp_after(self, star, exp, added):
        """Experience gathered towards the star where the added experience runs out; a full bar
        past the highest star."""
        i = self.next(star)
        if i not in self.rows:
            return exp
        while i <= self.top:
            need = self.need(i)
            if added < need - exp:
                return added + exp
            added -= need - exp
            exp, i = 0, i + 1
        return self.need(self.top)

    def cost(self, star, exp, added):
        """Silver of the added experience: each star's silver for every point spent on it; nothing
        past the highest star."""
        silver = 0
        while star != self.top and self.next(star) in self.rows and added > 0:
            n = self.next(star)
            rest = self.need(n) - exp
            if added < rest:
                return silver + added * self.rows[n][1]
            silver += rest * self.rows[n][1]
            star, exp, added = n, 0, added - rest
        return silver


def _magic_exp(goods_id):
    goods = _lookup("obj.xml", "obj_id", goods_id)
    return u32(goods, "magic_exp") if goods is not None else 0


def _enchant(ctx, session, body):
    """Materials (goods with enchant experience) add their experience to a worn piece of colour 2 or
    above; the silver is the price per experience point of each star the experience fills."""
    r = body + bytes(20)
    _op, database_id, position, n = struct.unpack_from("<IQII", r, 0)
    h = hero(ctx, session, database_id)
    entry = _worn(ctx, session, database_id).get(position) if h is not None else None
    if entry is None:
        return [codec.reply(HERO_MESSAGE, 7006, errors.NOT_FOUND)]
    if n == 0 or len(body) < 20 + 12 * n:
        return [codec.reply(HERO_MESSAGE, 7006, errors.BAD_INPUT)]
    materials = {}
    for i in range(n):
        item_id, amount = struct.unpack_from("<QI", body, 20 + 12 * i)
        materials[item_id] = materials.get(item_id, 0) + amount
    pack = player.backpack(ctx, session)["items"]
    gained = 0
    for item_id, amount in materials.items():
        held = pack.get(str(item_id))
        if amount == 0 or held is None:
            return [codec.reply(HERO_MESSAGE, 7006, errors.NOT_FOUND if held is None else errors.BAD_INPUT)]
        if _magic_exp(held[0]) == 0:
            return [codec.reply(HERO_MESSAGE, 7006, errors.NOT_MATERIAL)]
        if held[1] < amount:
            return [codec.reply(HERO_MESSAGE, 7006, errors.NOT_ENOUGH_GOODS)]
        gained += amount * _magic_exp(held[0])
    piece = _lookup("obj.xml", "obj_id", entry[4])
    colour = u32(piece, "color") if piece is not None else 0
    table = EnchantTable(colour)
    star, exp = entry[5], entry[6]
    if colour <= 1 or table.top == 0 or star >= table.top:
        return [codec.reply(HERO_MESSAGE, 7006, errors.TOP_ENCHANT)]
    silver = table.cost(star, exp, gained)
    f = player.figures(ctx, session)
    if f["silver"] < silver:
        return [codec.reply(HERO_MESSAGE, 7006, errors.NOT_ENOUGH_SILVER)]
    f["silver"] -= silver
    player.set_figures(ctx, session, f)
    items = []
    for item_id, amount in sorted(materials.items()):
        goods = pack[str(item_id)][0]
        items.append(player.item_record(*player.add_goods(ctx, session, goods, -amount)))
    star, exp = table.star_after(star, exp, gained), table.exp_after(star, exp, gained)
    entries = _entries(ctx, session, EQUIPS, EQUIP_FMT)
    for e in entries:
        if e[0] == entry[0]:
            e[5], e[6] = star, exp
            entry = e
    _save_entries(ctx, session, EQUIPS, EQUIP_FMT, entries)
    return [codec.reply(HERO_MESSAGE, 7006, errors.OK,
                        struct.pack("<I", f["silver"]) + _counted([struct.pack(EQUIP_FMT, *entry)]) +
                        _counted([hero_record(ctx, session, database_id, h)]) + _counted(items))]


def _skill_up(ctx, session, database_id, skill_id):
    """One skill point and the silver the client shows: basc_silver + add_silver x (level - 1). The
    cooling list carries the skill point timer, started when the points go below the maximum."""
    h = hero(ctx, session, database_id)
    skills = _entries(ctx, session, SKILLS, SKILL_FMT)
    entry = next((e for e in skills if e[2] == database_id and e[3] == skill_id), None) if h is not None else None
    if entry is None:
        return [codec.reply(HERO_MESSAGE, 7020, errors.NOT_FOUND)]
    lv = next((r for r in rows("skill_lv.xml") if u32(r, "skill_id") == skill_id), None)
    level = entry[4]
    silver = (u32(lv, "basc_silver") + u32(lv, "add_silver") * max(level, 1) - u32(lv, "add_silver")) \
        if lv is not None else 0
    f = player.figures(ctx, session)
    points = f.get("skill_points", 0)
    if points == 0:
        return [codec.reply(HERO_MESSAGE, 7020, errors.NO_SKILL_POINT)]
    # A skill stays below the hero's level minus its sub level, as the skill panel enables it.
    if lv is None or h["level"] - u32(lv, "sub_lv") <= level:
        return [codec.reply(HERO_MESSAGE, 7020, errors.SKILL_CAP)]
    if f["silver"] < silver:
        return [codec.reply(HERO_MESSAGE, 7020, errors.NOT_ENOUGH_SILVER)]
    f["silver"] -= silver
    f["skill_points"] = points - 1
    player.set_figures(ctx, session, f)
    entry[4] += 1
    _save_entries(ctx, session, SKILLS, SKILL_FMT, skills)
    return [codec.reply(HERO_MESSAGE, 7020, errors.OK,
                        struct.pack("<II", f["silver"], f["skill_points"]) + struct.pack(SKILL_FMT, *entry) +
                        _counted([hero_record(ctx, session, database_id, h)]) +
                        _counted(cooling.skill_point_timer(ctx, session)))]


def _buy_skill_points(ctx, session):
    f = player.figures(ctx, session)
    if f.get("skill_points", 0) >= cooling.skill_point_max():
        return [codec.reply(HERO_MESSAGE, 7024, errors.SKILL_POINTS_FULL)]
    if f["gold"] < SKILL_POINTS_PRICE:
        return [codec.reply(HERO_MESSAGE, 7024, errors.NOT_ENOUGH_GOLD)]
    f["gold"] -= SKILL_POINTS_PRICE
    f["skill_points"] = f.get("skill_points", 0) + SKILL_POINTS_BOUGHT
    player.set_figures(ctx, session, f)
    return [codec.reply(HERO_MESSAGE, 7024, errors.OK, struct.pack("<II", f["gold"], f["skill_points"]))]


def _trained(ctx, session, op, frames):
    """A star, class or skill rise that the server took counts for the hero training tasks."""
    from . import task
    for msg_type, body in frames:
        if msg_type == HERO_MESSAGE and struct.unpack_from("<II", body + bytes(8), 0) == (op, errors.OK):
            return frames + task.counted(ctx, session, task.TRAINING_TASK)
    return frames


@handles(7000, GAME)
def hero_request(ctx, session, body):
    if session.character_id is None:
        return []
    body = bytes(body)
    op, = struct.unpack_from("<I", body + bytes(4), 0)
    padded = body + bytes(16)
    if op == 7005:
        return _enchant(ctx, session, body)
    if op == 7011:
        return _recruit(ctx, session, struct.unpack_from("<I", padded, 4)[0])
    if op == 7013:
        return _trained(ctx, session, 7014, _star_up(ctx, session, struct.unpack_from("<Q", padded, 4)[0]))
    if op == 7015:
        return _trained(ctx, session, 7016, _class_up(ctx, session, struct.unpack_from("<Q", padded, 4)[0]))
    if op == 7017:
        database_id, position = struct.unpack_from("<QI", padded, 4)
        return _wear(ctx, session, database_id, position)
    if op == 7019:
        database_id, skill_id = struct.unpack_from("<QI", padded, 4)
        return _trained(ctx, session, 7020, _skill_up(ctx, session, database_id, skill_id))
    if op == 7023:
        return _buy_skill_points(ctx, session)
    return []
