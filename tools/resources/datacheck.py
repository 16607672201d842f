"""The sample set's data check: every table SCHEMA declares or the client reads, and every layout the
client's screen table builds a window from, is there and parses (a break named by file, row, line
and column); every table holds the columns SCHEMA declares for it (each value of its type and
range, no column undeclared, no id twice, every guide step a step goes on to there, no chain of
rows that name rows of their own table going round without an end), no text id is given twice and
no part of a layout shares its ID with a sibling, every id one table names in another exists, every picture a table
or layout names is one the art modules draw (or a frame of a shipped sheet), every sound a table
names is one sounds.py makes, every class row names a skill open at its class, every class a
rise reaches opens a new skill, every class a hero or monster has keeps an attack rotation, every
skill has one name, every fighter's gender is one its blows sound on, every bone the map
looks up by the armature's name is there, every tab of a layout's tab group keeps its press, and
every NPC, dialogue line and window a guide names exists.
Prints one line per problem and exits 1 when it finds any:

    python3 tools/resources/datacheck.py [RESOURCES]

The tests run check(resources, pictures) on the shipped set and on broken copies of it."""

import glob
import importlib
import json
import os
import pkgutil
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..")
RESOURCES = os.path.join(SOURCE, "resources")

# Every shipped table's columns, declared once: "name:type", then "!" when every row must give it and
# ">table/column" for each table whose rows it names by id ("nodes": a normal or elite dungeon node;
# "chain": the step of the row's own guide, StepID, whose StepIndex it is). Types: u a whole number
# from 0 to 4294967295, i a whole number of 32 bits, lv a level (a whole number from 1), f a number
# from 0, t a text. A value of 0 or an empty one names nothing; an empty number reads as its default.
SCHEMA = {
    "Report_NGFight_1.xml": (
        "dbId:u cfgId:u camp:u curHP:u maxHP:u curMP:u maxMP:u star:u class:u moveSpeed:u atkSpeed:u "
        "stand:u skillId_1:u skillId_2:u posX:u posY:u phyAtk:u phyDef:u phyIgnore:u magAtk:u magDef:u "
        "magIgnore:u "
    ),
    "buy_talent_point.xml": (
        "id:u min_lv:u max_lv:u buy_num:u "
    ),
    "copy_node.xml": (
        "id:u! big_copy_id:u>copy_section.xml/id super_copy_node:u>nodes next_copy_node:u>nodes "
        "node_class:u start_wave:u end_wave:u action:u restrict:u chief:u exp:u award:u tex_x:u tex_y:u "
        "task_tex_x:u task_tex_y:u item_1:u>obj.xml/obj_id name:t dscp:t tex:t item_2:u>obj.xml/obj_id "
        "item_3:u>obj.xml/obj_id item_4:u>obj.xml/obj_id "
        "item_5:u>obj.xml/obj_id "
        "item_6:u>obj.xml/obj_id "
    ),
    "copy_section.xml": (
        "id:u! type:u name:t begin_copy:u end_copy:u req_lev:lv req_main:u map_tex:t map_road_tex:t "
    ),
    "copy_wave.xml": (
        "wave_id:u! map_id:u>map.xml/map_id enemy_1:u>tbl_monster.xml/id enemy_2:u>tbl_monster.xml/id "
        "bust:t dialogue:u enemy_3:u>tbl_monster.xml/id enemy_4:u>tbl_monster.xml/id "
        "enemy_5:u>tbl_monster.xml/id "
        "enemy_6:u>tbl_monster.xml/id "
    ),
    "elite_copy_node.xml": (
        "id:u! big_copy_id:u super_copy_node:u>nodes next_copy_node:u>nodes node_class:u start_wave:u "
        "end_wave:u action:u restrict:u chief:u exp:u award:u tex_x:u tex_y:u item_1:u>obj.xml/obj_id "
        "name:t dscp:t tex:t item_2:u>obj.xml/obj_id "
        "item_3:u>obj.xml/obj_id "
        "item_4:u>obj.xml/obj_id "
        "item_5:u>obj.xml/obj_id "
        "item_6:u>obj.xml/obj_id "
    ),
    "enchanting_star.xml": (
        "color_id:u star:u exp:u silver:u "
    ),
    "equipment_compound.xml": (
        "id:u>obj.xml/obj_id name:t tex:t item_1:u>obj.xml/obj_id num_1:u silver:u "
        "item_2:u>obj.xml/obj_id num_2:u "
        "item_3:u>obj.xml/obj_id "
        "item_4:u>obj.xml/obj_id "
        "item_5:u>obj.xml/obj_id "
        "item_6:u>obj.xml/obj_id "
    ),
    "equipment_enchanting.xml": (
        "magic_attr_id:u dscp:t color_2:u color_3:u color_4:u "
    ),
    "equipment_property.xml": (
        "equip_attr_id:u! dscp:t data_1:u value_1:u data_2:u value_2:u "
    ),
    "exchange_code.xml": (
        "code:t title:t goods_id:u>obj.xml/obj_id amount:u "
    ),
    "expedition_copy.xml": (
        "id:u node_class:u super_copy_node:u next_copy_node:u tex_x:u tex_y:u tex:t tex_openbox:t "
    ),
    "function_open.xml": (
        "func:u! name:t level:lv "
    ),
    "hero.xml": (
        "hero_id:u! view_id:u view:u name:t gender:u type:u stand:u scale:u walk_speed:u act_speed:u "
        "initial_power:u initial_wit:u initial_agility:u initial_life:u initial_physics_armor:u "
        "initial_magic_defence:u initial_physics_attack:u initial_attack_speed:u initial_move_speed:u "
        "life_growup:u attack_speed_growup:u physics_attack_growup:f magic_offence_growup:f "
        "physics_armor_growup:f magic_defence_growup:f atk_mana:u blow_mana:u "
        "skill_0:u>skill.xml/skill_id skill_1:u>skill.xml/skill_id avatar:t illustrate:t dscp:t "
        "hero_say:t allow_recruit:u evaluate_phy_atk:u evaluate_phy_def:u evaluate_magic_atk:u "
        "evaluate_magic_def:u skill_2:u>skill.xml/skill_id hero_se:t skill_3:u>skill.xml/skill_id "
        "skill_4:u>skill.xml/skill_id "
    ),
    "hero_class.xml": (
        "hero_id:u>hero.xml/hero_id class:u grade:u colour:u "
        "item_1:u>obj.xml/obj_id>equipment_property.xml/equip_attr_id "
        "item_2:u>obj.xml/obj_id>equipment_property.xml/equip_attr_id "
        "item_3:u>obj.xml/obj_id>equipment_property.xml/equip_attr_id "
        "item_4:u>obj.xml/obj_id>equipment_property.xml/equip_attr_id "
        "item_5:u>obj.xml/obj_id>equipment_property.xml/equip_attr_id "
        "item_6:u>obj.xml/obj_id>equipment_property.xml/equip_attr_id skill_id:u>skill.xml/skill_id "
        "class_price_type:u class_price_data:u border_texture:t "
    ),
    "hero_fight_order.xml": (
        "hero_id:u>hero.xml/hero_id hero_skill_nums:u skill_1:u skill_2:u skill_3:u skill_4:u "
        "replace_skill_id:u unique_skill_id:u>skill.xml/skill_id "
    ),
    "hero_init_attr.xml": (
        "id:u data0:u "
    ),
    "hero_star.xml": (
        "hero_id:u>hero.xml/hero_id star:u grow_pow:f grow_wit:f grow_agi:f "
        "next_star_req_item_id:u>obj.xml/obj_id next_star_req_item_amount:u next_star_req_silver:u "
    ),
    "level_exp.xml": (
        "lv:lv! exp:u hero_exp:u strength_limit:u hero_lv_limit:u award_id:u>obj.xml/obj_id award_num:u "
    ),
    "map.xml": (
        "map_id:u! name:t type:u req_level:lv player_limit:u enter_x:u enter_y:u data_file:t music_file:t "
    ),
    "map_npc.xml": (
        "map_npc_id:u! npc_id:u>npc.xml/npc_id map_id:u>map.xml/map_id map_x:u map_y:u "
    ),
    "map_portal.xml": (
        "portal_id:u! map_id:u>map.xml/map_id map_x:u map_y:u type:u data_file:t "
    ),
    "newbieguide_cfg.xml": (
        "ID:u! StepID:u StepType:u StepIndex:u NextStep:u>chain NeedBegin:u NeedSave:u Remark:u "
        "OperateType:t DrawType:t ControllerID:t ControlType:t ControlID:t ControlIndex:u "
        "ControlSubControl:t "
    ),
    "ngdlgcfg.xml": (
        "id:u! type:u direction:u role_tex:t name:t next_id:u>ngdlgcfg.xml/id has_next:u audio:t posx:i "
        "posy:i content:t "
    ),
    "npc.xml": (
        "npc_id:u! view_id:u name:t bust:t npc_music:t talk:t option_1:t function_1:t option_2:t "
        "function_2:t "
    ),
    "obj.xml": (
        "obj_id:u! name:t tex:t dscp:t color:u type:u max:u price:u lv_limit:u intro:t "
        "copy_node_1:u>nodes copy_node_2:u>nodes copy_node_3:u>nodes hero_exp:u magic_exp:u "
    ),
    "rand_name.xml": (
        "family_name:t last_name:t "
    ),
    "recharge.xml": (
        "id:u! icon:t name:t gold:u price:u present:t recommended:u month_card_days:u "
    ),
    "rune_extra.xml": (
        "id:u hero_cfg_id:u dscp:t pro:u skill_cfg_id_1:u class_to_lv_1:u class_to_lv_2:u class_to_lv_3:u "
    ),
    "rune_open.xml": (
        "id:u pos:u default_open:u silver_need:u hero_lv_need:u seal_need:u "
    ),
    "rune_property.xml": (
        "id:u name:t tex:t tex_effect:t class:u dscp:t silver_pro:u gold_pro:u data_1:u value_1:u "
        "hero_lv_1:u "
    ),
    "skill.xml": (
        "skill_id:u! name:t dscp:t damage_type:u target:u view:u damage:u damage_growup:u damage_times:u "
        "cooling:u atk_ratio:u def_ratio:u start_motion:t hit_motion:u hit_audio:t track_effect:u "
        "start_motion_time:f track_time:u hit_time:f skill_item_tex:t "
        "effect_1:u>skill_effect.xml/skill_effect_id "
        "effect_2:u>skill_effect.xml/skill_effect_id "
        "effect_3:u>skill_effect.xml/skill_effect_id "
        "effect_4:u>skill_effect.xml/skill_effect_id "
    ),
    "skill_effect.xml": (
        "skill_effect_id:u! name:t dscp:t effect_type:u scope:u base_data:f growup_data:f data_type:u "
        "property_type:u texture_id:u base_time:u growup_time:u "
    ),
    "skill_lv.xml": (
        "skill_id:u>skill.xml/skill_id sub_lv:u open_class:u base_val_1:u basc_silver:u add_val_1:u "
        "base_val_2:u add_val_2:u add_silver:u name:t tex:t base_dscp:t open_dscp:t add_dscp_1:t "
        "add_dscp_2:t "
    ),
    "store_goods.xml": (
        "store_type:u goods_id:u>obj.xml/obj_id amount:u money_type:u price:u text:t "
    ),
    "talent.xml": (
        "talent_id:u! type:u effect_type:u name:t property_type:u tex:t bind_hero_lv:u data_type:u "
        "base_value:u add_value:u effect_dscp:t max_lv:u up_need:u up_dscp:t open_need:u open_dscp:t "
    ),
    "talent_point_price.xml": (
        "id:u min_num:u max_num:u cost:u "
    ),
    "task_cfg.xml": (
        "task_id:u! name:t dscp:t icon:t trigger_type:u task_type:u judge_type:u write_type:u num:u "
        "target_data:u exp:u silver:u obj:u>obj.xml/obj_id obj_num:u target_window_id:u gold:u "
        "target_window_data:t "
    ),
    "tbl_monster.xml": (
        "id:u! hero_id:u>hero.xml/hero_id star:u class:u lv:lv tex:t "
    ),
    "vip.xml": (
        "id:u! level:u exp:u dscp:t buy_strength:u month_card_gold:u arena_fight_times:u mop_card:u "
        "midas:u single_mop_func:u "
    ),
    "world.xml": (
        "world_id:u! target_map_id:u>map.xml/map_id req_copy_id:u>copy_node.xml/id req_level:lv pos_x:u "
        "pos_y:u name_pos_x:u name_pos_y:u opened:u name:t texture:t name_texture:t "
    ),
    "base_data.xml": (
        "key:t! value:t "
    ),
    "Server.xml": (
        "Addr:t! Port:u "
    ),
}


