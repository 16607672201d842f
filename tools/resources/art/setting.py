"""The settings popup: the music and effect icons, each on and off, and the two switches' states."""
from PIL import Image, ImageDraw

from . import _draw


def _note(on):
    img = Image.new("RGBA", (56, 56), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    colour = (250, 210, 90, 255) if on else (120, 120, 120, 255)
    d.ellipse([10, 34, 26, 48], fill=colour)
    d.ellipse([30, 30, 46, 44], fill=colour)
    d.line([(25, 40), (25, 10), (45, 6), (45, 36)], fill=colour, width=4)
    if not on:
        d.line([(6, 6), (50, 50)], fill=(200, 50, 40, 255), width=5)
    return img


def _speaker(on):
    img = Image.new("RGBA", (56, 56), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    colour = (250, 210, 90, 255) if on else (120, 120, 120, 255)
    d.polygon([(8, 20), (20, 20), (34, 8), (34, 48), (20, 36), (8, 36)], fill=colour)
    if on:
        d.arc([30, 14, 50, 42], -60, 60, fill=colour, width=4)
    else:
        d.line([(6, 6), (50, 50)], fill=(200, 50, 40, 255), width=5)
    return img


def pictures():
    yield "set_ico_m_on.png", _note(True)
    yield "set_ico_m_off.png", _note(False)
    yield "set_ico_e_on.png", _speaker(True)
    yield "set_ico_e_off.png", _speaker(False)
    yield "set_switch_off.png", _draw.button((120, 48), (110, 110, 110), text="OFF")
    yield "set_switch_on.png", _draw.button((120, 48), (40, 170, 70), text="ON")
