"""A battle start read back as the client reads it, and the fighters the sample tables make, worked
out by hand from hero.xml, hero_star.xml and tbl_monster.xml (the client's attribute rules: power,
agility and wit = initial + level x star growth; life = power x life_growup; physical attack =
initial + main attribute x growth; armour = initial + agility x growth; the blow interval is
100000 / (initial attack speed + agility x growth) milliseconds)."""
import struct

from heroserver import hero

FIRST, SECOND, THIRD = hero.FIRST_HERO_ID, hero.FIRST_HERO_ID + 1, hero.FIRST_HERO_ID + 2

# (config id, level, camp-less fields) -> life, physical and magic attack, armour, move speed,
# blow interval, stand, skills.
SAMPLE = {
    # 100001 at level 1, star 1: power 13, agility 12, wit 11.
    100001: dict(life=520, phy_atk=91, mag_atk=22, phy_def=38, move=100, blow=892, stand=1, skills=[(1001, 1)]),
    # 100101: power 14, agility 12, wit 10.
    100101: dict(life=588, phy_atk=98, mag_atk=18, phy_def=41, move=100, blow=892, stand=1, skills=[(1001, 1)]),
    # 100201 at star 2: power 9, agility 16.5, wit 13.2; an agility hero.
    100201: dict(life=288, phy_atk=121, mag_atk=19, phy_def=30, move=105, blow=699, stand=2, skills=[(1003, 1)]),
    # Monster 1, the wolf 200101 at level 1, star 1: power 10, agility 15, wit 5.
    200101: dict(life=1450, phy_atk=10, mag_atk=0, phy_def=10, move=110, blow=740, stand=1, skills=[(2001, 1)]),
}
START_HEROES = {FIRST: 100001, SECOND: 100101, THIRD: 100201}
# A new character's heroes hold the Rune of Might (power + 2) in both open rune positions, which
# their hero detail adds as "+ 4" to the power: 100001's life 17 x 40 and physical attack
# 46 + 17 x 3.5 + 4 (a power hero's attack also takes its power runes); 100101's life 18 x 42 and
# attack 48 + 18 x 3.6 + 4; 100201's life 13 x 32 (an agility hero's attack does not follow power).
WITH_RUNES = {100001: dict(life=680, phy_atk=109), 100101: dict(life=756, phy_atk=116), 100201: dict(life=416)}


def read_start(body):
    """{"parts": [(id, camp)], "fighters": [dict], "slots": [hero id], "rest": bytes} of a start body
    from its participant count on (offset 12)."""
    at = 12
    (n,) = struct.unpack_from("<I", body, at)
    at += 4
    parts = []
    for _ in range(n):
        parts.append(struct.unpack_from("<QI", body, at))
        at += 44
    (n,) = struct.unpack_from("<I", body, at)
    at += 4
    fighters = []
    for _ in range(n):
        fid, level, cfg, camp, wave, life, max_life, mana, max_mana, grade = struct.unpack_from("<QIIIIIIIII", body, at)
        phy_atk, mag_atk, phy_def, mag_def = struct.unpack_from("<IIii", body, at + 68)
        move, blow = struct.unpack_from("<II", body, at + 92)
        stand, _silver, count = struct.unpack_from("<III", body, at + 132)
        at += 144
        skills = [struct.unpack_from("<II", body, at + 8 * i) for i in range(count)]
        at += 8 * count
        fighters.append(dict(id=fid, level=level, cfg=cfg, camp=camp, wave=wave, life=life, max_life=max_life,
                             mana=mana, max_mana=max_mana, grade=grade, phy_atk=phy_atk, mag_atk=mag_atk,
                             phy_def=phy_def, mag_def=mag_def, move=move, blow=blow, stand=stand, skills=skills))
    (n,) = struct.unpack_from("<I", body, at)
    at += 4
    slots = [struct.unpack_from("<Q", body, at + 40 * i + 24)[0] for i in range(n)]
    at += 40 * n
    return {"parts": parts, "fighters": fighters, "slots": slots, "rest": body[at:]}


def expected(cfg, runes=False):
    """The sample fighter of a config id at full life, as a subset of read_start's fighter dict;
    runes: a new character's hero with its two runes."""
    e = dict(SAMPLE[cfg], **(WITH_RUNES.get(cfg, {}) if runes else {}))
    e["max_life"] = e["life"]
    e["skills"] = [tuple(s) for s in e["skills"]]
    return e


def check_fighters(case, start, own, enemies, mirrored=False):
    """own: [(hero database id, config id)] of the player's new character, enemies: [(wave, config
    id)] in order, without runes unless mirrored (a party matched to the player's or another new
    character's heroes, with their runes); the fighters carry the sample attributes, and no fighter id is used
    twice."""
    fighters = start["fighters"]
    case.assertEqual(len(fighters), len(own) + len(enemies))
    ids = [f["id"] for f in fighters]
    case.assertEqual(len(set(ids)), len(ids), "fighter ids are unique across the camps")
    case.assertEqual(start["parts"], [(f["id"], f["camp"]) for f in fighters])
    wanted = [(1, 0, cfg, hid) for hid, cfg in own] + [(2, wave, cfg, None) for wave, cfg in enemies]
    for f, (camp, wave, cfg, hid) in zip(fighters, wanted):
        want = expected(cfg, runes=hid is not None or mirrored)
        got = {k: (f[k] if k != "skills" else [tuple(s) for s in f[k]]) for k in want}
        case.assertEqual(got, want, cfg)
        case.assertEqual((f["camp"], f["wave"], f["cfg"], f["level"]), (camp, wave, cfg, 1))
        if hid is not None:
            case.assertEqual(f["id"], hid)
