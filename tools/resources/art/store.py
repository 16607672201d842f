"""The store and the backpack: the price icons by currency (silver, gold, dragon coins), the
shopkeeper and the speech bubble, the price digits from '/' on (the '/' a times sign, the count's
mark), the bought mark, the backpack's
cell backgrounds (normal and chosen)."""
from PIL import Image, ImageDraw

from . import _draw, _pictogram


def _coin(colour, letter):
    img = Image.new("RGBA", (40, 40), (0, 0, 0, 0))
    ImageDraw.Draw(img).ellipse([2, 2, 37, 37], fill=colour + (255,), outline=_draw.mix(colour, (0, 0, 0), 0.5) + (255,),
                                width=3)
    return _draw.centred_text(img, letter, 20)


def _digits(size, colour):
    """The characters '/' and '0' to '9' side by side, each size wide, for an atlas label from '/'; the
    '/' is drawn as a times sign, so a count "/5" reads as five of the goods."""
    w, h = size
    chars = "\u00d70123456789"
    img = Image.new("RGBA", (w * len(chars), h), (0, 0, 0, 0))
    for i, c in enumerate(chars):
        cell = _draw.centred_text(Image.new("RGBA", size, (0, 0, 0, 0)), c, h - 4, colour=colour)
        img.paste(cell, (i * w, 0), cell)
    return img


def _bubble():
    img = _draw.panel((180, 130), (250, 245, 225, 240), (120, 90, 60, 255), radius=20, width=3)
    return img


def pictures():
    # The store's price marks: silver (price type 100) and gold (101).
    yield "comm_big_gold.png", _pictogram.symbol("silver", 40)
    yield "comm_small_gold.png", _pictogram.symbol("gold", 40)
    yield "comm_dragon.png", _coin((80, 160, 230), "D")
    # The shopkeeper: a bearded trader in a cap.
    yield "store_avatar.png", _pictogram.hero_face(180, (150, 110, 80), dict(hair=(110, 70, 40, 255), beard=True))
    yield "store_bubble.png", _bubble()
    yield "store_digits.png", _digits((14, 22), (255, 235, 150, 255))
    sold = _draw.panel((120, 48), (160, 40, 30, 230), (255, 220, 160, 255), radius=10, width=3)
    yield "store_sold_out.png", _draw.centred_text(sold, "Sold", 24)
    yield "bpn_obj_cell_bg.png", _draw.panel((106, 106), (60, 48, 38, 255), (100, 80, 60, 255), radius=10)
    yield "bpn_obj_cell_sel_bg.png", _draw.panel((106, 106), (120, 90, 40, 255), (255, 210, 80, 255), radius=10, width=5)
