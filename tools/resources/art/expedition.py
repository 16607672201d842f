"""The expedition screens: the map, the closed and opened chests, the tool bar with its buttons and
score digits, the pull tab, the award and gold box windows with their words, the
difficulty cells with their stars, fight button and health bar, and the opponents' avatars."""
from PIL import Image, ImageDraw

from . import _draw, _pictogram


def _word(size, text, colour=(255, 230, 170, 255)):
    return _draw.centred_text(Image.new("RGBA", size, (0, 0, 0, 0)), text, max(12, size[1] - 10), colour=colour)


def _chest(size, opened):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    body = (150, 90, 40, 255)
    d.rectangle([size // 8, size // 2, size - size // 8, size - size // 8], fill=body, outline=(70, 40, 10, 255), width=6)
    if opened:
        d.polygon([(size // 8, size // 2), (size // 4, size // 6), (size - size // 4, size // 6),
                   (size - size // 8, size // 2)], fill=(110, 60, 25, 255), outline=(70, 40, 10, 255))
        d.ellipse([size // 3, size // 2 - size // 10, size - size // 3, size // 2 + size // 10], fill=(255, 220, 60, 255))
    else:
        d.rectangle([size // 8, size // 4, size - size // 8, size // 2], fill=(180, 110, 50, 255), outline=(70, 40, 10, 255),
                    width=6)
        d.rectangle([size // 2 - size // 16, size // 3, size // 2 + size // 16, size // 2 + size // 8],
                    fill=(240, 200, 60, 255))
    return img


def _star(size, fill):
    import math
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    c, r, q = size / 2, size / 2 - 1, size / 5
    points = []
    for k in range(10):
        a = math.pi / 2 + k * math.pi / 5
        d = r if k % 2 == 0 else q
        points.append((c + d * math.cos(a), c - d * math.sin(a)))
    ImageDraw.Draw(img).polygon(points, fill=fill, outline=(90, 60, 10, 255))
    return img


def pictures():
    sky = _draw.vertical_gradient((1600, 640), (60, 80, 110), (40, 50, 30))
    ImageDraw.Draw(sky).line([(140, 360), (330, 420), (560, 300), (800, 380), (1020, 320)], fill=(170, 140, 90, 255),
                             width=18)
    yield "expedition_map.png", sky
    yield "expedition_chest.png", _chest(240, False)
    yield "expedition_chest_open.png", _chest(240, True)
    yield "expedition_toolbar.png", _draw.panel((960, 84), (40, 32, 24, 235), (170, 140, 90, 255), radius=6)
    yield "expedition_score_word.png", _word((90, 30), "Score")
    # The size of the score's word beside them, in cells that keep a bold digit at that size.
    yield "expedition_digits.png", _draw.digit_map("0123456789", (255, 230, 150, 255), 20, (18, 24))
    for name, colour, text in (("rule", (90, 110, 160), "Rules"), ("shop", (170, 120, 50), "Shop"),
                               ("rank", (140, 70, 150), "Rank"), ("ok", (60, 160, 80), "OK"),
                               ("open", (200, 150, 40), "Open"), ("exit", (120, 120, 120), "Leave"),
                               ("fight", (190, 60, 40), "Fight"), ("close", (180, 50, 40), "X")):
        size = (56, 56) if name == "close" else ((160, 56) if name in ("ok", "open", "exit", "fight") else (110, 56))
        yield "expedition_btn_%s.png" % name, _draw.button(size, colour, text=text)
    pull = Image.new("RGBA", (40, 24), (0, 0, 0, 0))
    ImageDraw.Draw(pull).polygon([(4, 20), (20, 4), (36, 20)], fill=(255, 230, 150, 255))
    yield "expedition_pull.png", pull
    yield "expedition_window.png", _draw.panel((120, 120), (45, 36, 28, 250), (200, 170, 110, 255), radius=16, width=4)
    yield "expedition_cell.png", _draw.panel((80, 80), (60, 48, 36, 255), (150, 120, 80, 255), radius=12, width=3)
    yield "expedition_award_word.png", _word((200, 40), "Box Reward")
    yield "expedition_basic_word.png", _word((140, 30), "Basic")
    yield "expedition_special_word.png", _word((140, 30), "Special")
    yield "expedition_star.png", _star(36, (255, 210, 40, 255))
    yield "expedition_hp.png", _draw.panel((76, 6), (220, 60, 50, 255), (220, 60, 50, 255), radius=2, width=1)
    for difficulty, colour in ((1, (80, 160, 90)), (2, (80, 110, 190)), (3, (170, 70, 170))):
        yield "expedition_avatar_%d.png" % difficulty, _pictogram.icon(80, colour, "hero")
