"""Hero avatars and cards, item, skill, rune and talent icons, and the hero frames by colour; one
icon per record of the sample tables."""
from . import _draw, _pictogram

_HEROES = {100001: (170, 90, 140), 100101: (80, 110, 180), 100201: (90, 150, 80), 100301: (140, 140, 150),
           100401: (150, 110, 200), 200101: (120, 90, 60), 200201: (70, 90, 120)}
# The two wolves of the den, each with its own head: the bramble wolf's grey and the howler's slate.
_BEASTS = {200101: "wolf", 200201: "howler"}
# Each goods icon is a picture of the thing: the herb, the ore, the three hero stones, the tonic,
# the sword, the cap, the vest, the boots and the class pieces, the tome and its page, and the heal
# drop's green draught.
_ITEMS = {4001: ((80, 140, 80), "herb"), 4002: ((110, 110, 120), "ore"), 4101: ((90, 80, 130), "stone_wanderer"),
          4102: ((70, 110, 80), "stone_archer"), 4103: ((100, 100, 110), "stone_guard"), 4201: ((120, 80, 150), "tonic"),
          5001: ((170, 120, 60), "sword"), 5002: ((130, 90, 60), "cap"), 5003: ((150, 110, 70), "vest"), 5004: ((120, 90, 60), "boot"),
          5005: ((200, 150, 60), "crystal"), 5006: ((140, 110, 60), "star"), 6001: ((110, 80, 160), "book_great"),
          6101: ((190, 170, 130), "book_small"), 4401: ((170, 60, 60), "draught")}
# A face of its own for each hero; the wolf is the sample monster.
_LOOKS = {100001: dict(hair=(200, 170, 90, 255)), 100101: dict(hair=(60, 40, 30, 255), beard=True),
          100201: dict(hood=(60, 110, 60, 255)), 100301: dict(hair=(120, 120, 130, 255), beard=True),
          100401: dict(hood=(110, 70, 160, 255))}
# Each skill icon shows its blow: Slash's sword, Whirlwind's axe, Aimed Shot's arrows, Ward's
# shield, Piercing Arrow's one arrow through a line of foes, the wolf's bite and the howler's cry.
_SKILLS = {1001: ((200, 80, 60), "sword"), 1002: ((220, 120, 50), "axe"), 1003: ((90, 160, 80), "arrows"),
           1004: ((110, 130, 190), "shield"), 1005: ((70, 140, 150), "pierce"), 1006: ((150, 110, 190), "wit"),
           2001: ((130, 90, 60), "bite"), 2002: ((70, 90, 120), "howl")}
# The Rune of Might's stone bears an arrow up, the Rune of Stone's a square; Might's talent is a
# fist, Bulwark's a wall.
_RUNES = {1: "rune_might", 2: "rune_stone"}
_TALENTS = {1: ((200, 90, 60), "might"), 2: ((80, 120, 190), "bulwark")}
# Each NPC of the town talks beside a bust of its own (npc.xml): the white-bearded elder, the guide
# with her long hair, the arena's keeper in his helmet, the rune master's violet hood, the enchanter's
# leather cap and the smith's black beard; beyond the town, the market's trader in his green cap, the
# scout of Redrock with her short fair hair and the keep's warden under her grey hood.
_NPC_BUSTS = {3001: ((150, 130, 100), dict(hair=(220, 220, 225, 255), beard=True)),
              3002: ((90, 150, 170), dict(hair=(170, 90, 50, 255), long_hair=True)),
              3003: ((160, 80, 70), dict(cap=(150, 150, 160, 255))),
              3004: ((110, 80, 160), dict(hood=(120, 70, 170, 255))),
              3005: ((170, 110, 60), dict(hair=(200, 170, 90, 255), long_hair=True, cap=(120, 80, 50, 255))),
              3006: ((120, 100, 90), dict(hair=(40, 30, 30, 255), beard=True)),
              3007: ((80, 140, 90), dict(hair=(120, 70, 40, 255), beard=True, cap=(60, 120, 60, 255))),
              3008: ((180, 120, 80), dict(hair=(230, 200, 120, 255))),
              3009: ((100, 100, 120), dict(hood=(140, 140, 150, 255)))}
_QUALITY = [(150, 150, 150), (80, 170, 80), (70, 120, 220), (170, 80, 200)]


def pictures():
    for hero, colour in _HEROES.items():
        if hero in _LOOKS:
            yield "avatar_%d.png" % hero, _pictogram.hero_face(96, colour, _LOOKS[hero])
            yield "bust_%d.png" % hero, _pictogram.hero_face(200, colour, _LOOKS[hero])
        else:
            yield "avatar_%d.png" % hero, _pictogram.icon(96, colour, _BEASTS[hero], inset=0.06)
            yield "bust_%d.png" % hero, _pictogram.icon(200, colour, _BEASTS[hero], inset=0.06)
        # The card shows the hero's face (the wolf's head) over its colour.
        card = _draw.vertical_gradient((240, 360), colour, (20, 20, 30))
        card.alpha_composite(_pictogram.portrait(220, _LOOKS[hero]) if hero in _LOOKS else _pictogram.symbol(_BEASTS[hero], 220),
                             (10, 50))
        yield "hero_card_%d.png" % hero, card
    for bust, (colour, look) in _NPC_BUSTS.items():
        yield "bust_%d.png" % bust, _pictogram.hero_face(200, colour, look)
    for item, (colour, name) in _ITEMS.items():
        yield "icon_%d.png" % item, _pictogram.icon(80, colour, name)
    for skill, (colour, name) in _SKILLS.items():
        yield "skill_%d.png" % skill, _pictogram.icon(72, colour, name)
    for rune, name in _RUNES.items():
        yield "rune_%d.png" % rune, _pictogram.icon(64, (160, 80, 200), name)
        yield "rune_fx_%d.png" % rune, _pictogram.icon(64, (220, 160, 255), name + "_lit", inset=0.04)
    for talent, (colour, name) in _TALENTS.items():
        yield "talent_%d.png" % talent, _pictogram.icon(64, colour, name)
    # Backgrounds of a hero by colour (four colours), and frames by colour and grade: the screens
    # name the frame by the class record's colour from 0 or from 1 and its grade 0 to 3, so every
    # pair of those exists.
    for colour, quality in enumerate(_QUALITY):
        yield "comm_bkg_hero_%d.png" % colour, _draw.panel((100, 100), quality + (120,), quality + (255,))
    for colour in range(len(_QUALITY) + 1):
        quality = _QUALITY[min(colour, len(_QUALITY) - 1)]
        for step in range(4):
            frame = _draw.panel((100, 100), (0, 0, 0, 0), quality + (255,), radius=10, width=4 + 2 * step)
            yield "comm_frame_hero_%d_%d.png" % (colour, step), frame
    for number in range(5):
        yield "comm_frame_obj_%d.png" % number, _draw.panel((84, 84), (0, 0, 0, 0),
                                                             _QUALITY[min(number, 3)] + (255,), width=4)
    yield "commn_obj_bkg.png", _draw.panel((84, 84), (40, 30, 25, 220), (90, 70, 50, 255))
    yield "common_bkg_empty.png", _draw.panel((84, 84), (30, 30, 30, 120), (70, 70, 70, 255))
    for task in (1, 2):
        yield "task_%d.png" % task, _pictogram.icon(64, (200, 180, 120), "task")
