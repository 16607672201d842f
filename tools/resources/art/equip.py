"""The equipment and enchanting screens' pictures: the enchant materials, the enchant bar, the
enchanting NPC and its speech bubble (the drop nodes' pictures are the dungeon map's)."""
from . import _draw, _pictogram

# The enchant materials of the sample backpack: goods id, colour, picture.
_MATERIALS = ((4301, (90, 70, 120), "dust"), (4302, (60, 90, 140), "crystal"))


def pictures():
    for goods, colour, name in _MATERIALS:
        yield "icon_%d.png" % goods, _pictogram.icon(80, colour, name)
    yield "enchant_bar.png", _draw.vertical_gradient((300, 22), (200, 150, 255), (110, 60, 200))
    # The enchanter's button is 90 x 66: her face on a tile of that shape, never stretched.
    tile = _draw.panel((90, 66), (140, 110, 180, 255), (40, 30, 20, 255), radius=11, width=3)
    tile.alpha_composite(_pictogram.symbol("enchanter", 60), (15, 3))
    yield "enchant_npc.png", tile
    yield "enchant_bubble.png", _draw.panel((64, 40), (250, 240, 220, 235), (150, 120, 80, 255), radius=10, width=2)
