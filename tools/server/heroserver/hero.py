"""The client's hero messages on the game server (type 7000, answered under 7001): so far the hero
list after the login (7003, after the backpack's 6002). A new character is given the sample set's
first two heroes of hero.xml, at level 1 with their lowest star and class, kept with the character."""
import logging
import struct

from .registry import game_data
from .tables import rows, u32

log = logging.getLogger("heroserver.hero")

HERO_MESSAGE = 7001
HEROES = "heroes"


def _lowest(table, hero_id, key):
    values = [u32(r, key) for r in rows(table) if u32(r, "hero_id") == hero_id]
    return min(values) if values else 0


def starting_heroes():
    """(config id, star, class) of the first two hero.xml rows."""
    picked = [u32(h, "hero_id") for h in rows("hero.xml") if u32(h, "hero_id")][:2]
    return [(cfg, _lowest("hero_star.xml", cfg, "star"), _lowest("hero_class.xml", cfg, "class")) for cfg in picked]


def heroes(ctx, session):
    kept = ctx.store.state(session.character_id, HEROES)
    if kept is None:
        # The character's id above the hero's number keeps the ids apart between characters.
        base = (session.character_id & 0xFFFFFFFFFFFF) << 16
        kept = [{"id": base | (i + 1), "cfg": cfg, "star": star, "class": cls,
                 "level": 1, "exp": 0} for i, (cfg, star, cls) in enumerate(starting_heroes())]
        ctx.store.set_state(session.character_id, HEROES, kept)
    return kept


def hero_record(hero, owner):
    """The 48-byte hero record: id, config id, second id (the owner; the client keeps no hero
    without one), star, class, level, experience, combat, two gauges."""
    return struct.pack("<QIQIIIIIII", hero["id"], hero["cfg"], owner, hero["star"], hero["class"],
                       hero["level"], hero["exp"], 0, 0, 0)


@game_data(210)
def hero_list(ctx, session):
    kept = heroes(ctx, session)
    return [(HERO_MESSAGE, struct.pack("<II", 7003, len(kept)) + b"".join(hero_record(h, session.character_id) for h in kept))]