UNSIGNED = re.compile(r"^\d+$")
SIGNED = re.compile(r"^-?\d+$")
DECIMAL = re.compile(r"^\d+(\.\d+)?$")


def _columns(table):
    """The declared columns of a table: name -> (type, required, [(target table, target column)])."""
    columns = {}
    for token in SCHEMA[table].split():
        head, *targets = token.split(">")
        name, kind = head.split(":")
        required = kind.endswith("!")
        columns[name] = (kind.rstrip("!"), required, [tuple(t.split("/")) if "/" in t else (t, None) for t in targets])
    return columns


REFERENCES = [(table, [name], target, key) for table in SCHEMA for name, (_kind, _required, targets) in _columns(table).items()
              for target, key in targets if target not in ("nodes", "chain")] + \
             [(table, [name], None, None) for table in SCHEMA for name, (_kind, _required, targets) in _columns(table).items()
              if ("nodes", None) in targets]


def _value_problem(kind, value):
    if kind == "t" or value == "":
        return None
    if kind in ("u", "lv"):
        if not UNSIGNED.match(value):
            return "is not a whole number from 0" if SIGNED.match(value) is None else "is below 0"
        if int(value) > 4294967295:
            return "is above 4294967295"
        if kind == "lv" and int(value) < 1:
            return "is no level (below 1)"
    elif kind == "i":
        if not SIGNED.match(value) or not -2147483648 <= int(value) <= 2147483647:
            return "is not a whole number of 32 bits"
    elif kind == "f" and not DECIMAL.match(value):
        return "is not a number from 0"
    return None


