"""Requests of the client's BackPackMessageProcesser on the game server (type 5999, answered under
6000): the full item list after the login (6002, before any hero list: the recruit split reads the
stone counts), selling (6005 -> 6006), combining by the recipes of "equipment_compound.xml"
(6009 -> 6010) and experience items fed to an owned hero (6011 -> 6012). An item, book or hero the
player does not have is answered with result 10001."""
import logging
import struct

from . import codec, errors, hero as heroes
from .player import add_goods, backpack, figures, item_list_body, item_record, set_figures
from .registry import GAME, game_data, handles, no_answer
from .tables import rows, u32

log = logging.getLogger("heroserver.backpack")

OBJ_MESSAGE = 6000


def _goods():
    return {u32(o, "obj_id"): u32(o, "price") for o in rows("obj.xml") if u32(o, "obj_id")}


def _hero_exp(goods_id):
    """The experience one item of the goods gives a hero ("hero_exp" of obj.xml), 0 for none."""
    for o in rows("obj.xml"):
        if u32(o, "obj_id") == goods_id:
            return u32(o, "hero_exp")
    return 0


def recipe(product):
    """(materials [(goods, count)], silver) of the product's recipe, or None without one."""
    for c in rows("equipment_compound.xml"):
        if u32(c, "id") != product:
            continue
        materials = []
        for k in range(1, 7):
            goods, count = u32(c, "item_%d" % k), u32(c, "num_%d" % k)
            if goods and count:
                materials.append((goods, count))
        return materials, u32(c, "silver")
    return None


def _held(ctx, session, goods_id):
    return sum(c for g, c in backpack(ctx, session)["items"].values() if g == goods_id)


def _hero_level_cap(ctx, session):
    level = figures(ctx, session)["level"]
    for row in rows("level_exp.xml"):
        if u32(row, "lv") == level:
            return u32(row, "hero_lv_limit")
    return 0


@game_data(200)
def item_list(ctx, session):
    return [(OBJ_MESSAGE, item_list_body(ctx, session))]


def _refused(op, result):
    return [(OBJ_MESSAGE, struct.pack("<II", op, result))]


@handles(5999, GAME)
def goods_request(ctx, session, body):
    if session.character_id is None:
        return []
    r = codec.Reader(body)
    op = r.u32(0)
    if op == 6005:
        item_id, count = r.u64(4), r.u32(12)
        held = backpack(ctx, session)["items"].get(str(item_id))
        if held is None:
            return _refused(6006, errors.NOT_FOUND)
        goods, have = held
        if count == 0:
            return _refused(6006, errors.BAD_INPUT)
        if count > have:
            return _refused(6006, errors.NOT_ENOUGH_GOODS)
        _, _, left = add_goods(ctx, session, goods, -count)
        f = figures(ctx, session)
        f["silver"] += _goods().get(goods, 0) * count
        set_figures(ctx, session, f)
        return [(OBJ_MESSAGE, struct.pack("<IIII", 6006, errors.OK, f["silver"], 1) + item_record(item_id, goods, left))]
    if op == 6009:
        product = r.u32(4)
        found = recipe(product)
        if found is None:
            # A book or piece without a recipe: unknown goods are not found, the others refused.
            return _refused(6010, errors.NOT_FOUND if product not in _goods() else errors.BAD_INPUT)
        materials, silver = found
        f = figures(ctx, session)
        if not materials:
            return _refused(6010, errors.BAD_INPUT)
        if any(_held(ctx, session, g) < c for g, c in materials):
            return _refused(6010, errors.NOT_ENOUGH_GOODS)
        if f["silver"] < silver:
            return _refused(6010, errors.NOT_ENOUGH_SILVER)
        changed = [add_goods(ctx, session, g, -c) for g, c in materials]
        changed.append(add_goods(ctx, session, product, 1))
        f["silver"] -= silver
        set_figures(ctx, session, f)
        return [(OBJ_MESSAGE, struct.pack("<IIII", 6010, errors.OK, f["silver"], len(changed)) +
                 b"".join(item_record(*c) for c in changed))]
    if op == 6011:
        hero_id, entries, item_id, count = r.u64(4), r.u32(12), r.u64(16), r.u32(24)
        owned = heroes.hero(ctx, session, hero_id)
        held = backpack(ctx, session)["items"].get(str(item_id))
        if owned is None or held is None:
            return _refused(6012, errors.NOT_FOUND)
        goods, have = held
        gained = _hero_exp(goods) * count
        if entries != 1 or count == 0 or gained == 0:
            return _refused(6012, errors.BAD_INPUT)
        if count > have:
            return _refused(6012, errors.NOT_ENOUGH_GOODS)
        _, _, left = add_goods(ctx, session, goods, -count)
        fed = heroes.add_exp(owned, gained, max(_hero_level_cap(ctx, session), owned["level"]))
        heroes.set_hero(ctx, session, hero_id, fed)
        return [(OBJ_MESSAGE, struct.pack("<III", 6012, errors.OK, 1) + item_record(item_id, goods, left) +
                 struct.pack("<I", 1) + heroes.hero_record(ctx, session, hero_id, fed))]
    return no_answer(session, "goods operation", op)
