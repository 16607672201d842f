"""The sheets of the armature exports in resources/armature: the body and head of the placeholder
shown while an export loads and the portals' rings, placed where the sheets' frame lists say."""
from PIL import Image, ImageDraw

PACKAGE = "armature.pkg"


def _actor():
    img = Image.new("RGBA", (128, 128), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    # "default_motion_body.png" at (0, 0) 64 x 96, "default_motion_head.png" at (64, 0) 48 x 48.
    draw.rounded_rectangle([8, 4, 55, 95], radius=12, fill=(70, 100, 170, 255), outline=(30, 40, 80, 255), width=3)
    draw.rectangle([14, 60, 49, 70], fill=(150, 110, 60, 255))
    draw.ellipse([66, 2, 109, 45], fill=(240, 200, 160, 255), outline=(120, 80, 50, 255), width=3)
    draw.ellipse([78, 16, 84, 22], fill=(30, 30, 30, 255))
    draw.ellipse([92, 16, 98, 22], fill=(30, 30, 30, 255))
    return img


# The portals' armatures (written by tools/resources/character_exports.py) and their ring colours: the
# arena's gate, the dungeon, the world map, the market and the market's way out.
PORTALS = {
    "portal_gate": ((120, 200, 255), (160, 220, 255)),
    "portal_copy": ((230, 90, 60), (250, 160, 120)),
    "portal_world": ((90, 200, 110), (170, 240, 170)),
    "portal_market": ((240, 200, 60), (255, 235, 150)),
    "portal_leave": ((200, 120, 230), (230, 190, 250)),
}
PORTAL_RING = (96, 128)


def ring_frame(name):
    """The ring picture of a portal's sheet; the first portal keeps its older frame name."""
    return "portal_ring.png" if name == "portal_gate" else name + "_ring.png"


def _portal(ring, inside):
    img = Image.new("RGBA", (128, 128), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    # The ring at (0, 0), 96 x 128.
    draw.ellipse([4, 4, 91, 123], outline=ring + (255,), width=8)
    draw.ellipse([18, 18, 77, 109], fill=inside + (140,))
    return img


def pictures():
    # The placeholder shown while an export loads has a sheet of its own: a character's sheet goes
    # when its armature is unloaded, and the placeholder must still show after that.
    yield "default_motion0.png", _actor()
    for name, (ring, inside) in PORTALS.items():
        yield name + "0.png", _portal(ring, inside)