def _table_files(folder):
    names = [os.path.join("config", os.path.basename(p)) for p in glob.glob(os.path.join(folder, "config", "*.xml"))]
    return sorted(names) + [n for n in ("base_data.xml", "Server.xml") if os.path.exists(os.path.join(folder, n))]


def _parse(path, unit="row"):
    """The root of an XML file, or None and a line naming where it breaks off: after which of the
    root's children (its rows), at which line and column. Bad bytes, a bare "&" or a cut anywhere
    end the same way."""
    try:
        return ET.parse(path).getroot(), None
    except ET.ParseError as e:
        line, column = e.position
        reason = str(e).split(":")[0]
    except OSError as e:
        return None, "%s: cannot be read (%s)" % (os.path.basename(path), e.strerror)
    # The children read whole before the break; the pull parser stops at the same place, and
    # raises it from its feed, its close or its events, whichever reaches it first.
    rows, depth = 0, 0
    parser = ET.XMLPullParser(("start", "end"))
    with open(path, "rb") as f:
        data = f.read()
    try:
        parser.feed(data)
        parser.close()
    except ET.ParseError:
        pass
    try:
        for event, _element in parser.read_events():
            depth += 1 if event == "start" else -1
            rows += event == "end" and depth == 1
    except ET.ParseError:
        pass
    return None, "%s %s %d: the %s breaks off or is not well-formed (%s) at line %d, column %d" % (
        os.path.basename(path), unit, rows + 1, "table" if unit == "row" else "file", reason, line, column + 1)


def _client_names(relative, pattern):
    """The names a client source file (or every source under a folder) gives in the pattern's
    group: what the client reads, so the check requires what it requires."""
    path = os.path.join(SOURCE, relative)
    paths = [path] if os.path.isfile(path) else glob.glob(os.path.join(path, "**", "*.cpp"), recursive=True)
    names = set()
    for source in paths:
        with open(source, encoding="utf-8", errors="replace") as f:
            names.update(re.findall(pattern, f.read()))
    return names


def required_tables():
    """Every table SCHEMA declares (the client's and the server's) and every file a client table
    registers."""
    return sorted(set(SCHEMA) | _client_names("Classes", r'RegisterConfigFile\("([^"]+)"\)'))


def required_layouts():
    """Every layout the client's screen table builds a window from."""
    return sorted(_client_names(os.path.join("Classes", "Global", "Controller", "GameScreenTable.cpp"),
                                r'\{\s*"([\w.]+\.xml)"'))


def _located(folder, name):
    """A table's path in the set: under config/, or at the top (base_data.xml, Server.xml, the texts)."""
    inside = os.path.join(folder, "config", name)
    return inside if os.path.exists(inside) else os.path.join(folder, name)


