"""The fighters of a battle start: one 144-byte battle hero record per fighter, its skill entries
behind it, built from the hero tables as the client's hero screens compute a hero's attributes.

`attributes` is the one computation of the 25 hero attributes on this server, as the client's hero
detail computes them: each a pair of the base figure and the bonus the detail shows behind "+" (worn
equipment with its enchanting, passive skills, runes and talents; `bonuses` gathers those of an
owned hero from the store), so that a fighter fights with the sum the detail shows. A player's hero
and a monster (a "tbl_monster.xml" row names its hero, star, class and level; no bonus) go through
the same function."""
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


def attributes(cfg, star, klass, level, bonus=None):
    """The 25 attributes of a hero (hero.xml, hero_star.xml, hero_class.xml) as (base, bonus) pairs;
    zeros without its row. bonus: (skill part, other part) per attribute, from `bonuses`; the skill
    part does not reach attributes 15 to 22, and the main three's bonus carries into life, attacks
    and armour as their base does."""
    skill, other = bonus if bonus is not None else ([0.0] * ATTRIBUTES, [0.0] * ATTRIBUTES)
    f = [skill[i] + other[i] for i in range(ATTRIBUTES)]
    a = [(0.0, 0.0)] * ATTRIBUTES
    h = _row("hero.xml", hero_id=cfg)
    s = _row("hero_star.xml", hero_id=cfg, star=star)
    part = _class_part(cfg, klass)
    if s is not None:
        a[0] = (_float(s, "grow_pow") + part[0], 0.0)
        a[1] = (_float(s, "grow_agi") + part[1], 0.0)
        a[2] = (_float(s, "grow_wit") + part[2], 0.0)
    if h is None:
        return a
    if s is not None:
        a[3] = (u32(h, "initial_power") + part[3] + level * _float(s, "grow_pow"), f[3])
        a[4] = (u32(h, "initial_agility") + part[4] + level * _float(s, "grow_agi"), f[4])
        a[5] = (u32(h, "initial_wit") + part[5] + level * _float(s, "grow_wit"), f[5])

    def grown(i, base, by, growth):
        return (base + part[i] + by[0] * growth, f[i] + by[1] * growth)
    a[6] = grown(6, 0.0, a[3], u32(h, "life_growup"))
    main = {1: a[3], 2: a[4], 3: a[5]}.get(u32(h, "type"), (0.0, 0.0))
    a[7] = grown(7, u32(h, "initial_physics_attack"), main, _float(h, "physics_attack_growup"))
    a[8] = grown(8, 0.0, a[5], _float(h, "magic_offence_growup"))
    a[9] = grown(9, u32(h, "initial_physics_armor"), a[4], _float(h, "physics_armor_growup"))
    for i in range(10, 15):
        a[i] = (part[i], f[i])
    for i in range(15, 23):
        a[i] = (part[i], other[i])
    a[17] = (u32(h, "initial_attack_speed") + a[4][0] * u32(h, "attack_speed_growup") + part[17], other[17])
    a[18] = (u32(h, "initial_move_speed") + part[18], other[18])
    return a


def _sums(cfg, star, klass, level, bonus):
    return [base + extra for base, extra in attributes(cfg, star, klass, level, bonus)]


def _equipment_bonus(worn, values):
    """Worn pieces (goods id, enchanting star): each piece's attributes, and for colours 2 to 4 the
    enchanting's per-star percentage of each attribute "equipment_enchanting.xml" lists."""
    enchants = {u32(r, "magic_attr_id"): r for r in rows("equipment_enchanting.xml") if u32(r, "magic_attr_id")}
    colours = {u32(r, "obj_id"): u32(r, "color") for r in rows("obj.xml")}
    for goods, enchant_star in worn:
        piece = _equip_values(goods)
        colour = colours.get(goods, 0)
        for i, value in enumerate(piece):
            values[i] += value
            row = enchants.get(i)
            if row is not None and 2 <= colour <= 4:
                extra = value * (enchant_star * u32(row, "color_%d" % colour) / 100.0)
                values[i] += extra if extra > 0 else 0.0


