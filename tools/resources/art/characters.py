"""Pictures of the sample characters: one sprite sheet image per armature export (a figure in its
view's own colours and marks, the motion told by its pose), the ground shadow and the VIP picture
of the name labels. Their exports and sheet lists are written by tools/resources/character_exports.py
into resources/armature/."""

import math

from PIL import Image, ImageDraw

PACKAGE = "armature.pkg"

# Full sample sets; the third view id has only a "wait" export.
FULL_VIEW_IDS = (100001, 100101)
WAIT_ONLY_VIEW_ID = 100201
MOTIONS = ("stand", "run", "hit", "attack0", "attack1", "relax1", "relax2")
# One-shot motions end with a completion; the others loop.
ONE_SHOT = ("hit", "attack0", "attack1", "relax1", "relax2", "attack", "dead")
FIGURE_SIZE = (48, 96)
# The activity hub's showcase heroes (the Sage's view 1005, and 1004, which the Sage shared with the
# Iron Guard before it had a view of its own): the four motions it changes between.
SHOWCASE_VIEW_IDS = (1004, 1005)
SHOWCASE_MOTIONS = ("run", "wait", "attack0", "attack1")
# Single running exports: the archer's look on the role card (view id 1003) and the coin
# mini-game's runner.
RUN_ONLY = ("1003_0_run", "240037_0_run")
# The northern Wanderer's stand on the map, where the leading actor takes its look (view id 1001;
# the southern look stands in its wait).
LEADER_STAND = "1001_0_stand"
# The mark that tells the two player looks apart in every motion: a hat and a belt of this colour.
VIEW_MARKS = {100001: (250, 240, 230), 100101: (40, 40, 50)}

SKIN = (236, 196, 160)
STEEL = (205, 210, 220)
WOOD = (125, 85, 45)

# Each look as its portrait shows it (art/icons.py): the cloak or robe, hair, hood, beard, the
# hat and belt of the player looks and what the hands carry. The town's player looks are the two
# Wanderers of the battle (1002 the southern, 1001 the northern one).
_WANDERER_SOUTH = dict(cloak=(170, 90, 140), hair=(200, 170, 90), mark=VIEW_MARKS[100001], weapon="sword")
_WANDERER_NORTH = dict(cloak=(80, 110, 180), hair=(60, 40, 30), beard=(60, 40, 30), mark=VIEW_MARKS[100101],
                       weapon="sword")
_ARCHER = dict(cloak=(90, 150, 80), hood=(60, 110, 60), weapon="bow")
_GUARD = dict(cloak=(140, 140, 150), armour=True, hair=(120, 120, 130), beard=(120, 120, 130),
              weapon="sword", shield=(110, 130, 190))
# The Sage: the lavender robe of the avatar and its violet hood, a staff in the front hand and a
# book under the other arm.
SAGE_VIEW_ID = 1005
_SAGE = dict(cloak=(150, 110, 200), hood=(110, 70, 160), robe=True, weapon="staff", staff=(24, 52),
             book=(140, 40, 50))
LOOKS = {100001: _WANDERER_SOUTH, 100101: _WANDERER_NORTH, 100201: _ARCHER,
         1001: _WANDERER_NORTH, 1002: _WANDERER_SOUTH, 1003: _ARCHER, 1004: _GUARD, SAGE_VIEW_ID: _SAGE,
         240037: dict(cloak=(230, 70, 90), hair=(90, 60, 40))}
# The map NPCs (npc.xml's view ids): one standing figure each in its own robe colour, with the
# head of its bust: 2001 the white-bearded elder, 2002 the long-haired guide, 2003 the black-bearded
# smith, 2004 the arena keeper in his helmet (crimson), 2005 the rune master's violet hood (teal
# robe), 2006 the enchanter's cap (gold).
NPC_STANDS = {2001: (150, 110, 60), 2002: (110, 70, 160), 2003: (90, 90, 100), 2004: (180, 40, 40),
              2005: (40, 150, 150), 2006: (210, 170, 40)}
