"""The hero screens' pictures: the main-attribute icons, the equipment place states, the stand signs,
stars, the formation's tick and bars, the roster's stone bar, and the reveal's light and star
backgrounds."""
import math

from PIL import Image, ImageDraw

from . import _draw, _pictogram


def _star(size, fill, outline):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    c = size / 2.0
    points = []
    for i in range(10):
        r = c * (0.95 if i % 2 == 0 else 0.42)
        a = math.pi / 2 + i * math.pi / 5
        points.append((c + r * math.cos(a), c - r * math.sin(a)))
    draw.polygon(points, fill=fill, outline=outline)
    return img


def _light(size):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    c = size / 2.0
    for i in range(12):
        a = i * math.pi / 6
        b = a + math.pi / 14
        draw.polygon([(c, c), (c + c * math.cos(a), c + c * math.sin(a)), (c + c * math.cos(b), c + c * math.sin(b))],
                     fill=(255, 230, 140, 110))
    draw.ellipse([c * 0.6, c * 0.6, c * 1.4, c * 1.4], fill=(255, 245, 200, 140))
    return img


def _bar(width, height, colour):
    return _draw.vertical_gradient((width, height), colour, _draw.mix(colour, (0, 0, 0), 0.45))


def _tick(size):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.ellipse([1, 1, size - 2, size - 2], fill=(40, 160, 60, 255), outline=(230, 255, 230, 255), width=2)
    draw.line([(size * 0.25, size * 0.52), (size * 0.44, size * 0.72), (size * 0.76, size * 0.3)],
              fill=(255, 255, 255, 255), width=3)
    return img


def pictures():
    for name, colour, symbol in (("pow", (200, 70, 50), "power"), ("agi", (60, 170, 80), "agility"),
                                 ("wit", (70, 110, 210), "wit")):
        yield "commn_icon_%s.png" % name, _pictogram.icon(24, colour, symbol, inset=0.06)
    # An equipment place whose piece can be worn (a) or is held below its level (i).
    yield "hd_equip_a.png", _draw.centred_text(_draw.panel((28, 28), (40, 150, 60, 220), (200, 255, 200, 255), radius=6,
                                                           width=2), "+", 22)
    yield "hd_equip_i.png", _draw.centred_text(_draw.panel((28, 28), (150, 130, 60, 220), (255, 240, 180, 255), radius=6,
                                                           width=2), "!", 20)
    # The front row holds a shield, the middle a sword, the back a bow.
    for stand, colour, symbol in (("f", (200, 80, 60), "shield"), ("m", (200, 170, 60), "sword"),
                                  ("b", (70, 130, 210), "bow")):
        yield "formation_sign_%s.png" % stand, _pictogram.icon(24, colour, symbol, inset=0.06)
    yield "comm_star.png", _star(40, (255, 210, 60, 255), (150, 100, 20, 255))
    yield "comm_star_bkg.png", _draw.panel((90, 20), (20, 16, 10, 160), (90, 70, 40, 200), radius=8, width=1)
    yield "formation_tick.png", _tick(26)
    yield "formation_hp.png", _bar(80, 4, (210, 50, 40))
    yield "formation_mp.png", _bar(80, 4, (50, 90, 220))
    yield "hl_stone_bar.png", _bar(102, 26, (150, 90, 200))
    yield "show_hero_light.png", _light(256)
    yield "show_hero_star_bg.png", _star(90, (255, 240, 170, 180), (255, 255, 255, 200))
