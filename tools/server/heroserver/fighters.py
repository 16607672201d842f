"""The fighters of a battle start: one 144-byte battle hero record per fighter, its skill entries
behind it, built from the hero tables as the client's hero screens compute a hero's attributes.

`attributes` is the one computation of the 25 hero attributes on this server (the client's
Hero::CalculateAttributes without the bonuses of worn equipment, runes and talents, which this server
does not keep): the hero detail's figures and a fighter's record agree. A player's hero and a monster
(a "tbl_monster.xml" row names its hero, star, class and level) go through the same function."""
import struct

from .tables import rows, u32

RECORD_SIZE = 144
ATTRIBUTES = 25
MAIN_ATTRIBUTES = 99
# A fighter's mana: unique skills wait for a full bar.
MAX_MANA = 1000
# The record's attack speed is the interval between blows in milliseconds; attribute 17 is a rate
# (100 = one blow a second).
BLOW_INTERVAL = 100000


def _float(element, key):
    try:
        return float(element.get(key, "0") or "0")
    except ValueError:
        return 0.0


def _row(table, **keys):
    for row in rows(table):
        if all(u32(row, k) == v for k, v in keys.items()):
            return row
    return None


def _equip_values(equip_attr_id):
    """The 25 attribute values of an "equipment_property.xml" set (index 99 raises the three main ones)."""
    values = [0.0] * ATTRIBUTES
    row = _row("equipment_property.xml", equip_attr_id=equip_attr_id) if equip_attr_id else None
    if row is None:
        return values
    for n in range(1, 7):
        raw = row.get("data_%d" % n)
        try:
            index = int(raw) if raw not in (None, "") else -1
        except ValueError:
            index = -1
        value = u32(row, "value_%d" % n)
        if 0 <= index < ATTRIBUTES:
            values[index] += value
        elif index == MAIN_ATTRIBUTES:
            for main in (3, 4, 5):
                values[main] += value
    return values


def _class_part(cfg, klass):
    """Per attribute: the class equipment and class price of every class below the current one."""
    part = [0.0] * ATTRIBUTES
    classes = [c for c in rows("hero_class.xml") if u32(c, "hero_id") == cfg]
    lowest = min((u32(c, "class") for c in classes), default=0)
    for c in classes:
        if not lowest <= u32(c, "class") < klass:
            continue
        for item in range(1, 7):
            for i, v in enumerate(_equip_values(u32(c, "item_%d" % item))):
                part[i] += v
        price_type = c.get("class_price_type")
        if price_type not in (None, "") and price_type.lstrip("-").isdigit() and 0 <= int(price_type) < ATTRIBUTES:
            part[int(price_type)] += u32(c, "class_price_data")
    return part


def attributes(cfg, star, klass, level):
    """The 25 base attributes of a hero (hero.xml, hero_star.xml, hero_class.xml); zeros without its row."""
    a = [0.0] * ATTRIBUTES
    h = _row("hero.xml", hero_id=cfg)
    s = _row("hero_star.xml", hero_id=cfg, star=star)
    part = _class_part(cfg, klass)
    if s is not None:
        a[0] = _float(s, "grow_pow") + part[0]
        a[1] = _float(s, "grow_agi") + part[1]
        a[2] = _float(s, "grow_wit") + part[2]
    if h is None:
        return a
    if s is not None:
        a[3] = u32(h, "initial_power") + part[3] + level * _float(s, "grow_pow")
        a[4] = u32(h, "initial_agility") + part[4] + level * _float(s, "grow_agi")
        a[5] = u32(h, "initial_wit") + part[5] + level * _float(s, "grow_wit")
    a[6] = part[6] + a[3] * u32(h, "life_growup")
    main = {1: a[3], 2: a[4], 3: a[5]}.get(u32(h, "type"), 0.0)
    a[7] = u32(h, "initial_physics_attack") + part[7] + main * _float(h, "physics_attack_growup")
    a[8] = part[8] + a[5] * _float(h, "magic_offence_growup")
    a[9] = u32(h, "initial_physics_armor") + part[9] + a[4] * _float(h, "physics_armor_growup")
    for i in range(10, 17):
        a[i] = part[i]
    a[17] = u32(h, "initial_attack_speed") + a[4] * u32(h, "attack_speed_growup") + part[17]
    a[18] = u32(h, "initial_move_speed") + part[18]
    for i in range(19, 23):
        a[i] = part[i]
    return a


def record(fighter_id, cfg, camp, wave, level, star, klass, skills):
    """The battle hero record of a fighter at full life and its (skill id, level) entries."""
    a = attributes(cfg, star, klass, level)
    h = _row("hero.xml", hero_id=cfg)
    life = int(a[6])
    speed = int(a[17])
    out = bytearray(RECORD_SIZE)
    struct.pack_into("<QIIIIIIIII", out, 0, fighter_id, level, cfg, camp, wave, life, life, 0, MAX_MANA, star)
    struct.pack_into("<II", out, 48, int(a[19]), int(a[20]))
    struct.pack_into("<IIii", out, 68, int(a[7]), int(a[8]), int(a[9]), int(a[10]))
    struct.pack_into("<II", out, 92, int(a[18]), BLOW_INTERVAL // speed if speed > 0 else 0)
    struct.pack_into("<iII", out, 104, int(a[15]), int(a[16]), 0)
    struct.pack_into("<I", out, 120, int(a[21]))
    struct.pack_into("<III", out, 132, u32(h, "stand") if h is not None else 0, 0, len(skills))
    return bytes(out) + b"".join(struct.pack("<II", s, lv) for s, lv in skills)


def set_silver(record, silver):
    """The silver a fighter drops on its death (the record's word at 136)."""
    struct.pack_into("<I", record, 136, silver)


def skills_of(cfg, klass, levels=None):
    """(skill id, level) of the hero.xml skills and class skills its class has opened ("skill_lv.xml"
    open_class); levels: the stored levels by skill id, 1 where none is stored."""
    row = _row("hero.xml", hero_id=cfg)
    ids = [u32(row, "skill_%d" % k) for k in range(5)] if row is not None else []
    ids += [u32(c, "skill_id") for c in rows("hero_class.xml") if u32(c, "hero_id") == cfg and 0 < u32(c, "class") <= klass]
    opened = []
    for skill in ids:
        first = _row("skill_lv.xml", skill_id=skill, sub_lv=1) if skill else None
        if first is not None and skill not in opened and u32(first, "open_class") <= klass:
            opened.append(skill)
    levels = levels or {}
    return [(s, levels.get(s, 1)) for s in opened]


def monster_record(fighter_id, monster, camp, wave):
    cfg, klass = u32(monster, "hero_id"), u32(monster, "class")
    return record(fighter_id, cfg, camp, wave, u32(monster, "lv"), u32(monster, "star"), klass, skills_of(cfg, klass))