def _key_column(table):
    """The column that identifies a table's rows: the first one every row must give."""
    return next((name for name, (_kind, required, _targets) in _columns(table).items() if required), None)


def _chain_links(table, root):
    """(column, how a row is named, {row key: (row number, next key)}) of each column whose rows name
    rows of their own table: the next guide step of a guide, the next line of a dialogue, the dungeon
    node a node goes on to or hangs under."""
    columns = _columns(table)
    key = _key_column(table)
    found = []
    for name, (_kind, _required, targets) in columns.items():
        links = {}
        if ("chain", None) in targets:
            for number, row in enumerate(root, 1):
                step = (row.get("StepID"), row.get("StepIndex"))
                value = row.get(name, "")
                links.setdefault(step, (number, (step[0], value) if value not in ("", "0") else None))
            found.append((name, lambda k: "step %s of guide %s" % (k[1], k[0]), links))
        elif key and ((table, key) in targets or ("nodes", None) in targets):
            for number, row in enumerate(root, 1):
                value = row.get(name, "")
                links.setdefault(row.get(key), (number, value if value not in ("", "0") else None))
            found.append((name, lambda k, key=key: "%s %s" % (key, k), links))
    return found


def _endless_chains(table, root):
    """A line for each chain of rows that goes round without an end, named at the row where it closes."""
    problems = []
    for column, label, links in _chain_links(table, root):
        done = set()
        for start in links:
            path, at = [], start
            while at in links and at not in done and at not in path:
                path.append(at)
                at = links[at][1]
            if at in path:
                cycle = path[path.index(at):]
                if len(cycle) == 1:
                    how = "%s goes on to itself" % label(at)
                else:
                    how = "%s go round without an end" % " -> ".join(label(k) for k in cycle + [at])
                problems.append("%s row %d column %s: %s" % (table, links[at][0], column, how))
            done.update(path)
    return problems


def _repeated(name, rows, key, what, unit="row"):
    """A line for each row whose key an earlier row already gives."""
    problems = []
    first = {}
    for number, row in enumerate(rows, 1):
        value = key(row)
        if value is None:
            continue
        if value in first:
            problems.append("%s %s %d column %s: %s is given by %s %d too" % (name, unit, number, what, value, unit,
                                                                              first[value]))
        else:
            first[value] = number
    return problems


def check_files(folder):
    """Every required table and layout is there and parses; no text id is given twice, and no part of a
    layout shares its ID with a sibling (a path through the layout finds only the first)."""
    problems = []
    for name in required_tables():
        if not os.path.exists(_located(folder, name)):
            problems.append("%s: missing; every shipped table is required" % name)
    texts = os.path.join(folder, "Language.xml")
    if os.path.exists(texts):
        root, broken = _parse(texts)
        if broken:
            problems.append(broken)
        else:
            problems += _repeated("Language.xml", list(root), lambda r: r.get("ID"), "ID")
    for name in required_layouts():
        path = os.path.join(folder, "layout", name)
        if not os.path.exists(path):
            problems.append("layout/%s: missing; the client builds its window from it" % name)
            continue
        root, broken = _parse(path, "element")
        if broken:
            problems.append(broken)
            continue
        for parent in root.iter():
            problems += _repeated(name, list(parent), lambda c: c.get("ID"), "ID",
                                  "part of %s" % (parent.get("ID") or parent.tag))
    return problems


def check_tables(folder):
    """Every shipped table parses and every row holds its declared columns: each value of its type and
    range, every required column given, every id naming a row of its table; no column undeclared."""
    problems = []
    roots = {}
    for relative in _table_files(folder):
        table = os.path.basename(relative)
        root, broken = _parse(os.path.join(folder, relative))
        if broken:
            problems.append(broken)
            continue
        if table not in SCHEMA:
            problems.append("%s: no declaration of its columns in datacheck.py" % table)
            continue
        roots[table] = root
    for table, root in roots.items():
        columns = _columns(table)
        key = _key_column(table)
        if key:
            problems += _repeated(table, list(root), lambda r: r.get(key) or None, key)
        if any(("chain", None) in targets for _kind, _required, targets in columns.values()):
            problems += _repeated(table, list(root), lambda r: "step %s of guide %s" % (r.get("StepIndex"), r.get("StepID"))
                                  if r.get("StepID") is not None else None, "StepIndex")
        problems += _endless_chains(table, root)
        for number, row in enumerate(root, 1):
            for name, value in row.attrib.items():
                if name not in columns:
                    problems.append("%s row %d column %s: no such column is declared" % (table, number, name))
                    continue
                wrong = _value_problem(columns[name][0], value)
                if wrong:
                    problems.append("%s row %d column %s: %r %s" % (table, number, name, value, wrong))
            for name, (_kind, required, targets) in columns.items():
                value = row.get(name, "")
                if required and value == "":
                    problems.append("%s row %d column %s: missing, and every row needs it" % (table, number, name))
                if ("chain", None) in targets and value not in ("", "0"):
                    steps = {(r.get("StepID"), r.get("StepIndex")) for r in root}
                    if (row.get("StepID"), value) not in steps:
                        problems.append("%s row %d column %s: guide %s has no step %s to go on to" %
                                        (table, number, name, row.get("StepID"), value))
    return problems


# Task kinds whose target_data names a row: talk to an NPC, win a dungeon node.
TASK_TARGETS = {1: ("npc.xml", "npc_id"), 5: ("copy_node.xml", "id")}
BASE_MAPS = ("MARKET_MAP_ID", "COPY_COMMON_MAP_ID", "COPY_PK_MAP_ID")
# Coins the client shows by their goods id (award cells, tips): without a row they draw as nothing.
COINS = {100: "silver", 101: "gold"}
# (table, columns) that name a sound file; "" and "0" name none.
SOUND_COLUMNS = [
    ("skill.xml", ("start_audio", "hit_audio")),
    ("hero.xml", ("hero_se",)),
    ("npc.xml", ("npc_music",)),
    ("map.xml", ("music_file",)),
    ("ngdlgcfg.xml", ("audio",)),
]
SOUND = re.compile(r"\.(wav|mp3|ogg)$")
PICTURE = re.compile(r"^[\w.\-/]+\.(png|jpg)$")