_NPC_HEADS = {2001: dict(hair=(220, 220, 225), beard=(220, 220, 225), weapon="staff"),
              2002: dict(hair=(170, 90, 50), long_hair=True),
              2003: dict(hair=(40, 30, 30), beard=(40, 30, 30)),
              2004: dict(hair=(90, 60, 40), helmet=(150, 150, 160)),
              2005: dict(hood=(120, 70, 170)),
              2006: dict(hair=(200, 170, 90), long_hair=True, helmet=(120, 80, 50))}
for _view_id, _robe in NPC_STANDS.items():
    LOOKS[_view_id] = dict(_NPC_HEADS[_view_id], cloak=_robe, robe=True, front=True)


# The battle looks (hero.xml view_id): the motions a fighter plays, by the names the battle asks for
# ("%d_0_%s" of the view id and the skill's start motion, run, wait, hit, dead). Names another
# export already ships keep that one.
BATTLE_VIEW_IDS = (1001, 1002, 1003, 1004, SAGE_VIEW_ID, 2001, 2101)
BATTLE_MOTIONS = ("attack", "run", "wait", "hit", "dead")
BATTLE_SHIPPED = ("1003_0_run", "1004_0_run", "1004_0_wait", "1005_0_run", "1005_0_wait")
# The den's wolves by view id, each in its coat (back, flank, belly): the Bramble Wolf's grey-brown
# and the Den Howler's dark slate with a pale belly.
WOLF_FURS = {2001: ((85, 72, 60), (128, 112, 96), (185, 170, 150)),
             2101: ((45, 52, 64), (80, 92, 110), (200, 205, 215))}
# The frame of an attack whose "fire" event launches the skill, of the movement's frames.
FIRE_FRAME, ATTACK_FRAMES = 8, 15


def battle_names():
    """(armature name, motion, view id) of the battle exports this module draws."""
    for view_id in BATTLE_VIEW_IDS:
        for motion in BATTLE_MOTIONS:
            name = "%u_0_%s" % (view_id, motion)
            if name not in BATTLE_SHIPPED:
                yield name, motion, view_id


def armature_names():
    """(armature name, motion) of every export the samples ship."""
    for view_id in FULL_VIEW_IDS:
        for motion in MOTIONS:
            yield "%u_0_%s" % (view_id, motion), motion
    yield "%u_0_wait" % WAIT_ONLY_VIEW_ID, "wait"
    for name in RUN_ONLY:
        yield name, "run"
    yield LEADER_STAND, "stand"
    for view_id in SHOWCASE_VIEW_IDS:
        for motion in SHOWCASE_MOTIONS:
            yield "%u_0_%s" % (view_id, motion), motion
    for name, motion, _view_id in battle_names():
        yield name, motion
    for view_id in NPC_STANDS:
        yield "%u_0_stand" % view_id, "stand"


def _rgba(colour, shade=0):
    return tuple(max(0, min(255, c + shade)) for c in colour) + (255,)


# Poses of a figure facing right, the boots on the picture's bottom row (y 94): the joints' places.
# head, neck, hip, front knee/foot, back knee/foot, front elbow/hand, back elbow/hand, weapon angle
# (degrees, 0 points right, -90 up).
_STAND = dict(head=(25, 15), neck=(24, 27), hip=(24, 58), fknee=(27, 76), ffoot=(28, 91), bknee=(21, 76),
              bfoot=(19, 91), felbow=(29, 44), fhand=(31, 58), belbow=(19, 44), bhand=(18, 58), angle=-70)
