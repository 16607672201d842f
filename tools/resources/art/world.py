"""The map's picture tiles (prefix, layer key, row, column), the dungeon map, the world map and the
expedition nodes."""
from PIL import ImageDraw

from . import _draw, _pictogram

PACKAGE = "map.pkg"
# As the map data file "greenvale.json": 320-pixel tiles, two rows and six columns per layer.
_TILE = 320
_ROWS, _COLUMNS = 2, 6


def _far(row, column):
    img = _draw.vertical_gradient((_TILE, _TILE), (120, 180, 235) if row else (170, 210, 240),
                                  (170, 210, 240) if row else (200, 225, 240))
    if row == 0:
        draw = ImageDraw.Draw(img)
        peak = 120 + (column * 53) % 110
        draw.polygon([(0, 260), (160, 260 - peak), (320, 260), (320, 320), (0, 320)], fill=(100, 140, 120, 255))
    return img


def _ground(row, column):
    img = _draw.vertical_gradient((_TILE, _TILE), (90, 160, 80), (60, 120, 55))
    draw = ImageDraw.Draw(img)
    if row == 0:
        # The road the leading actor walks, across every column.
        draw.rectangle([0, 120, _TILE, 200], fill=(180, 150, 100, 255))
    for n in range(6):
        x = (column * 97 + n * 53) % _TILE
        y = (row * 71 + n * 89) % _TILE
        draw.ellipse([x, y, x + 14, y + 10], fill=(50, 100, 45, 255))
    return img


# The walked maps beyond Greenvale ("redrock.json" ...): the same tiling and road, each in its own
# sky (top, bottom), ground (light, dark), road and stones.
_FIELDS = {
    "redrock": ((230, 170, 120), (240, 205, 160), (170, 95, 60), (120, 60, 40), (200, 150, 110), (100, 45, 30)),
    "highpass": ((150, 170, 200), (215, 225, 235), (110, 120, 125), (80, 88, 95), (170, 170, 165), (60, 66, 72)),
    "sunkenkeep": ((60, 80, 100), (110, 140, 150), (70, 110, 100), (40, 70, 70), (120, 125, 115), (30, 50, 50)),
    "market": ((120, 160, 200), (165, 195, 220), (130, 110, 80), (100, 85, 60), (190, 170, 130), (80, 65, 45)),
}


def _field_far(prefix, row, column):
    top, bottom = _FIELDS[prefix][:2]
    img = _draw.vertical_gradient((_TILE, _TILE), top if row else bottom, bottom)
    if row == 0:
        draw = ImageDraw.Draw(img)
        peak = 90 + (column * 71) % 130
        hill = tuple(c * 3 // 4 for c in _FIELDS[prefix][3])
        draw.polygon([(0, 270), (160, 270 - peak), (320, 270), (320, 320), (0, 320)], fill=hill + (255,))
    return img


def _field_ground(prefix, row, column):
    _, _, light, dark, road, stone = _FIELDS[prefix]
    img = _draw.vertical_gradient((_TILE, _TILE), light, dark)
    draw = ImageDraw.Draw(img)
    if row == 0:
        draw.rectangle([0, 120, _TILE, 200], fill=road + (255,))
    for n in range(7):
        x = (column * 83 + n * 59) % _TILE
        y = (row * 67 + n * 83) % _TILE
        draw.ellipse([x, y, x + 16, y + 10], fill=stone + (255,))
    return img


# The battle grounds ("wolfden.json", "arena.json"): the same tiling, a sky and a floor of their own.
_BATTLE_GROUNDS = {
    "wolfden": ((60, 50, 70), (110, 90, 100), (95, 75, 55), (60, 45, 35)),
    "arena": ((150, 190, 230), (210, 225, 240), (200, 170, 120), (160, 130, 90)),
}


def _battle_far(prefix, row, column):
    top, bottom, _, _ = _BATTLE_GROUNDS[prefix]
    img = _draw.vertical_gradient((_TILE, _TILE), top if row else bottom, bottom)
    if row == 0:
        draw = ImageDraw.Draw(img)
        for n in range(3):
            x = (column * 131 + n * 107) % _TILE
            draw.rectangle([x, 200, x + 40, 320], fill=tuple(c // 2 for c in top) + (255,))
    return img


def _battle_ground(prefix, row, column):
    _, _, light, dark = _BATTLE_GROUNDS[prefix]
    img = _draw.vertical_gradient((_TILE, _TILE), light, dark)
    draw = ImageDraw.Draw(img)
    for n in range(5):
        x = (column * 89 + n * 61) % _TILE
        y = (row * 53 + n * 97) % _TILE
        draw.ellipse([x, y, x + 18, y + 8], fill=dark + (255,))
    return img


def _chapter_arrow():
    """The dungeon map's chapter arrow: a gold arrowhead on a dark tab, pointing left, to the chapter
    before; the code mirrors it for the chapter after."""
    w, h = 36, 80
    img = _draw.panel((w, h), (50, 38, 28, 220), (200, 160, 90, 255), radius=8, width=2)
    draw = ImageDraw.Draw(img)
    for dx in (0, 12):
        draw.polygon([(6 + dx, h / 2), (18 + dx, h / 2 - 16), (18 + dx, h / 2 + 16)], fill=(240, 200, 90, 255),
                     outline=(120, 80, 30, 255))
    return img


def pictures():
    for row in range(_ROWS):
        for column in range(_COLUMNS):
            yield "greenvale_b_%d_%d.png" % (row, column), _far(row, column)
            yield "greenvale_u_%d_%d.png" % (row, column), _ground(row, column)
            for prefix in sorted(_FIELDS):
                yield "%s_b_%d_%d.png" % (prefix, row, column), _field_far(prefix, row, column)
                yield "%s_u_%d_%d.png" % (prefix, row, column), _field_ground(prefix, row, column)
            for prefix in sorted(_BATTLE_GROUNDS):
                yield "%s_b_%d_%d.png" % (prefix, row, column), _battle_far(prefix, row, column)
                yield "%s_u_%d_%d.png" % (prefix, row, column), _battle_ground(prefix, row, column)
    yield "copy_map_1.png", _draw.vertical_gradient((960, 640), (70, 60, 50), (30, 25, 20))
    yield "copy_arrow.png", _chapter_arrow()
    yield "copy_road_1.png", _draw.panel((600, 40), (170, 140, 90, 255), (110, 90, 60, 255), radius=18)
    # Road nodes that name a look: a fight, a hard fight, the chapter's chief.
    for node, symbol in ((1, "crossed_swords"), (2, "skull"), (3, "boss")):
        yield "copy_node_%d.png" % node, _pictogram.icon(96, (150, 60, 50), symbol)
    yield "world_1.png", _pictogram.icon(200, (90, 160, 80), "vale", inset=0.08)
    yield "world_name_1.png", _draw.centred_text(_draw.panel((200, 48), (50, 40, 30, 220), (200, 160, 90, 255)),
                                                 "Greenvale", 24)
    yield "expedition_node.png", _pictogram.icon(80, (120, 100, 160), "camp")
    yield "expedition_box.png", _pictogram.icon(80, (200, 160, 60), "lottery")