def _rows(folder, name):
    path = os.path.join(folder, "config", name)
    if not os.path.exists(path):
        return []
    return list(_root(path))


def _root(path):
    """A file's root element; one that does not parse is an empty one here (check_tables names where
    a table breaks off, the other checks go on without its rows)."""
    try:
        return ET.parse(path).getroot()
    except ET.ParseError:
        return ET.Element("broken")


def _number(row, key):
    try:
        return int(row.get(key, "0") or "0")
    except ValueError:
        return None


def _ids(folder, table, key):
    return {_number(r, key) for r in _rows(folder, table)}


def _node_ids(folder):
    return _ids(folder, "copy_node.xml", "id") | _ids(folder, "elite_copy_node.xml", "id")


def check_references(folder):
    problems = []
    for table, columns, target, key in REFERENCES:
        known = _node_ids(folder) if target is None else _ids(folder, target, key)
        where = target or "the dungeon nodes"
        for row in _rows(folder, table):
            for column in columns:
                value = _number(row, column)
                if value is None:
                    problems.append("%s: %s=%r is not a number" % (table, column, row.get(column)))
                elif value and value not in known:
                    problems.append("%s: %s=%d names no row of %s" % (table, column, value, where))
    waves = _ids(folder, "copy_wave.xml", "wave_id")
    for table in ("copy_node.xml", "elite_copy_node.xml"):
        nodes = _ids(folder, table, "id") | _node_ids(folder)
        for row in _rows(folder, table):
            first, last = _number(row, "start_wave") or 0, _number(row, "end_wave") or 0
            for wave in range(first, last + 1):
                if wave not in waves:
                    problems.append("%s: node %s fights wave %d, which copy_wave.xml lacks" % (table, row.get("id"), wave))
            for column in ("super_copy_node", "next_copy_node"):
                value = _number(row, column)
                if value and value not in nodes:
                    problems.append("%s: %s=%d names no dungeon node" % (table, column, value))
    for row in _rows(folder, "task_cfg.xml"):
        target = TASK_TARGETS.get(_number(row, "task_type"))
        value = _number(row, "target_data")
        if target and value and value not in _ids(folder, *target):
            problems.append("task_cfg.xml: task %s targets %d, no row of %s" % (row.get("task_id"), value, target[0]))
    maps = _ids(folder, "map.xml", "map_id")
    base = os.path.join(folder, "base_data.xml")
    if os.path.exists(base):
        values = {r.get("key"): _number(r, "value") for r in _root(base)}
        for key in BASE_MAPS:
            if values.get(key) and values[key] not in maps:
                problems.append("base_data.xml: %s=%d names no map" % (key, values[key]))
        # The month card page quotes the price its Buy leads to: the recharge offer that is the card.
        cards = [r for r in _rows(folder, "recharge.xml") if _number(r, "month_card_days")]
        if len(cards) != 1 or _number(cards[0], "price") != values.get("MONTH_CARD_PRICE"):
            problems.append("base_data.xml: MONTH_CARD_PRICE=%r is not the price of recharge.xml's one month card "
                            "offer" % values.get("MONTH_CARD_PRICE"))
    # A star the star-up reaches (the star below names its stone) is priced by its own row: a row
    # without stones or silver would give the star for nothing.
    stars = {(_number(r, "hero_id"), _number(r, "star")): r for r in _rows(folder, "hero_star.xml")}
    for (hero, star), row in sorted(stars.items(), key=lambda kv: (kv[0][0] or 0, kv[0][1] or 0)):
        below = stars.get((hero, (star or 0) - 1))
        if below is not None and _number(below, "next_star_req_item_id") and \
                not (_number(row, "next_star_req_item_amount") and _number(row, "next_star_req_silver")):
            problems.append("hero_star.xml: hero %d star %d is reached by a star-up but costs no stones or silver"
                            % (hero, star))
    # Each star costs at least what the star below it did, in stones and in silver.
    for (hero, star), row in sorted(stars.items(), key=lambda kv: (kv[0][0] or 0, kv[0][1] or 0)):
        below = stars.get((hero, (star or 0) - 1))
        for key in ("next_star_req_item_amount", "next_star_req_silver"):
            if below is not None and _number(row, key) and (_number(row, key) or 0) < (_number(below, key) or 0):
                problems.append("hero_star.xml: hero %d star %d costs less %s than star %d"
                                % (hero, star, key, star - 1))
    # The backpack's detail and the goods tips print every goods' level limit as the level needed.
    for row in _rows(folder, "obj.xml"):
        if not _number(row, "lv_limit"):
            problems.append("obj.xml: goods %s has no lv_limit of 1 or more: its detail would read level 0"
                            % row.get("obj_id"))
    goods = _ids(folder, "obj.xml", "obj_id")
    for coin, name in sorted(COINS.items()):
        if coin not in goods:
            problems.append("obj.xml: no row for coin %d (%s), so its award cells show no picture" % (coin, name))
    funcs = [_number(r, "func") for r in _rows(folder, "function_open.xml")]
    for func in funcs:
        if func is None or not 1 <= func <= 64 or funcs.count(func) > 1:
            problems.append("function_open.xml: function %r is outside 1..64 or listed twice" % func)
    return problems


