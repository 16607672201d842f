"""The rune and talent screens' pictures (their rune and talent icons are the icon set's): the
position lock, the rune rule page, the level digits, the page arrow; the talent section backgrounds
and titles, the selection frame and the level bar."""
from PIL import Image, ImageDraw

from . import _draw


def _lock(width, height):
    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle([4, 4, width - 5, height - 5], radius=16, fill=(40, 34, 30, 200), outline=(120, 100, 80, 255),
                           width=3)
    cx, cy = width // 2, height // 2
    draw.arc([cx - 18, cy - 38, cx + 18, cy + 2], 180, 360, fill=(200, 180, 120, 255), width=6)
    draw.rounded_rectangle([cx - 26, cy - 12, cx + 26, cy + 30], radius=6, fill=(200, 170, 90, 255),
                           outline=(90, 70, 30, 255), width=2)
    draw.ellipse([cx - 5, cy + 2, cx + 5, cy + 12], fill=(60, 40, 20, 255))
    return img


def _rule_page(width, height):
    img = _draw.panel((width, height), (50, 40, 30, 255), (160, 130, 90, 255), radius=10, width=3)
    draw = ImageDraw.Draw(img)
    f = _draw.font(18)
    lines = ["Runes", "", "Each hero has six rune positions.", "Open a position with silver or seals.",
             "A rune adds to its hero's properties.", "Reroll a rune with silver or gold,", "then keep the rune you like."]
    y = 16
    for line in lines:
        draw.text((20, y), line, font=f, fill=(255, 235, 190, 255))
        y += 28
    return img


def _digits(width, height):
    img = Image.new("RGBA", (width * 10, height), (0, 0, 0, 0))
    for d in range(10):
        cell = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        _draw.centred_text(cell, str(d), height - 4, colour=(255, 220, 90, 255))
        img.paste(cell, (d * width, 0))
    return img


def _arrow(width, height):
    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    ImageDraw.Draw(img).polygon([(4, 4), (width - 4, height // 2), (4, height - 4)], fill=(255, 210, 90, 255),
                                outline=(120, 80, 20, 255))
    return img


def _section(width, height, fill, border):
    return _draw.panel((width, height), fill, border, radius=14, width=3)


def _frame(size):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    ImageDraw.Draw(img).rounded_rectangle([1, 1, size - 2, size - 2], radius=10, outline=(255, 220, 80, 255), width=4)
    return img


def pictures():
    yield "rune_lock.png", _lock(132, 130)
    yield "rune_rule_pic.png", _rule_page(420, 230)
    yield "rune_level_digits.png", _digits(16, 24)
    yield "rune_arrow.png", _arrow(30, 40)
    yield "talent_frame.png", _frame(80)
    yield "talent_bar.png", _draw.vertical_gradient((240, 20), (90, 200, 90), (30, 110, 40))
    # The section panels are nine-slice pictures: the corners must hold their cap insets (100 x 70
    # and 282 x 60), with a one-pixel stretchable middle.
    yield "TN_Cell_Bg_1.png", _section(203, 142, (60, 46, 34, 255), (170, 130, 80, 255))
    yield "TN_Cell_Bg_2.png", _section(566, 122, (44, 36, 28, 255), (110, 90, 60, 255))
    for name, colour, text in (("Attack", (220, 90, 60), "ATTACK"), ("Defence", (80, 140, 220), "DEFENCE"),
                               ("Normal", (200, 180, 90), "GENERAL")):
        img = Image.new("RGBA", (120, 32), (0, 0, 0, 0))
        yield "TN_Font_%s.png" % name, _draw.centred_text(img, text, 20, colour=colour + (255,))
