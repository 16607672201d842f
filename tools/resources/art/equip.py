"""The equipment and enchanting screens' pictures: the enchant materials, the enchant bar, the
enchanting NPC and its speech bubble (the drop nodes' pictures are the dungeon map's)."""
from . import _draw, _pictogram

# The enchant materials of the sample backpack: goods id, colour, picture.
_MATERIALS = ((4301, (90, 70, 120), "dust"), (4302, (60, 90, 140), "crystal"))


def pictures():
    for goods, colour, name in _MATERIALS:
        yield "icon_%d.png" % goods, _pictogram.icon(80, colour, name)
    yield "enchant_bar.png", _draw.vertical_gradient((300, 22), (200, 150, 255), (110, 60, 200))
    yield "enchant_npc.png", _pictogram.icon(90, (140, 110, 180), "smith", inset=0.06)
    yield "enchant_bubble.png", _draw.panel((64, 40), (250, 240, 220, 235), (150, 120, 80, 255), radius=10, width=2)