def _opened_skills(tables, hero, klass):
    """The skills the hero has at the class, as the server opens them: its hero.xml skills and the
    class rows' up to the class, each whose skill_lv.xml open_class the class reaches. tables: the
    hero rows by id, the class rows by hero and the open classes by skill, read once."""
    heroes, classes, opens = tables
    row = heroes.get(hero)
    ids = [_number(row, "skill_%d" % k) or 0 for k in range(5)] if row is not None else []
    ids += [_number(c, "skill_id") or 0 for c in classes.get(hero, [])
            if 0 < (_number(c, "class") or 0) <= klass]
    opened = []
    for skill in ids:
        if skill and skill in opens and opens[skill] <= klass and skill not in opened:
            opened.append(skill)
    return opened


def _open_classes(folder):
    """skill_lv.xml open_class by skill id, the first row of each skill as the client keeps it."""
    opens = {}
    for lv in _rows(folder, "skill_lv.xml"):
        opens.setdefault(_number(lv, "skill_id"), _number(lv, "open_class") or 0)
    return opens


def check_classes(folder):
    """A hero the player has lists its skills in skill_1 to skill_4 (its skill table's rows; skill_0
    is not one); a class row names a skill open at its class (the skill table quotes the colour of the
    first row naming a locked skill as the class that opens it); a class a rise reaches opens the skill
    its row names, one the hero lacked below it (the class-up popup announces it); and the fighter's
    skill count at every class a hero or monster has keeps an attack rotation (else it never attacks)."""
    problems = []
    orders = {(_number(r, "hero_id"), _number(r, "hero_skill_nums")) for r in _rows(folder, "hero_fight_order.xml")}
    opens = _open_classes(folder)
    classes = {}
    for row in _rows(folder, "hero_class.xml"):
        classes.setdefault(_number(row, "hero_id"), []).append(row)
    heroes = {}
    for h in _rows(folder, "hero.xml"):
        heroes.setdefault(_number(h, "hero_id"), h)
    tables = (heroes, classes, opens)
    for hero, rows in sorted(classes.items(), key=lambda kv: kv[0] or 0):
        first = min(_number(r, "class") or 0 for r in rows)
        listed = [_number(heroes[hero], "skill_%d" % k) for k in range(1, 5)] if hero in heroes else []
        if _opened_skills(tables, hero, first) and not any(listed):
            problems.append("hero.xml hero %d lists no skill_1 to skill_4, so its skill table is empty" % hero)
        # A locked skill of the table quotes the class whose row names it; with none it reads
        # "Opens at class " and no rise ever opens it.
        named = {_number(r, "skill_id") for r in rows}
        for skill in listed:
            if skill and opens.get(skill, 0) > first and skill not in named:
                problems.append("hero.xml hero %d lists skill %d, which opens at class %d, but no class row of "
                                "the hero names it" % (hero, skill, opens[skill]))
        # A class's grade is its step within its colour, which the names print as "+grade": a
        # colour's first class has none (green's names print no step at all).
        steps = {}
        for row in sorted(rows, key=lambda r: _number(r, "class") or 0):
            colour, grade = _number(row, "colour") or 0, _number(row, "grade") or 0
            if colour != 1 and grade != steps.get(colour, 0):
                problems.append("hero_class.xml hero %d class %s: grade %d, but it is step %d of colour %d"
                                % (hero, row.get("class"), grade, steps.get(colour, 0), colour))
            steps[colour] = steps.get(colour, 0) + 1
        for row in rows:
            klass, skill = _number(row, "class") or 0, _number(row, "skill_id") or 0
            now = _opened_skills(tables, hero, klass)
            if skill and opens.get(skill, 0) > klass:
                problems.append("hero_class.xml hero %d class %d: skill %d opens at class %d, after this one"
                                % (hero, klass, skill, opens[skill]))
            if klass > first:
                below = _opened_skills(tables, hero, klass - 1)
                if skill and (skill in below or skill not in now):
                    problems.append("hero_class.xml hero %d class %d: skill %d is no skill the rise opens (before %s, after %s)"
                                    % (hero, klass, skill, below, now))
            if (hero, len(now)) not in orders:
                problems.append("hero_class.xml hero %d class %d: its %d skills have no hero_fight_order.xml row, "
                                "so the hero would not attack at that class" % (hero, klass, len(now)))
    for monster in _rows(folder, "tbl_monster.xml"):
        hero, klass = _number(monster, "hero_id") or 0, _number(monster, "class") or 0
        count = len(_opened_skills(tables, hero, klass))
        if hero and (hero, count) not in orders:
            problems.append("tbl_monster.xml monster %s (hero %d class %d): its %d skills have no hero_fight_order.xml "
                            "row, so it would not attack" % (monster.get("id"), hero, klass, count))
    return problems


def check_skill_names(folder):
    """A skill has one name: the battle shows its skill.xml name, the skill screens its skill_lv.xml one."""
    problems = []
    named = {}
    for row in _rows(folder, "skill.xml"):
        named.setdefault(_number(row, "skill_id"), row.get("name", ""))
    for lv in _rows(folder, "skill_lv.xml"):
        skill, name = _number(lv, "skill_id"), lv.get("name", "")
        if name and named.get(skill) and named[skill] != name:
            problems.append("skill %d is named %r in skill.xml but %r in skill_lv.xml" % (skill, named[skill], name))
    return problems


# The language text the drop lists and the stone window put after an elite node's name.
ELITE_MARK_TEXT = "20500181"


def check_elite_names(folder):
    """An elite node's name is its own: the screens that list elite beside normal nodes add the elite
    mark after it, so a name that already ends with the mark would read it twice."""
    mark = ""
    path = os.path.join(folder, "Language.xml")
    if os.path.exists(path):
        mark = next((s.get("VALUE", "") for s in _root(path) if s.get("ID") == ELITE_MARK_TEXT), "").strip()
    if not mark:
        return []
    return ["elite_copy_node.xml: node %s is named %r, and the screens add %r after it" % (row.get("id"), row.get("name"), mark)
            for row in _rows(folder, "elite_copy_node.xml") if row.get("name", "").strip().endswith(mark)]


