"""The task screens: the tabs and their captions, the row frames (normal and finished), the icon and
reward frames, the count bar, go and close buttons, the finished stamp, the award popup's frames, the
growth task icon and the coin pictures the rewards show."""
from PIL import Image, ImageDraw

from . import _draw, _pictogram


def _word(size, text, colour, fill=(0, 0, 0, 0)):
    img = Image.new("RGBA", size, fill)
    return _draw.centred_text(img, text, max(12, size[1] - 8), colour=colour)


def _diamond(size):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    c = size / 2
    ImageDraw.Draw(img).polygon([(c, 1), (size - 2, c), (c, size - 2), (1, c)], fill=(90, 200, 250, 255),
                                outline=(20, 70, 120, 255))
    return img


def pictures():
    yield "TK_Tab_0.png", _draw.panel((150, 46), (70, 55, 40, 255), (120, 95, 60, 255), radius=10)
    yield "TK_Tab_1.png", _draw.panel((150, 46), (190, 140, 60, 255), (250, 220, 140, 255), radius=10)
    for name, text in (("Grow", "Growth"), ("Daily", "Daily")):
        yield "TK_Font_%s_0.png" % name, _word((96, 28), text, (200, 190, 170, 255))
        yield "TK_Font_%s_1.png" % name, _word((96, 28), text, (255, 240, 200, 255))
    yield "TK_Row_Bg.png", _draw.panel((760, 110), (70, 56, 42, 255), (120, 96, 70, 255), radius=12)
    yield "TK_Row_Bg_High.png", _draw.panel((760, 110), (105, 72, 24, 255), (255, 220, 120, 255), radius=12)
    yield "TK_Frame_1.png", _draw.panel((82, 82), (40, 30, 20, 255), (200, 170, 110, 255), radius=8)
    yield "TK_Frame_2.png", _draw.panel((34, 33), (0, 0, 0, 0), (220, 190, 120, 255), radius=6, width=2)
    yield "TK_Font_Exp.png", _word((28, 18), "EXP", (120, 255, 120, 255), fill=(30, 60, 30, 255))
    yield "TK_Bar_Bg.png", _draw.panel((200, 20), (30, 24, 18, 255), (110, 90, 60, 255), radius=8, width=2)
    yield "TK_Bar.png", _draw.panel((192, 12), (90, 200, 90, 255), (40, 120, 40, 255), radius=5, width=1)
    yield "TK_Btn_Go.png", _draw.button((120, 44), (60, 140, 200), text="Go")
    yield "TK_Btn_Close.png", _draw.button((48, 48), (180, 50, 40), text="X")
    yield "TK_Btn_Ok.png", _draw.button((160, 52), (60, 160, 80), text="OK")
    stamp = _draw.panel((150, 56), (0, 0, 0, 0), (255, 210, 80, 255), radius=10, width=4)
    yield "TK_Font_Bonus.png", _draw.centred_text(stamp, "Claim!", 28, colour=(255, 220, 90, 255))
    yield "TK_Award_Bg.png", _draw.panel((120, 120), (50, 40, 30, 250), (230, 190, 110, 255), radius=18, width=4)
    yield "TK_Award_Inner.png", _draw.panel((60, 60), (30, 24, 18, 255), (120, 96, 70, 255), radius=8, width=2)
    # task_1 and task_2 come with the goods icons.
    yield "task_3.png", _pictogram.icon(64, (120, 170, 80), "hero")
    yield "comm_icon_gold.png", _pictogram.symbol("gold", 26)
    yield "comm_icon_silver.png", _pictogram.symbol("silver", 26)
    yield "comm_diamond.png", _diamond(35)
