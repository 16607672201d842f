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
ONE_SHOT = ("hit", "attack0", "attack1", "relax1", "relax2")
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
NPC_STANDS = {2001: (150, 110, 60), 2002: (110, 70, 160), 2003: (90, 90, 100)}
# The mark that tells the two player looks apart in every motion: a hat and a belt of the view's colour.
VIEW_MARKS = {100001: (250, 240, 230), 100101: (40, 40, 50)}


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
    for name, motion in armature_names():
        picture = figure(colour_of(name, motion), 50)
        view_id = int(name.split("_", 1)[0])
        yield name + ".png", mark(picture, VIEW_MARKS[view_id]) if view_id in VIEW_MARKS else picture
    yield "shadow.png", shadow()
    yield "recharge_vip_3.png", vip_badge(3)
