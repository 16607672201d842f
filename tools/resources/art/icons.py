"""Hero avatars and cards, item, skill, rune and talent icons, and the hero frames by colour; one
icon per record of the sample tables."""
from . import _draw

_HEROES = {100001: ((170, 90, 140), "W"), 100101: ((80, 110, 180), "W"), 100201: ((90, 150, 80), "A"),
           100301: ((140, 140, 150), "G"), 100401: ((150, 110, 200), "S"), 200101: ((120, 90, 60), "B")}
_ITEMS = {4001: ((80, 170, 80), "H"), 4002: ((120, 120, 130), "I"), 4101: ((90, 120, 200), "S"),
          4102: ((90, 170, 110), "S"), 4103: ((160, 160, 170), "S"), 5001: ((200, 150, 70), "X"),
          5002: ((150, 100, 60), "C"), 5003: ((170, 120, 80), "V"), 5004: ((120, 90, 60), "B"),
          5005: ((210, 140, 60), "R"), 5006: ((160, 120, 70), "O"), 6001: ((110, 80, 160), "T"),
          6101: ((190, 170, 130), "P")}
_SKILLS = {1001: (200, 80, 60), 1002: (220, 120, 50), 1003: (90, 160, 80), 1004: (110, 130, 190),
           2001: (130, 90, 60)}
_QUALITY = [(150, 150, 150), (80, 170, 80), (70, 120, 220), (170, 80, 200)]


def pictures():
    for hero, (colour, letter) in _HEROES.items():
        yield "avatar_%d.png" % hero, _draw.icon(96, colour, letter)
        yield "bust_%d.png" % hero, _draw.icon(200, colour, letter)
        card = _draw.vertical_gradient((240, 360), colour, (20, 20, 30))
        yield "hero_card_%d.png" % hero, _draw.centred_text(card, letter, 160)
    yield "bust_3001.png", _draw.icon(200, (150, 130, 100), "E")
    for item, (colour, letter) in _ITEMS.items():
        yield "icon_%d.png" % item, _draw.icon(80, colour, letter)
    for skill, colour in _SKILLS.items():
        yield "skill_%d.png" % skill, _draw.icon(72, colour, str(skill % 10))
    for rune in (1, 2):
        yield "rune_%d.png" % rune, _draw.icon(64, (160, 80, 200), "R%d" % rune)
        yield "rune_fx_%d.png" % rune, _draw.icon(64, (220, 160, 255), "*")
    for talent in (1, 2):
        yield "talent_%d.png" % talent, _draw.icon(64, (200, 170, 60), "T%d" % talent)
    # Frames and backgrounds of a hero by colour (four colours) and step within it: the cards print
    # the class row's colour and its grade capped at 3, so every colour has the steps 0 to 3.
    for colour, quality in enumerate(_QUALITY):
        yield "comm_bkg_hero_%d.png" % colour, _draw.panel((100, 100), quality + (120,), quality + (255,))
        for step in range(4):
            frame = _draw.panel((100, 100), (0, 0, 0, 0), quality + (255,), radius=10, width=4 + 2 * step)
            yield "comm_frame_hero_%d_%d.png" % (colour, step), frame
    for number in range(5):
        yield "comm_frame_obj_%d.png" % number, _draw.panel((84, 84), (0, 0, 0, 0),
                                                             _QUALITY[min(number, 3)] + (255,), width=4)
    yield "commn_obj_bkg.png", _draw.panel((84, 84), (40, 30, 25, 220), (90, 70, 50, 255))
    yield "common_bkg_empty.png", _draw.panel((84, 84), (30, 30, 30, 120), (70, 70, 70, 255))
    for task in (1, 2):
        yield "task_%d.png" % task, _draw.icon(64, (200, 180, 120), "Q")
