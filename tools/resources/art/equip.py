"""The equipment and enchanting screens' pictures: the enchant materials, the enchant bar, the
enchanting NPC and its speech bubble (the drop nodes' pictures are the dungeon map's)."""
from . import _draw

# The enchant materials of the sample backpack: goods id, colour, letter.
_MATERIALS = ((4301, (120, 200, 220), "D"), (4302, (170, 110, 230), "C"))


def pictures():
    for goods, colour, letter in _MATERIALS:
        yield "icon_%d.png" % goods, _draw.icon(80, colour, letter)
    yield "enchant_bar.png", _draw.vertical_gradient((300, 22), (200, 150, 255), (110, 60, 200))
    yield "enchant_npc.png", _draw.icon(90, (140, 110, 180), "M")
    yield "enchant_bubble.png", _draw.panel((64, 40), (250, 240, 220, 235), (150, 120, 80, 255), radius=10, width=2)