_POSES = {
    "stand": _STAND,
    "wait": dict(_STAND, felbow=(30, 43), fhand=(34, 55), angle=-100),
    "run": dict(head=(31, 17), neck=(28, 29), hip=(22, 58), fknee=(33, 72), ffoot=(41, 91), bknee=(15, 76),
                bfoot=(5, 86), felbow=(35, 42), fhand=(41, 48), belbow=(16, 42), bhand=(10, 50), angle=-30),
    "hit": dict(head=(14, 20), neck=(17, 31), hip=(24, 60), fknee=(32, 75), ffoot=(38, 91), bknee=(20, 77),
                bfoot=(16, 91), felbow=(8, 34), fhand=(4, 26), belbow=(28, 40), bhand=(36, 34), angle=-140),
    "attack": dict(head=(28, 16), neck=(26, 28), hip=(22, 58), fknee=(32, 75), ffoot=(38, 91), bknee=(16, 76),
                   bfoot=(8, 91), felbow=(35, 36), fhand=(42, 36), belbow=(17, 42), bhand=(12, 54), angle=-10),
    "attack0": None,
    "attack1": dict(head=(26, 16), neck=(25, 28), hip=(23, 58), fknee=(31, 76), ffoot=(35, 91), bknee=(18, 76),
                    bfoot=(12, 91), felbow=(30, 20), fhand=(33, 8), belbow=(19, 40), bhand=(16, 52), angle=-60),
    "relax1": dict(_STAND, felbow=(31, 22), fhand=(32, 8), belbow=(17, 22), bhand=(16, 8), angle=-90),
    "relax2": dict(_STAND, head=(23, 17), neck=(23, 29), hip=(25, 60), felbow=(34, 52), fhand=(29, 58),
                   belbow=(16, 46), bhand=(22, 58), angle=-120),
    # Lying on the ground, head to the left, face to the sky.
    "dead": dict(head=(7, 82), neck=(14, 84), hip=(32, 85), fknee=(39, 82), ffoot=(45, 86), bknee=(38, 88),
                 bfoot=(45, 89), felbow=(20, 78), fhand=(27, 76), belbow=(20, 87), bhand=(27, 89), angle=10),
}
_POSES["attack0"] = _POSES["attack"]


def _line(draw, a, b, colour, width):
    draw.line((a, b), fill=colour, width=width)
    r = width / 2 - 0.5
    for x, y in (a, b):
        draw.ellipse((x - r, y - r, x + r, y + r), fill=colour)


def _disc(draw, at, r, colour):
    draw.ellipse((at[0] - r, at[1] - r, at[0] + r, at[1] + r), fill=colour)


def _weapon(draw, look, pose, hand, casting=False):
    kind = look.get("weapon")
    a = math.radians(pose["angle"])
    dx, dy = math.cos(a), math.sin(a)
    if kind == "sword":
        tip = (hand[0] + dx * 20, hand[1] + dy * 20)
        _line(draw, hand, tip, _rgba(STEEL), 3)
        guard = (-dy * 4, dx * 4)
        _line(draw, (hand[0] + dx * 3 - guard[0], hand[1] + dy * 3 - guard[1]),
              (hand[0] + dx * 3 + guard[0], hand[1] + dy * 3 + guard[1]), _rgba((200, 160, 60)), 2)
    elif kind == "staff":
        # The stone at the top stays inside the picture: a staff swung to the edge is held lower.
        reach, length = look.get("staff", (14, 40))
        w, h = FIGURE_SIZE
        for extent, at, d in ((w - 5 - hand[0], hand[0] - 4, dx), (h - 5 - hand[1], hand[1] - 4, dy)):
            if d > 0:
                reach = min(reach, extent / d)
            elif d < 0:
                reach = min(reach, at / -d)
        top = (hand[0] + dx * reach, hand[1] + dy * reach)
        _line(draw, (hand[0] - dx * (length - reach), hand[1] - dy * (length - reach)), top, _rgba(WOOD), 3)
        if casting:
            # The stone at the top flares as the blow goes out.
            _disc(draw, top, 5, (235, 215, 255, 255))
        _disc(draw, top, 3, _rgba((170, 120, 230)))