def _sheet_frames(folder):
    frames = set()
    for path in glob.glob(os.path.join(folder, "armature", "*.plist")):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        frames.update(re.findall(r"<key>([^<]+\.png)</key>", text))
    return frames


def _exports(folder):
    """Armature name -> its export's data, of every ExportJson shipped."""
    found = {}
    for path in glob.glob(os.path.join(folder, "armature", "*.ExportJson")):
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            found[os.path.basename(path)] = e
            continue
        armatures = data.get("armature_data", []) if isinstance(data, dict) else None
        if not isinstance(armatures, list):
            found[os.path.basename(path)] = ValueError("no list of armatures")
            continue
        for armature in armatures:
            if isinstance(armature, dict):
                found[armature.get("name", "")] = armature
    return found


def derived_pictures(folder):
    """(picture, where) of the names the screens print from table values: the hero card frames and
    backgrounds of the class rows and the goods frames of the goods colours."""
    for row in _rows(folder, "hero_class.xml"):
        colour, grade = _number(row, "colour") or 0, _number(row, "grade") or 0
        where = "hero_class.xml hero %s class %s" % (row.get("hero_id"), row.get("class"))
        if colour >= 1:
            yield "comm_frame_hero_%d_%d.png" % (colour - 1, min(grade, 3)), where
            yield "comm_bkg_hero_%d.png" % (colour - 1), where
        yield "comm_frame_hero_%d_%d.png" % (colour, grade), where
        yield "comm_frame_hero_name_%d_%d.png" % (colour, grade), where
    for row in _rows(folder, "obj.xml"):
        colour = _number(row, "color") or 0
        if 1 <= colour <= 4:
            yield "comm_frame_obj_%d.png" % (colour - 1), "obj.xml goods %s" % row.get("obj_id")


def named_pictures(folder):
    """(picture, where) of every attribute value of a table or layout that is a picture name."""
    paths = sorted(glob.glob(os.path.join(folder, "config", "*.xml")) + glob.glob(os.path.join(folder, "layout", "*.xml")))
    for path in paths:
        for element in _root(path).iter():
            for key, value in element.attrib.items():
                if PICTURE.match(value):
                    yield value, "%s %s=%s" % (os.path.basename(path), key, value)


def check_pictures(folder, pictures):
    known = set(pictures) | _sheet_frames(folder)
    problems = []
    for name, where in list(named_pictures(folder)) + list(derived_pictures(folder)):
        if name not in known:
            problems.append("%s: picture %s is drawn by no art module" % (where, name))
    return sorted(set(problems))


def check_bones(folder):
    """The map finds a portal's and an NPC's picture through the bone named like its armature."""
    exports = _exports(folder)
    wanted = []
    for row in _rows(folder, "map_portal.xml"):
        data_file = row.get("data_file", "")
        if data_file:
            wanted.append((data_file.rsplit(".", 1)[0], "map_portal.xml portal %s" % row.get("portal_id")))
    for row in _rows(folder, "npc.xml"):
        view = row.get("view_id", "0")
        names = ["%s_0_stand" % view, "%s_0_wait" % view]
        wanted.append((next((n for n in names if n in exports), names[0]), "npc.xml npc %s" % row.get("npc_id")))
    problems = []
    for name, where in wanted:
        armature = exports.get(name)
        if not isinstance(armature, dict):
            problems.append("%s: armature %s is not shipped" % (where, name))
            continue
        bones = armature.get("bone_data", [])
        bone = next((b for b in bones if isinstance(b, dict) and b.get("name") == name), None) \
            if isinstance(bones, list) else None
        if bone is None or not bone.get("display_data"):
            problems.append("%s: armature %s has no bone named like it with a picture" % (where, name))
    return problems


def check_sounds(folder, sounds):
    problems = []
    for table, columns in SOUND_COLUMNS:
        for row in _rows(folder, table):
            for column in columns:
                value = row.get(column, "")
                if value not in ("", "0") and value not in sounds:
                    problems.append("%s: %s=%s is made by no sound of sounds.py" % (table, column, value))
    base = os.path.join(folder, "base_data.xml")
    if os.path.exists(base):
        for row in _root(base):
            value = row.get("value", "")
            if SOUND.search(value) and value not in sounds:
                problems.append("base_data.xml: %s=%s is made by no sound of sounds.py" % (row.get("key"), value))
    # A blow plays its skill's hit sound only on a target of gender 1 or 2.
    for row in _rows(folder, "hero.xml"):
        if _number(row, "gender") not in (1, 2):
            problems.append("hero.xml: hero %s has gender %r, so no blow on it sounds" % (row.get("hero_id"), row.get("gender")))
    return problems


def made_sounds():
    """The names of every sound sounds.py makes."""
    sys.path.insert(0, HERE)
    return importlib.import_module("sounds").names()


def check_tabs(folder):
    """Tabs are toggles of a group where pressing one releases the others; without press lock a tap
    on the pressed tab releases it, and the group then presses every other tab."""
    problems = []
    for path in sorted(glob.glob(os.path.join(folder, "layout", "*.xml"))):
        for element in _root(path).iter("ToggleButton"):
            if element.get("Repulsion") == "other" and element.get("PressLock") != "1":
                problems.append("%s toggle %s: a tab of a group without PressLock=\"1\"" %
                                (os.path.basename(path), element.get("ID")))
    return problems


