"""The heroes a character owns, kept in the store beside its figures: the hero list after the login
(7003 under 7001, after the item list: the recruit split reads the stone counts first) and the
lookups the avatar (4012) and experience-item (6011) answers make. A new character starts with the
sample set's first two heroes of hero.xml, at level 1 with their lowest star and class, and one hero
of three stars, so the role and hero screens have stars to show."""
import struct

from .registry import game_data
from .tables import rows, u32

HERO_MESSAGE = 7001
HEROES = "heroes"
RECORD_SIZE = 48
# Database ids of heroes start high so that both 32-bit words of the 64-bit id are in use.
FIRST_HERO_ID = (1 << 32) + 1
# The three-star hero every new character also starts with: (configuration id, star, class, level).
START_HERO = (100201, 3, 1, 1)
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


def power(h):
    # The client computes the fight power itself; the record's combat value follows its base terms.
    return 5 * h["level"] + 50 * (h["class"] - 1) + 100 * (h["star"] - 1)


def hero_record(session, database_id, h):
    """The 48-byte hero record; its second id is the owner's character id (never 0)."""
    return struct.pack("<QIQIIIIIII", database_id, h["cfg"], session.character_id or 1, h["star"], h["class"],
                       h["level"], h["exp"], power(h), FULL_GAUGE, FULL_GAUGE)


def hero_row(cfg):
    for row in rows("hero.xml"):
        if u32(row, "hero_id") == cfg:
            return row
    return None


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
             b"".join(hero_record(session, i, h) for i, h in owned))]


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
