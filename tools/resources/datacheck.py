"""The sample set's data check: every id one table names in another exists, every picture a table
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
RESOURCES = os.path.join(HERE, "..", "..", "resources")

# (table, key column, referring columns) -> (target table, target key column). A value of 0 or an
# empty one names nothing.
REFERENCES = [
    ("hero.xml", ["skill_%d" % k for k in range(5)], "skill.xml", "skill_id"),
    ("skill.xml", ["effect_%d" % k for k in range(1, 5)], "skill_effect.xml", "skill_effect_id"),
    ("skill_lv.xml", ["skill_id"], "skill.xml", "skill_id"),
    ("hero_class.xml", ["hero_id"], "hero.xml", "hero_id"),
    ("hero_class.xml", ["item_%d" % k for k in range(1, 7)], "obj.xml", "obj_id"),
    ("hero_class.xml", ["item_%d" % k for k in range(1, 7)], "equipment_property.xml", "equip_attr_id"),
    ("hero_class.xml", ["skill_id"], "skill.xml", "skill_id"),
    ("hero_star.xml", ["hero_id"], "hero.xml", "hero_id"),
    ("hero_star.xml", ["next_star_req_item_id"], "obj.xml", "obj_id"),
    ("copy_node.xml", ["item_%d" % k for k in range(1, 7)], "obj.xml", "obj_id"),
    ("copy_node.xml", ["big_copy_id"], "copy_section.xml", "id"),
    ("elite_copy_node.xml", ["item_%d" % k for k in range(1, 7)], "obj.xml", "obj_id"),
    ("copy_wave.xml", ["enemy_%d" % k for k in range(1, 7)], "tbl_monster.xml", "id"),
    ("copy_wave.xml", ["map_id"], "map.xml", "map_id"),
    ("tbl_monster.xml", ["hero_id"], "hero.xml", "hero_id"),
    ("obj.xml", ["copy_node_%d" % k for k in range(1, 4)], None, None),
    ("task_cfg.xml", ["obj"], "obj.xml", "obj_id"),
    ("map_npc.xml", ["npc_id"], "npc.xml", "npc_id"),
    ("map_npc.xml", ["map_id"], "map.xml", "map_id"),
    ("map_portal.xml", ["map_id"], "map.xml", "map_id"),
    ("world.xml", ["target_map_id"], "map.xml", "map_id"),
    # A region opens after a normal node: the locked one's toast names it.
    ("world.xml", ["req_copy_id"], "copy_node.xml", "id"),
    ("equipment_compound.xml", ["id"] + ["item_%d" % k for k in range(1, 7)], "obj.xml", "obj_id"),
    ("store_goods.xml", ["goods_id"], "obj.xml", "obj_id"),
    ("level_exp.xml", ["award_id"], "obj.xml", "obj_id"),
]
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
    return list(ET.parse(path).getroot())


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
        values = {r.get("key"): _number(r, "value") for r in ET.parse(base).getroot()}
        for key in BASE_MAPS:
            if values.get(key) and values[key] not in maps:
                problems.append("base_data.xml: %s=%d names no map" % (key, values[key]))
    # A star the star-up reaches (the star below names its stone) is priced by its own row: a row
    # without stones or silver would give the star for nothing.
    stars = {(_number(r, "hero_id"), _number(r, "star")): r for r in _rows(folder, "hero_star.xml")}
    for (hero, star), row in sorted(stars.items(), key=lambda kv: (kv[0][0] or 0, kv[0][1] or 0)):
        below = stars.get((hero, (star or 0) - 1))
        if below is not None and _number(below, "next_star_req_item_id") and \
                not (_number(row, "next_star_req_item_amount") and _number(row, "next_star_req_silver")):
            problems.append("hero_star.xml: hero %d star %d is reached by a star-up but costs no stones or silver"
                            % (hero, star))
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


def _sheet_frames(folder):
    frames = set()
    for path in glob.glob(os.path.join(folder, "armature", "*.plist")):
        with open(path, encoding="utf-8") as f:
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
        for armature in data.get("armature_data", []):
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
        for element in ET.parse(path).iter():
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
        bone = next((b for b in armature.get("bone_data", []) if b.get("name") == name), None)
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
        for row in ET.parse(base).getroot():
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
        for element in ET.parse(path).iter("ToggleButton"):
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
    "the main screen": (12, 15, 21, 27, 39, 40, 42, 59, 62, 66, 73, 76, 80, 84, 87, 90, 92),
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
        for event in ET.parse(path).iter("EVENT"):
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
        windows.update((w.get("ID"), w) for w in ET.parse(path).getroot().iter("Window"))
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
    return (check_references(folder) + check_classes(folder) + check_skill_names(folder) +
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
