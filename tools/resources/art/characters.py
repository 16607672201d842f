"""Pictures of the sample characters: one sprite sheet image per armature export (a figure in one
colour per motion), the ground shadow and the VIP picture of the name labels. Their exports and
sheet lists are written by tools/resources/character_exports.py into resources/armature/."""

from PIL import Image, ImageDraw

PACKAGE = "armature.pkg"

# Full sample sets; the third view id has only a "wait" export.
FULL_VIEW_IDS = (100001, 100101)
WAIT_ONLY_VIEW_ID = 100201
MOTIONS = ("stand", "run", "hit", "attack0", "attack1", "relax1", "relax2")
# One-shot motions end with a completion; the others loop.
ONE_SHOT = ("hit", "attack0", "attack1", "relax1", "relax2", "attack", "dead")
COLOURS = {
    "stand": (70, 130, 220),
    "run": (60, 180, 90),
    "hit": (220, 60, 60),
    "attack0": (230, 150, 40),
    "attack1": (200, 90, 200),
    "relax1": (60, 190, 190),
    "relax2": (230, 210, 60),
    "wait": (150, 120, 90),
}
FIGURE_SIZE = (48, 96)
# Single running exports: the three-star sample hero's look on the role card (view id 1003) and
# the coin mini-game's runner, each in a colour of its own.
RUN_ONLY = {"1003_0_run": (210, 120, 60), "240037_0_run": (230, 70, 90)}
# The activity hub's showcase hero (view id 1004): the four motions it changes between.
SHOWCASE_VIEW_ID = 1004
SHOWCASE_MOTIONS = ("run", "wait", "attack0", "attack1")
# The map NPCs (npc.xml's view ids): one standing figure each, in its own robe colour.
# 2004 the arena keeper (crimson), 2005 the rune master (teal), 2006 the enchanter (gold).
NPC_STANDS = {2001: (150, 110, 60), 2002: (110, 70, 160), 2003: (90, 90, 100), 2004: (180, 40, 40),
              2005: (40, 150, 150), 2006: (210, 170, 40)}
# The mark that tells the two player looks apart in every motion: a hat and a belt of the view's colour.
VIEW_MARKS = {100001: (250, 240, 230), 100101: (40, 40, 50)}


# The battle looks (hero.xml view_id): the motions a fighter plays, by the names the battle asks for
# ("%d_0_%s" of the view id and the skill's start motion, run, wait, hit, dead). Names another
# export already ships keep that one.
BATTLE_VIEW_IDS = (1001, 1002, 1003, 1004, 2001)
BATTLE_MOTIONS = ("attack", "run", "wait", "hit", "dead")
BATTLE_SHIPPED = ("1001_0_run", "1003_0_run", "1004_0_run", "1004_0_wait")
BATTLE_COLOURS = {1001: (60, 110, 220), 1002: (200, 70, 160), 1003: (220, 130, 40), 1004: (120, 120, 130),
                  2001: (120, 90, 60)}
# The frame of an attack whose "fire" event launches the skill, of the movement's frames.
FIRE_FRAME, ATTACK_FRAMES = 8, 15


def battle_names():
    """(armature name, motion, view id) of the battle exports this module draws."""
    for view_id in BATTLE_VIEW_IDS:
        for motion in BATTLE_MOTIONS:
            name = "%u_0_%s" % (view_id, motion)
            if name not in BATTLE_SHIPPED:
                yield name, motion, view_id


def battle_figure(view_id, motion):
    """A fighter facing right (the side the battle mirrors): its look's colour, the motion told by
    the pose (arm out to strike, leaning to run, knocked back, lying dead)."""
    colour = BATTLE_COLOURS[view_id]
    w, h = FIGURE_SIZE
    image = Image.new("RGBA", FIGURE_SIZE, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    light = tuple(min(255, c + 60) for c in colour) + (255,)
    solid = colour + (255,)
    if motion == "dead":
        draw.rectangle((2, h - 22, w - 3, h - 6), fill=solid)
        draw.ellipse((w - 18, h - 26, w - 2, h - 10), fill=light)
        return image
    lean = {"run": 6, "hit": -6}.get(motion, 0)
    draw.ellipse((12 + lean, 4, 36 + lean, 28), fill=solid)
    draw.rectangle((10 + lean // 2, 30, 38 + lean // 2, 72), fill=solid)
    draw.rectangle((24 + lean // 2, 30, 38 + lean // 2, 72), fill=light)
    draw.rectangle((12, 72, 22, 94), fill=solid)
    draw.rectangle((26, 72, 36, 94), fill=light)
    if motion == "attack":
        draw.rectangle((36, 40, 47, 46), fill=(240, 240, 240, 255))
    return image


def armature_names():
    """(armature name, motion) of every export the samples ship."""
    for view_id in FULL_VIEW_IDS:
        for motion in MOTIONS:
            yield "%u_0_%s" % (view_id, motion), motion
    yield "%u_0_wait" % WAIT_ONLY_VIEW_ID, "wait"
    for name in RUN_ONLY:
        yield name, "run"
    for motion in SHOWCASE_MOTIONS:
        yield "%u_0_%s" % (SHOWCASE_VIEW_ID, motion), motion
    for name, motion, _view_id in battle_names():
        yield name, motion
    for view_id in NPC_STANDS:
        yield "%u_0_stand" % view_id, "stand"


def colour_of(name, motion):
    view_id = int(name.split("_", 1)[0])
    return NPC_STANDS.get(view_id) or RUN_ONLY.get(name) or COLOURS[motion]


def mark(image, colour):
    """A hat over the head and a belt at the waist."""
    draw = ImageDraw.Draw(image)
    draw.rectangle((10, 2, 38, 8), fill=colour + (255,))
    draw.rectangle((10, 50, 38, 54), fill=colour + (255,))
    return image


def figure(colour, shade):
    """A standing figure: head and body in the motion's colour, lighter on one side so mirroring
    shows."""
    w, h = FIGURE_SIZE
    image = Image.new("RGBA", FIGURE_SIZE, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    light = tuple(min(255, c + shade) for c in colour) + (255,)
    draw.ellipse((12, 4, 36, 28), fill=colour + (255,))
    draw.rectangle((10, 30, 38, 72), fill=colour + (255,))
    draw.rectangle((24, 30, 38, 72), fill=light)
    draw.rectangle((12, 72, 22, 94), fill=colour + (255,))
    draw.rectangle((26, 72, 36, 94), fill=light)
    return image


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
        picture = figure(colour_of(name, motion), 50)
        view_id = int(name.split("_", 1)[0])
        yield name + ".png", mark(picture, VIEW_MARKS[view_id]) if view_id in VIEW_MARKS else picture
    yield "shadow.png", shadow()
    yield "recharge_vip_3.png", vip_badge(3)