def _bow(draw, pose, drawn):
    """The bow held out in the front hand, its string pulled back to the other hand when drawn."""
    hx, hy = pose["fhand"]
    bow = _rgba(WOOD)
    draw.arc((hx - 8, hy - 16, hx + 4, hy + 16), -80, 80, fill=bow, width=3)
    ends = ((hx - 2, hy - 15), (hx - 2, hy + 15))
    nock = pose["bhand"] if drawn else (hx - 2, hy)
    string = (235, 230, 210, 255)
    draw.line((ends[0], nock, ends[1]), fill=string, width=1)
    if drawn:
        draw.line((nock, (hx + 8, hy)), fill=_rgba((90, 70, 50)), width=1)
        draw.polygon([(hx + 8, hy - 2), (hx + 11, hy), (hx + 8, hy + 2)], fill=_rgba(STEEL))


def _head(draw, look, head, up, front):
    """A head facing along the body's right (to the sky when lying): hair or hood, the face, one eye
    on the side it looks to (two when it faces the viewer), beard, hat."""
    ux, uy = up
    fx, fy = -uy, ux

    def at(u, f):
        return (head[0] + ux * u + fx * f, head[1] + uy * u + fy * f)

    if look.get("long_hair"):
        draw.polygon([at(6, -7), at(-9, -8), at(-9, 7), at(6, 7)], fill=_rgba(look["hair"]))
    if look.get("hood"):
        hood = _rgba(look["hood"])
        _disc(draw, at(0, -1), 9, hood)
        if not front:
            draw.polygon([at(6, -7), at(12, -11), at(4, 2)], fill=hood)
        _disc(draw, at(-1, 0 if front else 3), 5.5, _rgba(look.get("skin", SKIN)))
    else:
        _disc(draw, at(0, 0), 8, _rgba(look.get("hair", (90, 60, 40))))
        _disc(draw, at(-1, 0 if front else 1.5), 7, _rgba(look.get("skin", SKIN)))
        hair = _rgba(look.get("hair", (90, 60, 40)))
        if front:
            draw.polygon([at(8, -7), at(8, 7), at(3, 7), at(4, 0), at(3, -7)], fill=hair)
        else:
            draw.polygon([at(8, -8), at(8, 8), at(3, 8), at(4, -8)], fill=hair)
    dark = (40, 30, 30, 255)
    eyes = () if look.get("faceless") else (at(0, -3), at(0, 3)) if front else (at(0, 4),)
    for x, y in eyes:
        draw.rectangle((round(x) - 1, round(y) - 1, round(x), round(y)), fill=dark)
    if look.get("beard"):
        beard = _rgba(look["beard"])
        if front:
            draw.polygon([at(-3, -6), at(-3, 6), at(-12, 0)], fill=beard)
        else:
            draw.polygon([at(-3, 0), at(-3, 7), at(-11, 4)], fill=beard)
    if look.get("helmet"):
        helmet = _rgba(look["helmet"])
        draw.polygon([at(3, -9), at(10, -6), at(11, 0), at(10, 6), at(3, 9)], fill=helmet)
    if look.get("mark"):
        mark = _rgba(look["mark"])
        draw.polygon([at(6, -10), at(6, 11), at(9, 11), at(9, -10)], fill=mark)
        draw.polygon([at(9, -6), at(9, 6), at(15, 5), at(15, -5)], fill=mark)