# The NPCs the guides walk the leading actor to (the opening guide to the guide and the smith, the
# triggered guides 7, 8 and 11 to the arena keeper, the rune master and the enchanter), all on the map
# a new character plays in: without its record there the walk goes nowhere and the guide's talk
# never opens.
GUIDE_MAP = 1001
# The guides whose talk is followed by a second step on the screen the talk opens: the guide
# dialogue's automatic close moves them on to it (the arena's defence button, the enchanting's hero
# choice); without that step the guide layer keeps swallowing every touch on that screen.
GUIDES_PAST_TALK = (7, 11)
GUIDE_NPCS = {1: "guide 0", 5: "guide 0", 2: "guide 7", 3: "guide 8", 4: "guide 11"}
# The dialogue lines the client's guide code shows by number (ShowDialog calls), by the screen that
# shows them; the scripted fights' lines come from their reports, the chained ones from next_id.
GUIDE_DIALOGUES = {
    "the main screen": (12, 15, 21, 25, 27, 39, 40, 42, 59, 62, 66, 73, 76, 80, 84, 87, 90, 92),
    "the guide dialogue": (1, 83, 94),
    "the NPC talk": (85,),
    "the battle": (7, 49, 50, 51, 52),
    "the dungeon map and its awards": (22, 24, 26, 33, 34, 35, 36, 37, 54, 55, 56, 57, 58, 61, 63, 64, 65),
    "the formation": (23,),
    "the activity dungeons": (86,),
    "the runes": (88, 89),
    "the hero screens": (28, 29, 31, 32, 40, 60, 67, 68, 69, 70, 72, 74, 75, 96),
    "the bag, store and experience screens": (41, 42, 43, 44, 45, 46, 47),
    "the lottery": (17, 18, 19, 20, 48, 76),
    "the role card": (77, 78, 79),
    "the arena": (82,),
    "the talents": (91,),
    "the enchanting": (93, 95),
}


def check_guides(folder):
    """Every NPC a guide walks to stands on the guide's map, every dialogue line the guide shows or
    chains to is in ngdlgcfg.xml, and every guide step points into a window a layout builds."""
    problems = []
    npcs = _ids(folder, "npc.xml", "npc_id")
    on_map = {_number(r, "npc_id") for r in _rows(folder, "map_npc.xml") if _number(r, "map_id") == GUIDE_MAP}
    for npc, guide in sorted(GUIDE_NPCS.items()):
        if npc not in npcs:
            problems.append("npc.xml: npc %d, whom %s walks to, is missing" % (npc, guide))
        elif npc not in on_map:
            problems.append("map_npc.xml: npc %d, whom %s walks to, stands not on map %d" % (npc, guide, GUIDE_MAP))
    lines = {_number(r, "id"): r for r in _rows(folder, "ngdlgcfg.xml")}
    wanted = [(line, "shown by " + where) for where, ids in GUIDE_DIALOGUES.items() for line in ids]
    for path in glob.glob(os.path.join(folder, "config", "Report_*.xml")):
        for event in _root(path).iter("EVENT"):
            if _number(event, "dlgIndex"):
                wanted.append((_number(event, "dlgIndex"), "named by " + os.path.basename(path)))
    wanted += [(_number(r, "next_id"), "chained from line %s" % r.get("id"))
               for r in lines.values() if _number(r, "has_next")]
    for line, where in sorted(set(wanted), key=lambda w: (w[0] or 0, w[1])):
        if line not in lines:
            problems.append("ngdlgcfg.xml: dialogue line %s, %s, is missing" % (line, where))
    steps = {(_number(r, "StepID"), _number(r, "StepIndex")): r for r in _rows(folder, "newbieguide_cfg.xml")}
    for guide in GUIDES_PAST_TALK:
        talk = steps.get((guide, 0))
        if talk is None or not _number(talk, "NextStep") or (guide, _number(talk, "NextStep")) not in steps:
            problems.append("newbieguide_cfg.xml: guide %d moves past its talk to a next step, which it lacks" % guide)
    windows = {}
    for path in glob.glob(os.path.join(folder, "layout", "*.xml")):
        windows.update((w.get("ID"), w) for w in _root(path).iter("Window"))
    for row in _rows(folder, "newbieguide_cfg.xml"):
        window = row.get("ControllerID", "")
        if window and window not in windows:
            problems.append("newbieguide_cfg.xml: step %s of guide %s points into %s, which no layout builds"
                            % (row.get("ID"), row.get("StepID"), window))
        elif window and row.get("ControlID") and _layout_part(windows[window], row.get("ControlID")) is None:
            problems.append("newbieguide_cfg.xml: step %s of guide %s points at %s, which %s lacks"
                            % (row.get("ID"), row.get("StepID"), row.get("ControlID"), window))
    return problems


def _layout_part(window, path):
    """The layout element of the path under the window's frame (the screens find their parts there),
    or None."""
    element = next(iter(window), None)
    for name in path.split("/"):
        element = next((child for child in element if child.get("ID") == name), None) if element is not None else None
    return element


def art_pictures():
    """The names of every picture the art modules draw."""
    sys.path.insert(0, HERE)
    art = importlib.import_module("art")
    names = set()
    for info in pkgutil.iter_modules(art.__path__):
        if not info.name.startswith("_"):
            names.update(name for name, _image in importlib.import_module("art." + info.name).pictures())
    return names


def check(folder, pictures, sounds=None):
    sounds = made_sounds() if sounds is None else sounds
    return (check_files(folder) + check_tables(folder) + check_references(folder) + check_classes(folder) + check_skill_names(folder) +
            check_elite_names(folder) +
            check_pictures(folder, pictures) + check_sounds(folder, sounds) +
            check_bones(folder) + check_tabs(folder) + check_guides(folder))


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    folder = argv[0] if argv else RESOURCES
    problems = check(folder, art_pictures())
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
