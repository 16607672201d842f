"""The sheets of the armature exports in resources/armature: the figure of the placeholder shown
while an export loads and the portals' rings, placed where the sheets' frame lists say."""
from PIL import Image, ImageDraw

from art import _draw
from art.characters import placeholder

PACKAGE = "armature.pkg"


# The portals' armatures (written by tools/resources/character_exports.py) and their ring colours: the
# arena's gate, the dungeon, the world map, the market and the market's way out.
PORTALS = {
    "portal_gate": ((120, 200, 255), (160, 220, 255), "Arena"),
    "portal_copy": ((230, 90, 60), (250, 160, 120), "Dungeon"),
    "portal_world": ((90, 200, 110), (170, 240, 170), "World"),
    "portal_market": ((240, 200, 60), (255, 235, 150), "Market"),
    "portal_leave": ((200, 120, 230), (230, 190, 250), "Exit"),
}
PORTAL_RING = (96, 128)


def ring_frame(name):
    """The ring picture of a portal's sheet; the first portal keeps its older frame name."""
    return "portal_ring.png" if name == "portal_gate" else name + "_ring.png"


def _portal(ring, inside, word):
    img = Image.new("RGBA", (128, 128), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    # The ring at (0, 0), 96 x 128, with the word of where it leads across its middle on a dark band.
    draw.ellipse([4, 4, 91, 123], outline=ring + (255,), width=8)
    draw.ellipse([18, 18, 77, 109], fill=inside + (140,))
    band = _draw.panel((88, 26), (30, 24, 18, 220), ring + (255,), radius=8, width=2)
    img.alpha_composite(_draw.centred_text(band, word, 15, shadow=None), (4, 51))
    return img


def pictures():
    # The placeholder shown while an export loads has a sheet of its own: a character's sheet goes
    # when its armature is unloaded, and the placeholder must still show after that.
    yield "default_motion0.png", placeholder()
    for name, (ring, inside, word) in PORTALS.items():
        yield name + "0.png", _portal(ring, inside, word)