def person(look, motion):
    """A person in its look's colours, facing right (or the viewer: the map's NPCs)."""
    pose = _POSES[motion]
    image = Image.new("RGBA", FIGURE_SIZE, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    cloak = look["cloak"]
    main, dark, light = _rgba(cloak), _rgba(cloak, -50), _rgba(cloak, 45)
    legs = look.get("legs", (70, 60, 55))
    trousers = _rgba(legs) if not look.get("armour") else _rgba(STEEL, -60)
    boots = _rgba(look.get("boots", (50, 35, 25)))
    neck, hip = pose["neck"], pose["hip"]
    length = math.hypot(neck[0] - hip[0], neck[1] - hip[1])
    up = ((neck[0] - hip[0]) / length, (neck[1] - hip[1]) / length)
    side = (-up[1], up[0])
    skin = _rgba(look.get("skin", SKIN))
    # The back arm and leg, darker: behind the body.
    _line(draw, neck, pose["belbow"], dark, 5)
    _line(draw, pose["belbow"], pose["bhand"], dark, 5)
    _disc(draw, pose["bhand"], 2.5, skin)
    _line(draw, hip, pose["bknee"], _rgba(legs, -20), 6)
    _line(draw, pose["bknee"], pose["bfoot"], _rgba(legs, -20), 6)
    _disc(draw, pose["bfoot"], 3, boots)
    if not look.get("robe") or not look.get("front"):
        # A robe seen from the side shows the front leg's lower half below its hem.
        _line(draw, hip, pose["fknee"], trousers, 6)
        _line(draw, pose["fknee"], pose["ffoot"], trousers, 6)
        _disc(draw, pose["ffoot"], 3, boots)
    # The body: a cloak or robe widening from the shoulders down past the hips (a fallen robe lies
    # short of the picture's edge and bottom row).
    hem = 22 if look.get("robe") else 12
    half_top, half_bottom = 7, 11 if look.get("robe") else 9
    if motion == "dead" and look.get("robe"):
        hem, half_bottom = 12, 9

    def off(p, u, s):
        return (p[0] + up[0] * u + side[0] * s, p[1] + up[1] * u + side[1] * s)

    draw.polygon([off(neck, 1, -half_top), off(neck, 1, half_top), off(hip, -hem, half_bottom),
                  off(hip, -hem, -half_bottom)], fill=main)
    draw.polygon([off(neck, 1, 2), off(neck, 1, half_top), off(hip, -hem, half_bottom), off(hip, -hem, 3)],
                 fill=light)
    if look.get("robe") and look.get("front"):
        _disc(draw, pose["ffoot"], 3, boots)
    if look.get("armour"):
        steel = _rgba(STEEL)
        draw.polygon([off(neck, -2, -6), off(neck, -2, 6), off(hip, 2, 7), off(hip, 2, -7)], fill=steel)
        draw.line((off(neck, -12, -6), off(neck, -12, 6)), fill=_rgba(STEEL, -70), width=1)
        _disc(draw, off(neck, 0, 6), 4, steel)
    belt = look.get("mark", look.get("belt", (90, 60, 35)))
    draw.line((off(hip, 3, -9), off(hip, 3, 9)), fill=_rgba(belt), width=3)
    if look.get("book"):
        # A book hung at the belt: its cover and the pages' edge.
        cover = _rgba(look["book"])
        draw.polygon([off(hip, 3, 1), off(hip, 3, 8), off(hip, -7, 8), off(hip, -7, 1)], fill=cover)
        draw.line((off(hip, 2, 7), off(hip, -6, 7)), fill=(240, 230, 200, 255), width=1)
        _disc(draw, off(hip, -2, 4.5), 1, (220, 180, 70, 255))
    _head(draw, look, pose["head"], up, look.get("front"))
    # The front arm over the body, then what it holds.
    if look.get("shield"):
        sx, sy = pose["fhand"] if motion in ("attack", "attack0") else pose["bhand"]
        sx += 2
        # Upright on the arm; flat on the ground beside the fallen.
        rx, ry = (11, 5) if motion == "dead" else (6, 11)
        draw.rounded_rectangle((sx - rx, sy - ry, sx + rx, sy + ry), radius=5, fill=_rgba(look["shield"]),
                               outline=_rgba(STEEL), width=2)
        _disc(draw, (sx, sy), 2, _rgba(STEEL))
        if motion in ("attack", "attack0"):
            # The shield pushed forward, the sword kept back behind it.
            _weapon(draw, look, dict(pose, angle=-80), pose["bhand"])
            return image
    _line(draw, neck, pose["felbow"], main, 5)
    _line(draw, pose["felbow"], pose["fhand"], main, 5)
    _disc(draw, pose["fhand"], 2.5, skin)
    if look.get("weapon") == "bow":
        if motion != "dead":
            _bow(draw, pose, motion in ("attack", "attack0", "attack1"))
    else:
        _weapon(draw, look, pose, pose["fhand"], motion in ("attack", "attack0", "attack1"))
    return image


# The wolf's poses facing right: body centre and tilt (degrees, head up is negative), the paws'
# places (near fore, far fore, near hind, far hind), the head's centre and the tail's direction from
# its root (degrees, 90 hangs down, 180 streams back). The wolf fills the picture's width and stands
# almost as tall, its ears just under the width so that it stays wider than tall.
_WOLF_POSES = {
    "wait": dict(body=(24, 70), tilt=0, paws=((37, 93), (30, 93), (16, 93), (9, 93)), head=(39, 58), tail=125,
                 jaw=False),
    "run": dict(body=(23, 72), tilt=0, paws=((45, 86), (38, 93), (10, 93), (3, 86)), head=(40, 63), tail=165,
                jaw=False),
    "attack": dict(body=(23, 74), tilt=8, paws=((45, 93), (39, 93), (13, 93), (6, 93)), head=(39, 72), tail=205,
                   jaw=True),
    "hit": dict(body=(21, 69), tilt=-22, paws=((33, 88), (27, 93), (14, 93), (8, 93)), head=(32, 50), tail=145,
                jaw=True),
}


def _paw(draw, at, colour):
    x, y = at
    draw.ellipse((x - 2.5, y - 2, x + 2.5, y + 1), fill=colour)


def wolf(motion, fur=WOLF_FURS[2001]):
    """A den wolf on four legs, snout, ears and tail, facing right (the battle mirrors its side)."""
    back, flank, belly = (_rgba(c) for c in fur)
    image = Image.new("RGBA", FIGURE_SIZE, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    if motion == "dead":
        # On its side: the body flat on the ground, legs stretched out, eye shut.
        draw.polygon([(3, 87), (-1, 79), (2, 78), (8, 84)], fill=back)
        draw.ellipse((4, 74, 38, 93), fill=flank)
        draw.ellipse((9, 83, 34, 93), fill=belly)
        draw.polygon([(6, 75), (34, 74), (30, 79), (8, 79)], fill=back)
        for x, colour in ((12, back), (19, flank), (27, back), (33, flank)):
            _line(draw, (x, 89), (x + 8, 92), colour, 4)
        draw.ellipse((31, 74, 46, 89), fill=flank)
        draw.polygon([(44, 79), (48, 84), (44, 89)], fill=flank)
        _disc(draw, (47, 84), 1.5, (30, 25, 20, 255))
        draw.polygon([(33, 76), (35, 69), (40, 76)], fill=back)
        draw.line(((38, 81), (42, 81)), fill=(30, 25, 20, 255), width=1)
        return image
    pose = _WOLF_POSES[motion]
    cx, cy = pose["body"]
    t = math.radians(pose["tilt"])

    def body(dx, dy):
        return (cx + dx * math.cos(t) - dy * math.sin(t), cy + dx * math.sin(t) + dy * math.cos(t))

    def hind(haunch, paw, colour):
        # The hock bends back behind the paw.
        hock = (paw[0] - 3, paw[1] - 8)
        _line(draw, haunch, hock, colour, 6)
        _line(draw, hock, (paw[0], paw[1] - 2), colour, 4)
        _paw(draw, paw, colour)

    def fore(shoulder, paw, colour):
        _line(draw, shoulder, (paw[0], paw[1] - 2), colour, 5)
        _paw(draw, paw, colour)

    shoulder, haunch = body(11, 3), body(-11, 3)
    paws = pose["paws"]
    # Far legs first, darker.
    fore(shoulder, paws[1], back)
    hind(haunch, paws[3], back)
    draw.polygon([body(-15, -10), body(14, -11), body(15, 10), body(-14, 9)], fill=flank)
    _disc(draw, body(-11, 0), 10, flank)
    _disc(draw, body(11, -1), 11, flank)
    draw.polygon([body(-14, -10), body(14, -12), body(10, -6), body(-12, -6)], fill=back)
    # The bushy tail over the rump, its tip pale.
    a = math.radians(pose["tail"])
    root = body(-15, -7)
    tip = (root[0] + math.cos(a) * 13, root[1] + math.sin(a) * 13)
    _line(draw, root, tip, back, 6)
    _disc(draw, tip, 3, belly)
    draw.polygon([body(-8, 7), body(12, 7), body(10, 11), body(-6, 10)], fill=belly)
    fore(shoulder, paws[0], flank)
    hind(haunch, paws[2], flank)
    hx, hy = pose["head"]
    _line(draw, body(12, -5), (hx, hy), flank, 12)
    draw.ellipse((hx - 7, hy - 7, hx + 7, hy + 7), fill=flank)
    # Ears up, snout to the right, the ruff under the jaw.
    draw.polygon([(hx - 6, hy - 3), (hx - 5, hy - 10), (hx - 1, hy - 6)], fill=back)
    draw.polygon([(hx - 1, hy - 5), (hx + 2, hy - 10), (hx + 5, hy - 4)], fill=back)
    draw.polygon([(hx - 5, hy + 4), (hx + 2, hy + 6), (hx - 2, hy + 9)], fill=belly)
    snout = [(hx + 3, hy - 4), (hx + 9, hy - 1), (hx + 9, hy + 2), (hx + 3, hy + 4)]
    draw.polygon(snout, fill=flank)
    _disc(draw, (hx + 9, hy), 1.5, (30, 25, 20, 255))
    if pose["jaw"]:
        draw.polygon([(hx + 3, hy + 2), (hx + 9, hy + 3), (hx + 7, hy + 8), (hx + 2, hy + 6)], fill=belly)
        draw.polygon([(hx + 4, hy + 2), (hx + 9, hy + 2), (hx + 4, hy + 5)], fill=(150, 40, 40, 255))
        draw.point([(hx + 5, hy + 3), (hx + 8, hy + 3)], fill=(250, 250, 245, 255))
    draw.rectangle((hx + 1, hy - 3, hx + 2, hy - 2), fill=(230, 190, 60, 255))
    return image


def battle_figure(view_id, motion):
    """A fighter facing right (the side the battle mirrors): its look's colours, the motion told by
    the pose (weapon swung or bow drawn to strike, leaning to run, knocked back, lying dead)."""
    return wolf(motion, WOLF_FURS[view_id]) if view_id in WOLF_FURS else person(LOOKS[view_id], motion)


# The placeholder shown while a look's export loads: any figure may stand in its place, so it is a
# person of no look, hooded and faceless, facing the viewer, in greys only.
PLACEHOLDER_LOOK = dict(cloak=(150, 150, 150), hood=(118, 118, 118), skin=(188, 188, 188), legs=(104, 104, 104),
                        boots=(82, 82, 82), belt=(128, 128, 128), faceless=True, front=True)


def placeholder():
    """The loading placeholder's figure, standing, the size of the figures it stands in for."""
    return person(PLACEHOLDER_LOOK, "stand")


def shadow():
    image = Image.new("RGBA", (56, 20), (0, 0, 0, 0))
    ImageDraw.Draw(image).ellipse((0, 0, 55, 19), fill=(0, 0, 0, 110))
    return image


def vip_badge(level):
    image = Image.new("RGBA", (40, 24), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, 39, 23), radius=6, fill=(200, 40, 40, 255), outline=(255, 220, 80, 255))
    # A bar per level: readable without a font.
    for i in range(level):
        draw.rectangle((6 + i * 6, 6, 9 + i * 6, 17), fill=(255, 220, 80, 255))
    return image


def pictures():
    battle = {name: (motion, view_id) for name, motion, view_id in battle_names()}
    for name, motion in armature_names():
        if name in battle:
            yield name + ".png", battle_figure(battle[name][1], motion)
            continue
        yield name + ".png", person(LOOKS[int(name.split("_", 1)[0])], motion)
    yield "shadow.png", shadow()
    yield "recharge_vip_3.png", vip_badge(3)