def _passive_bonus(skills, values):
    """Passive skills (skill.xml damage_type 5) at their levels: each effect's grown value of an
    attribute ("skill_effect.xml" property_type; data_type 1 a figure, 3 nothing, else a percentage
    figure over 100), and for the main three also the effect's all-main entry (property_type 99)."""
    by_skill = {u32(r, "skill_id"): r for r in rows("skill.xml") if u32(r, "skill_id")}
    effects = {}
    for e in rows("skill_effect.xml"):
        try:
            kind = int(e.get("property_type", "-1") or "-1")
        except ValueError:
            kind = -1
        entry = kind if 0 <= kind < ATTRIBUTES else (ATTRIBUTES if kind == MAIN_ATTRIBUTES else -1)
        if entry >= 0:
            effects.setdefault(u32(e, "skill_effect_id"), {})[entry] = (
                u32(e, "data_type"), _float(e, "base_data"), _float(e, "growup_data"))

    def grown(p, level):
        return max(p[1] + p[2] * (level - 1), 0.0)
    for skill, level in skills:
        row = by_skill.get(skill)
        if row is None or level == 0 or u32(row, "damage_type") != 5:
            continue
        for k in range(1, 5):
            props = effects.get(u32(row, "effect_%d" % k))
            if not props:
                continue
            for i in range(ATTRIBUTES):
                own = props.get(i, (0, 0.0, 0.0))
                if own[0] == 3:
                    continue
                values[i] += grown(own, level) if own[0] == 1 else grown(own, level) / 100.0
                if 3 <= i <= 5:
                    shared = grown(props.get(ATTRIBUTES, (0, 0.0, 0.0)), level)
                    values[i] += shared / 100.0 if own[0] != 1 else shared


def _rune_bonus(cfg, level, runes, values):
    """Rune ids held: each "rune_property.xml" triple (data_n attribute, value_n, hero_lv_n: times the
    hero's level when set); the physical attack also takes the triples of the attribute the hero's
    type names (type 1 power, 4 agility, 5 wit)."""
    h = _row("hero.xml", hero_id=cfg)
    typed = {5: 5, 4: 4, 1: 3}.get(u32(h, "type") if h is not None else 0)
    table = {u32(r, "id"): r for r in rows("rune_property.xml") if u32(r, "id")}
    for rune in runes:
        row = table.get(rune)
        if row is None:
            continue
        for n in (1, 2, 3):
            data = row.get("data_%d" % n)
            if data in (None, "") or not data.isdigit():
                continue
            amount = u32(row, "value_%d" % n) * (level if u32(row, "hero_lv_%d" % n) else 1)
            if int(data) < ATTRIBUTES:
                values[int(data)] += amount
            if typed is not None and int(data) == typed:
                values[7] += amount


def _talent_bonus(level, talents, values):
    """(talent id, level) of the character: base_value + (level - 1) x add_value into its
    property_type, times the hero's level when bind_hero_lv is set, over 100 unless data_type is 1."""
    table = {u32(r, "talent_id"): r for r in rows("talent.xml") if u32(r, "talent_id")}
    for talent, talent_level in talents:
        row = table.get(talent)
        kind = u32(row, "property_type") if row is not None else 0
        if talent_level == 0 or not 1 <= kind < ATTRIBUTES:
            continue
        value = u32(row, "base_value") + (talent_level - 1) * u32(row, "add_value")
        if u32(row, "bind_hero_lv"):
            value *= level
        values[kind] += value if u32(row, "data_type") == 1 else value / 100.0


def bonuses(level, cfg, worn=(), skills=(), runes=(), talents=()):
    """(skill part, other part) of a hero's attribute bonuses: its worn pieces (goods id, enchanting
    star), its skills (id, level), the rune ids it holds and the character's talents (id, level)."""
    skill, other = [0.0] * ATTRIBUTES, [0.0] * ATTRIBUTES
    _passive_bonus(skills, skill)
    _equipment_bonus(worn, other)
    _rune_bonus(cfg, level, runes, other)
    _talent_bonus(level, talents, other)
    return skill, other


def record(fighter_id, cfg, camp, wave, level, star, klass, skills, bonus=None):
    """The battle hero record of a fighter at full life and its (skill id, level) entries; bonus as
    `attributes` takes it."""
    a = _sums(cfg, star, klass, level, bonus)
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
