"""The daily sign-in screen: the window, title, tabs, calendar day and signed stamp, award rows and
their get, VIP and claimed buttons, the VIP double marks, the month and count captions, the arrows,
and the digit maps of its atlas labels (the award counts' map starts with "/")."""
from PIL import Image, ImageDraw

from . import _draw, _pictogram


def _word(size, text, colour=(255, 230, 170, 255)):
    return _draw.centred_text(Image.new("RGBA", size, (0, 0, 0, 0)), text, max(12, size[1] - 12), colour=colour)


# The captions' words and the digits standing between them are drawn at one size, in cells wide
# enough that a bold digit keeps it (a narrower cell has the digit drawn smaller to fit).
WORDS_SIZE = 26
DIGIT_CELL = (22, 32)


def _words(size, placed, colour):
    """Words each centred in its own stretch [left, right) of a caption: the atlas labels' digits
    stand in the gaps between them."""
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    for text, left, right in placed:
        part = _draw.centred_text(Image.new("RGBA", (right - left, size[1]), (0, 0, 0, 0)), text, WORDS_SIZE,
                                  colour=colour)
        img.alpha_composite(part, (left, 0))
    return img


def pictures():
    yield "daysign_window.png", _draw.panel((120, 120), (50, 40, 30, 250), (220, 180, 110, 255), radius=18, width=4)
    yield "daysign_title.png", _word((220, 44), "Daily Sign-in")
    yield "daysign_tab_on.png", _draw.panel((150, 46), (200, 150, 60, 255), (255, 230, 150, 255), radius=10)
    yield "daysign_tab_daily.png", _word((150, 46), "Daily")
    yield "daysign_tab_charge.png", _word((150, 46), "Recharge")
    yield "daysign_btn_rule.png", _draw.button((40, 40), (90, 110, 160), text="?")
    yield "daysign_icon.png", _pictogram.icon(40, (200, 80, 60), "sign", inset=0.06)
    # The year's digits stand at 0 to 88 and the month's at 164 to 208 of the caption.
    yield "daysign_month_word.png", _words((320, 56), (("Year", 88, 164), ("Month", 208, 316)), (200, 190, 170, 255))
    yield "daysign_month_eng.png", _word((300, 56), "This month")
    yield "daysign_arrow.png", _draw.button((32, 48), (120, 100, 70), text="<")
    yield "daysign_day_bg.png", _draw.panel((60, 60), (90, 70, 50, 255), (170, 140, 90, 255), radius=8)
    stamp = Image.new("RGBA", (60, 60), (0, 0, 0, 0))
    ImageDraw.Draw(stamp).line([(12, 30), (26, 46), (50, 14)], fill=(90, 220, 90, 255), width=7)
    yield "daysign_signed.png", stamp
    # The signed days' digits stand at 117 to 183 and the month's days at 287 to 353.
    yield "daysign_count_word.png", _words((380, 56), (("Signed", 4, 120), ("of", 180, 290)), (200, 190, 170, 255))
    yield "daysign_row_bg.png", _draw.panel((380, 80), (70, 56, 42, 255), (120, 96, 70, 255), radius=10)
    yield "daysign_can_get_bg.png", _draw.panel((380, 80), (150, 110, 40, 200), (255, 220, 120, 255), radius=10)
    yield "daysign_btn_get.png", _draw.button((110, 48), (60, 160, 80), text="Sign")
    yield "daysign_btn_vip.png", _draw.button((110, 48), (190, 120, 40), text="VIP")
    yield "daysign_btn_got.png", _draw.button((110, 48), (110, 110, 110), text="Done")
    yield "daysign_btn_close.png", _draw.button((48, 48), (180, 50, 40), text="X")
    for level in range(1, 11):
        mark = _draw.panel((40, 24), (200, 40, 40, 255), (255, 220, 120, 255), radius=6, width=2)
        yield "daysign_vip_double_%d.png" % level, _draw.centred_text(mark, "V%d" % level, 14)
    # The size of the words they stand beside (the year, the month, the signed days).
    yield "daysign_digits.png", _draw.digit_map("0123456789", (255, 240, 190, 255), WORDS_SIZE, DIGIT_CELL)
    # The counts print as "/%d": the "/" is drawn as a times sign, so "/2" reads as two of the goods.
    yield "daysign_count_digits.png", _draw.digit_map("\u00d70123456789", (255, 255, 255, 255))
