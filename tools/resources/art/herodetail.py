"""The hero detail screens' pictures: the four evaluation bars (the magic attack one keeps the space
in its name that the screen asks for), the experience bar, the silver mark, the stepping arrows, the
class name frames by colour and grade, and the upgrade popup's wind, titles, arrows and the two
player avatars."""
from PIL import Image, ImageDraw

from . import _draw, _pictogram

_QUALITY = [(150, 150, 150), (80, 170, 80), (70, 120, 220), (170, 80, 200), (230, 150, 40)]


def _bar(colour):
    return _draw.vertical_gradient((230, 16), colour, _draw.mix(colour, (0, 0, 0), 0.45))


def _arrow(width, height, left):
    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    tip, back = (2, width - 3) if left else (width - 3, 2)
    draw.polygon([(tip, height / 2), (back, 2), (back, height - 3)], fill=(255, 220, 120, 255), outline=(120, 80, 20, 255))
    return img


def _wind(step):
    img = Image.new("RGBA", (360, 120), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    for i in range(3 + 2 * step):
        y = 20 + i * (80 // (3 + 2 * step))
        draw.arc([20 + 10 * i, y, 340 - 10 * i, y + 60], 200, 340, fill=(200, 230, 255, 120 + 30 * step), width=4)
    return img


def pictures():
    for name, colour in (("phy_atk", (210, 70, 50)), ("phy_def", (200, 160, 60)), ("magic _atk", (120, 80, 210)),
                         ("magic_def", (60, 150, 210))):
        yield "hd_att_bar_%s.png" % name, _bar(colour)
    yield "hd_exp_bar.png", _draw.vertical_gradient((202, 20), (40, 120, 200), (20, 60, 130))
    yield "hd_icon_silver.png", _pictogram.symbol("silver", 20)
    yield "hd_turn_left.png", _arrow(32, 60, True)
    yield "hd_turn_right.png", _arrow(32, 60, False)
    for colour, quality in enumerate(_QUALITY):
        for grade in range(5):
            frame = _draw.panel((190, 34), _draw.mix(quality, (0, 0, 0), 0.5) + (230,), quality + (255,), radius=8,
                                width=2 + grade)
            yield "comm_frame_hero_name_%d_%d.png" % (colour, grade), frame
    for step in range(1, 4):
        yield "UHC_Wind_%d.png" % step, _wind(step - 1)
    for name, text, colour in (("class", "CLASS UP", (230, 150, 40)), ("star", "STAR UP", (255, 210, 60)),
                               ("level", "LEVEL UP", (120, 220, 120))):
        title = _draw.panel((300, 60), _draw.mix(colour, (0, 0, 0), 0.6) + (220,), colour + (255,), radius=14)
        yield "uhc_title_%s.png" % name, _draw.centred_text(title, text, 30)
    yield "uhc_arrow_big.png", _arrow(80, 40, False)
    yield "uhc_arrow_small.png", _arrow(24, 16, False)
    yield "main_avatar_1.png", _pictogram.hero_face(104, (80, 120, 200), _pictogram.PLAYER_LOOKS[1])
    yield "main_avatar_2.png", _pictogram.hero_face(104, (200, 90, 140), _pictogram.PLAYER_LOOKS[2])
