"""The dungeon screens: the chapter maps and roads, the road-node looks, stars, the task-award button,
the sweep section numbers and closing word, the sweep ticket, the activity dungeons' pictures and
difficulty badges, and the world overlay's return button."""
import math

from PIL import Image, ImageDraw

from . import _draw, _pictogram

_CHAPTERS = {2: ((60, 40, 35), (120, 60, 40)), 3: ((50, 60, 80), (200, 210, 230))}
# The activity dungeons' cards: the caverns of time (101, 102) show their gate with its hourglass,
# the hero trial (201 to 203) its gate behind crossed swords, each with its name.
_ACTIVITIES = {101: ((180, 120, 40), "caverns", "Cavern of Time I"), 102: ((120, 80, 160), "caverns", "Cavern of Time II"),
               201: ((60, 140, 170), "trial", "Hero Trial I"), 202: ((170, 60, 60), "trial", "Hero Trial II"),
               203: ((80, 150, 80), "trial", "Hero Trial III")}


def _star(size, fill):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    c, r, q = size / 2, size / 2 - 1, size / 5
    points = []
    for k in range(10):
        a = math.pi / 2 + k * math.pi / 5
        d = r if k % 2 == 0 else q
        points.append((c + d * math.cos(a), c - d * math.sin(a)))
    ImageDraw.Draw(img).polygon(points, fill=fill, outline=(90, 60, 10, 255))
    return img


def _activity_card(colour, symbol, title):
    card = _draw.panel((520, 110), colour + (255,), (40, 30, 20, 255), radius=14)
    card.alpha_composite(_pictogram.symbol(symbol, 96), (14, 7))
    # Its name stands above the count-down the list lays over the card's lower right.
    words = _draw.centred_text(Image.new("RGBA", (390, 110), (0, 0, 0, 0)), title, 30, dy=-12)
    card.alpha_composite(words, (120, 0))
    return card


def pictures():
    for chapter, (top, road) in _CHAPTERS.items():
        yield "copy_map_%d.png" % chapter, _draw.vertical_gradient((900, 500), top, (20, 20, 25))
        yield "copy_road_%d.png" % chapter, _draw.panel((760, 40), road + (255,), (60, 50, 40, 255), radius=18)
    # Road nodes: the next or passed look, and the locked one.
    yield "copy_elite_1.png", _pictogram.icon(64, (200, 150, 60), "crossed_swords")
    yield "copy_elite_2.png", _pictogram.icon(64, (90, 90, 90), "lock")
    yield "copy_star.png", _star(24, (255, 210, 40, 255))
    yield "copy_getTaskAward_btn.png", _pictogram.icon(48, (230, 190, 60), "lottery", inset=0.08)
    for number in range(1, 11):
        badge = _draw.panel((120, 36), (90, 50, 30, 230), (230, 190, 110, 255), radius=10, width=2)
        yield "copy_rush_index_%d.png" % number, _draw.centred_text(badge, "Sweep %d" % number, 18)
    badge = _draw.panel((120, 36), (40, 90, 40, 230), (200, 230, 140, 255), radius=10, width=2)
    yield "copy_rush_finish_word.png", _draw.centred_text(badge, "Bonus", 18)
    yield "icon_105.png", _pictogram.icon(80, (150, 130, 70), "ticket")
    for activity, (colour, symbol, title) in _ACTIVITIES.items():
        yield "activity_%d.png" % activity, _activity_card(colour, symbol, title)
    # A difficulty shows as many skulls as its number.
    for difficulty, colour in ((1, (80, 170, 80)), (2, (70, 120, 220)), (3, (170, 80, 200)), (4, (200, 80, 60))):
        yield "activity_difficulty_%d.png" % difficulty, _pictogram.icon(72, colour, "skulls_%d" % difficulty,
                                                                            inset=0.08)
    # Digits '0' to '9' of the count-downs, 14 x 22 each.
    yield "copy_digits.png", _draw.digit_map("0123456789", (255, 240, 180, 255))
