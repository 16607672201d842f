"""The world map: its background, the marker over the current region, the region pictures (rounded
tiles, their corners see-through for the layer's hit test), the lock over a region out of reach and
the name pictures."""
from PIL import Image, ImageDraw

from . import _draw, _pictogram

PACKAGE = "map.pkg"


def region(size, colour, scene):
    """A region's tile: a picture of its land (the pictogram `scene`) on its colour."""
    return _pictogram.icon(size, colour, scene, inset=0.08)


def _name(text):
    return _draw.centred_text(_draw.panel((160, 40), (50, 40, 30, 220), (200, 160, 90, 255)), text, 20)


def pictures():
    yield "wm_bkg.jpg", _draw.vertical_gradient((1136, 640), (90, 140, 190), (70, 110, 70)).convert("RGB")
    marker = Image.new("RGBA", (48, 64), (0, 0, 0, 0))
    ImageDraw.Draw(marker).polygon([(0, 0), (48, 0), (24, 64)], fill=(255, 210, 60, 255), outline=(120, 80, 20, 255))
    yield "copy_fightLight.png", marker
    yield "world_2.png", region(180, (170, 150, 90), "redrock")
    yield "world_3.png", region(160, (120, 120, 150), "pass")
    yield "world_4.png", region(140, (110, 110, 110), "keep")
    yield "wm_lock.png", _pictogram.icon(56, (70, 70, 80), "lock", inset=0.12)
    yield "world_name_2.png", _name("Redrock")
    yield "world_name_3.png", _name("High Pass")
    yield "world_name_4.png", _name("Sunken Keep")
