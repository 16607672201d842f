"""Pictures that say what a button or a thing is: a sword, a bag, a scroll, a chest, a face...
Each symbol is drawn in a 100 x 100 unit square at four times the size and scaled down, so the
edges are smooth at any icon size. `icon(size, colour, symbol)` puts one on a rounded tile of the
colour; no icon is a letter on a tile, which says nothing to a player new to the game."""
import math

from PIL import Image, ImageDraw

from . import _draw

SCALE = 4
INK = (40, 28, 18, 255)
WHITE = (250, 246, 236, 255)
GOLD = (250, 205, 70, 255)
STEEL = (215, 222, 232, 255)
WOOD = (150, 96, 50, 255)
PAPER = (244, 228, 184, 255)
RED = (214, 60, 50, 255)
GREEN = (90, 180, 80, 255)
BLUE = (90, 150, 230, 255)
PURPLE = (170, 110, 220, 255)
DARK = (60, 50, 45, 255)


class Pen:
    """Drawing in units of a 100 x 100 square onto a canvas of `px` pixels."""

    def __init__(self, draw, px):
        self.d = draw
        self.k = px / 100.0

    def p(self, points):
        return [(x * self.k, y * self.k) for x, y in points]

    def poly(self, points, fill, outline=INK, width=3):
        self.d.polygon(self.p(points), fill=fill, outline=outline, width=max(1, int(width * self.k)))

    def rect(self, box, fill, outline=INK, width=3, radius=0):
        x0, y0, x1, y1 = box
        self.d.rounded_rectangle([x0 * self.k, y0 * self.k, x1 * self.k, y1 * self.k], radius=radius * self.k,
                                 fill=fill, outline=outline, width=max(1, int(width * self.k)))

    def ellipse(self, box, fill, outline=INK, width=3):
        x0, y0, x1, y1 = box
        self.d.ellipse([x0 * self.k, y0 * self.k, x1 * self.k, y1 * self.k], fill=fill, outline=outline,
                       width=max(1, int(width * self.k)))

    def line(self, points, fill=INK, width=3):
        self.d.line(self.p(points), fill=fill, width=max(1, int(width * self.k)), joint="curve")

    def arc(self, box, start, end, fill=INK, width=3):
        x0, y0, x1, y1 = box
        self.d.arc([x0 * self.k, y0 * self.k, x1 * self.k, y1 * self.k], start, end, fill=fill,
                   width=max(1, int(width * self.k)))


def _sword(p, angle=45, cx=50, cy=50, length=70, blade=STEEL):
    a = math.radians(angle)
    ux, uy = math.cos(a), -math.sin(a)
    nx, ny = -uy, ux

    def at(t, s):
        return (cx + ux * t + nx * s, cy + uy * t + ny * s)

    half = length / 2
    p.poly([at(-half * 0.35, -5), at(half, -5), at(half + 9, 0), at(half, 5), at(-half * 0.35, 5)], blade)
    p.poly([at(-half * 0.35 - 3, -15), at(-half * 0.35 + 3, -15), at(-half * 0.35 + 3, 15), at(-half * 0.35 - 3, 15)],
           GOLD)
    p.poly([at(-half, -4), at(-half * 0.35 - 3, -4), at(-half * 0.35 - 3, 4), at(-half, 4)], WOOD)


def _hero(p):
    # A knight's helmet.
    p.poly([(22, 58), (25, 30), (50, 14), (75, 30), (78, 58), (70, 86), (30, 86)], STEEL)
    p.rect((30, 44, 70, 54), DARK, radius=3)
    p.line([(50, 56), (50, 82)], width=4)
    p.poly([(46, 14), (54, 14), (60, 2), (40, 2)], RED)


def _bag(p):
    p.poly([(20, 40), (80, 40), (88, 88), (12, 88)], WOOD)
    p.arc((34, 18, 66, 52), 180, 360, width=6)
    p.rect((40, 56, 60, 70), GOLD, radius=3)


def _book(p, cover=PURPLE):
    p.rect((18, 16, 82, 86), cover, radius=6)
    p.rect((26, 16, 34, 86), PAPER, width=2)
    p.poly([(50, 34), (56, 46), (68, 46), (58, 54), (62, 66), (50, 58), (38, 66), (42, 54), (32, 46), (44, 46)], GOLD,
           width=2)


def _rune(p):
    p.poly([(50, 8), (84, 32), (76, 80), (24, 80), (16, 32)], (120, 110, 160, 255))
    p.line([(50, 24), (50, 68)], fill=(190, 240, 255, 255), width=6)
    p.line([(50, 36), (34, 50)], fill=(190, 240, 255, 255), width=6)
    p.line([(50, 46), (66, 60)], fill=(190, 240, 255, 255), width=6)


def _enchant(p):
    # A hammer over an anvil, with a spark.
    p.poly([(14, 70), (86, 70), (76, 80), (62, 80), (62, 90), (38, 90), (38, 80), (24, 80)], DARK)
    p.rect((44, 24, 52, 66), WOOD, radius=2)
    p.rect((28, 14, 68, 30), STEEL, radius=3)
    p.poly([(78, 40), (82, 50), (92, 52), (82, 56), (78, 66), (74, 56), (64, 52), (74, 50)], GOLD, width=2)


def _chest(p):
    p.rect((14, 44, 86, 86), WOOD, radius=4)
    p.poly([(14, 44), (18, 22), (82, 22), (86, 44)], (180, 120, 60, 255))
    p.rect((14, 42, 86, 50), GOLD, width=2)
    p.rect((42, 40, 58, 60), GOLD, radius=3)


def _store(p):
    # A shop's awning over its counter.
    p.rect((18, 46, 82, 88), PAPER)
    p.rect((40, 60, 60, 88), WOOD)
    for i, colour in enumerate((RED, WHITE, RED, WHITE, RED)):
        x0 = 10 + i * 16
        p.poly([(x0, 20), (x0 + 16, 20), (x0 + 16, 42), (x0, 42)], colour, width=2)
    p.line([(10, 20), (90, 20)], width=4)


def _gear(p):
    teeth = []
    for i in range(16):
        a = math.radians(i * 22.5)
        r = 42 if i % 2 == 0 else 32
        teeth.append((50 + r * math.cos(a), 50 + r * math.sin(a)))
    p.poly(teeth, STEEL)
    p.ellipse((36, 36, 64, 64), DARK)


def _scroll(p):
    p.rect((24, 18, 76, 82), PAPER)
    p.ellipse((16, 10, 34, 26), PAPER)
    p.ellipse((66, 74, 84, 90), PAPER)
    for y in (34, 46, 58, 70):
        p.line([(34, y), (66, y)], width=3)


def _trophy(p):
    p.poly([(26, 14), (74, 14), (70, 44), (58, 56), (42, 56), (30, 44)], GOLD)
    p.arc((10, 16, 34, 42), 90, 270, width=5)
    p.arc((66, 16, 90, 42), 270, 90, width=5)
    p.rect((44, 56, 56, 72), GOLD)
    p.rect((30, 72, 70, 86), WOOD, radius=3)


def _crossed_swords(p):
    _sword(p, 45, 50, 50, 74)
    _sword(p, 135, 50, 50, 74)


def _flag(p):
    p.line([(24, 10), (24, 90)], fill=WOOD, width=7)
    p.poly([(27, 14), (82, 24), (66, 38), (82, 52), (27, 56)], RED)
    p.poly([(10, 90), (50, 72), (90, 90)], GREEN)


def _crown(p):
    p.poly([(14, 74), (14, 30), (32, 50), (50, 20), (68, 50), (86, 30), (86, 74)], GOLD)
    p.rect((14, 72, 86, 84), GOLD, radius=2)
    p.ellipse((44, 54, 56, 66), RED, width=2)


def _cave(p):
    # A dungeon's gate.
    _cave_mouth(p)
    for x in (36, 50, 64):
        p.line([(x, 44 if x == 50 else 50), (x, 90)], fill=STEEL, width=3)


def _cave_mouth(p):
    p.poly([(8, 90), (8, 50), (22, 26), (50, 12), (78, 26), (92, 50), (92, 90)], (130, 120, 110, 255))
    p.poly([(28, 90), (28, 58), (38, 42), (50, 36), (62, 42), (72, 58), (72, 90)], DARK)


def _calendar(p):
    p.rect((14, 20, 86, 88), WHITE, radius=6)
    p.rect((14, 20, 86, 38), RED, radius=6)
    for x in (30, 70):
        p.rect((x - 4, 10, x + 4, 28), STEEL, radius=2, width=2)
    p.line([(34, 62), (46, 74), (68, 48)], fill=GREEN, width=8)


def _star(p, cx=50, cy=50, r=40, fill=GOLD):
    points = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        rr = r if i % 2 == 0 else r * 0.45
        points.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    p.poly(points, fill)


def _pray(p):
    # A wish: a star over cupped hands.
    _star(p, 50, 34, 26)
    p.poly([(14, 62), (40, 56), (50, 70), (60, 56), (86, 62), (76, 88), (24, 88)], (236, 190, 150, 255))


def _coins(p):
    for x, y in ((30, 60), (60, 64), (46, 34)):
        p.ellipse((x - 22, y - 22, x + 22, y + 22), GOLD)
        p.ellipse((x - 13, y - 13, x + 13, y + 13), (240, 180, 40, 255), width=2)


def _coin_game(p):
    # The coin game: a coin springing from a block.
    p.rect((26, 62, 74, 92), (190, 110, 50, 255), radius=4)
    p.line([(26, 77), (74, 77)], fill=(120, 60, 20, 255), width=3)
    p.line([(50, 62), (50, 77)], fill=(120, 60, 20, 255), width=3)
    p.ellipse((32, 8, 68, 50), GOLD)
    p.ellipse((42, 18, 58, 40), (225, 160, 30, 255), width=3)


def _gift(p):
    p.rect((16, 42, 84, 88), RED)
    p.rect((12, 30, 88, 44), RED)
    p.rect((44, 30, 56, 88), GOLD, width=2)
    p.ellipse((28, 14, 50, 32), GOLD, width=3)
    p.ellipse((50, 14, 72, 32), GOLD, width=3)


def _card(p):
    p.rect((12, 24, 88, 78), BLUE, radius=8)
    p.rect((12, 36, 88, 46), DARK, width=0)
    p.rect((20, 56, 46, 68), GOLD, radius=2, width=2)
    p.line([(56, 62), (80, 62)], fill=WHITE, width=4)


def _envelope(p):
    p.rect((10, 24, 90, 78), PAPER, radius=4)
    p.line([(12, 26), (50, 56), (88, 26)], width=4)
    p.line([(12, 76), (40, 50)], width=3)
    p.line([(88, 76), (60, 50)], width=3)


def _bubble(p):
    p.ellipse((8, 14, 92, 72), WHITE)
    p.poly([(26, 62), (20, 90), (46, 68)], WHITE)
    for x in (30, 50, 70):
        p.ellipse((x - 6, 38, x + 6, 50), DARK, width=1)


def face(p, skin=(236, 196, 160, 255), hair=(90, 60, 40, 255), beard=False, hood=None, ears=False, long_hair=False,
         cap=None):
    """A person's head; the varieties tell the heroes apart."""
    if long_hair:
        p.poly([(16, 90), (18, 36), (34, 14), (66, 14), (82, 36), (84, 90), (64, 80), (36, 80)], hair)
    if hood:
        p.poly([(12, 92), (16, 40), (50, 8), (84, 40), (88, 92)], hood)
    p.ellipse((24, 20, 76, 80), skin)
    if cap:
        p.poly([(24, 40), (28, 20), (50, 10), (72, 20), (76, 40)], cap)
        p.rect((22, 34, 78, 42), cap, radius=3)
    elif not hood:
        p.poly([(22, 46), (26, 20), (50, 10), (74, 20), (78, 46), (66, 30), (34, 30)], hair)
    p.ellipse((36, 44, 44, 54), DARK, width=1)
    p.ellipse((56, 44, 64, 54), DARK, width=1)
    if beard:
        p.poly([(28, 58), (50, 92), (72, 58), (60, 68), (40, 68)], hair)
    else:
        p.arc((38, 54, 62, 70), 20, 160, width=3)


def _wolf(p, fur=(140, 140, 150, 255), muzzle=(210, 210, 215, 255)):
    p.poly([(14, 10), (36, 30), (64, 30), (86, 10), (84, 50), (66, 82), (50, 92), (34, 82), (16, 50)], fur)
    p.poly([(36, 60), (64, 60), (50, 90)], muzzle)
    p.poly([(30, 42), (42, 46), (32, 50)], GOLD, width=2)
    p.poly([(70, 42), (58, 46), (68, 50)], GOLD, width=2)
    p.ellipse((44, 78, 56, 88), DARK, width=1)


def _howl(p):
    # The howler's open muzzle and the rings of its cry.
    p.poly([(12, 62), (46, 40), (50, 56), (20, 76)], (70, 80, 95, 255))
    p.poly([(14, 80), (48, 62), (44, 74), (22, 90)], (200, 205, 215, 255))
    for r in (14, 26, 38):
        p.arc((58 - r, 56 - r, 58 + r, 56 + r), -50, 50, width=5)


def _herb(p):
    p.line([(50, 92), (50, 30)], fill=(60, 120, 50, 255), width=5)
    for side in (-1, 1):
        for y in (40, 62):
            p.poly([(50, y + 10), (50 + side * 36, y - 8), (50 + side * 12, y + 14)], GREEN)
    p.poly([(50, 34), (40, 10), (50, 4), (60, 10)], GREEN)


def _ore(p):
    p.poly([(14, 70), (24, 36), (52, 20), (82, 34), (88, 70), (60, 88), (30, 86)], (120, 110, 105, 255))
    for box in ((34, 40, 46, 52), (56, 50, 70, 64), (40, 64, 52, 76)):
        p.ellipse(box, (200, 120, 80, 255), width=2)


def _stone(p, colour):
    p.poly([(50, 6), (82, 34), (70, 88), (30, 88), (18, 34)], colour)
    p.poly([(50, 6), (60, 34), (50, 88), (40, 34)], tuple(min(255, c + 50) for c in colour[:3]) + (255,), width=2)


def _potion(p, colour=RED):
    p.rect((40, 8, 60, 26), WOOD, radius=3)
    p.poly([(40, 26), (60, 26), (60, 38), (80, 58), (76, 86), (24, 86), (20, 58), (40, 38)], (230, 240, 250, 255))
    p.poly([(24, 60), (76, 60), (74, 84), (26, 84)], colour, width=2)


def _dust(p):
    p.poly([(20, 88), (30, 54), (70, 54), (80, 88)], (150, 110, 200, 255))
    for x, y in ((34, 40), (56, 30), (66, 46), (46, 20)):
        _star(p, x, y, 9, (220, 200, 255, 255))


def _crystal(p):
    p.poly([(50, 6), (74, 30), (64, 92), (36, 92), (26, 30)], (150, 220, 250, 255))
    p.poly([(50, 6), (56, 30), (50, 92), (44, 30)], (220, 250, 255, 255), width=2)


def _cap(p):
    p.poly([(18, 66), (22, 36), (50, 20), (78, 36), (82, 66)], WOOD)
    p.rect((10, 62, 90, 74), (120, 76, 40, 255), radius=4)


def _vest(p):
    # Sleeveless, quilted: two shoulder straps over a body with its stitched rows.
    p.poly([(26, 14), (40, 14), (50, 30), (60, 14), (74, 14), (84, 34), (78, 88), (22, 88), (16, 34)],
           (190, 160, 110, 255))
    for y in (46, 62, 78):
        p.line([(24, y), (76, y)], fill=(120, 90, 50, 255), width=2)
    p.line([(50, 30), (50, 88)], width=2)


def _boot(p):
    # One boot seen from the side: the shaft, the foot pointing right, the heel and the sole.
    p.poly([(26, 10), (54, 10), (54, 58), (86, 66), (88, 84), (22, 84), (24, 40)], (160, 110, 60, 255))
    p.rect((20, 80, 90, 90), (90, 60, 30, 255), radius=3)
    p.rect((22, 10, 58, 20), (120, 80, 40, 255), radius=3)


def _ticket(p):
    p.poly([(10, 30), (90, 30), (90, 44), (84, 50), (90, 56), (90, 70), (10, 70), (10, 56), (16, 50), (10, 44)], GOLD)
    p.line([(30, 34), (30, 66)], width=2)
    _sword(p, 0, 60, 50, 36)


def _silver(p):
    p.ellipse((14, 14, 86, 86), (210, 214, 222, 255))
    p.ellipse((28, 28, 72, 72), (180, 186, 196, 255), width=2)


def _gold(p):
    # A gold coin with a star struck on it: told from the silver one by more than its colour.
    p.ellipse((10, 10, 90, 90), GOLD)
    p.ellipse((22, 22, 78, 78), (225, 160, 30, 255), width=3)
    _star(p, 50, 51, 20, (255, 240, 170, 255))


def _speaker(p, on):
    p.poly([(14, 38), (32, 38), (54, 18), (54, 82), (32, 62), (14, 62)], WHITE)
    if on:
        p.arc((48, 30, 72, 70), -60, 60, fill=WHITE, width=5)
        p.arc((52, 18, 88, 82), -60, 60, fill=WHITE, width=5)
    else:
        p.line([(62, 34), (88, 66)], fill=RED, width=7)
        p.line([(88, 34), (62, 66)], fill=RED, width=7)


def _note(p, on):
    p.ellipse((18, 62, 42, 82), WHITE)
    p.ellipse((56, 54, 80, 74), WHITE)
    p.line([(40, 72), (40, 20), (78, 12), (78, 64)], fill=WHITE, width=6)
    if not on:
        p.line([(10, 90), (90, 10)], fill=RED, width=8)


def _sparkle(p, on):
    _star(p, 40, 56, 30, WHITE)
    _star(p, 74, 26, 14, WHITE)
    if not on:
        p.line([(10, 90), (90, 10)], fill=RED, width=8)


def _cross(p):
    p.line([(24, 24), (76, 76)], fill=WHITE, width=12)
    p.line([(76, 24), (24, 76)], fill=WHITE, width=12)


def _plus(p):
    p.line([(50, 18), (50, 82)], fill=WHITE, width=16)
    p.line([(18, 50), (82, 50)], fill=WHITE, width=16)


def _lock(p):
    p.arc((30, 12, 70, 56), 180, 360, fill=STEEL, width=9)
    p.line([(30, 34), (30, 48)], fill=STEEL, width=9)
    p.line([(70, 34), (70, 48)], fill=STEEL, width=9)
    p.rect((20, 44, 80, 88), GOLD, radius=6)
    p.ellipse((44, 56, 56, 68), DARK, width=1)
    p.rect((47, 62, 53, 78), DARK, radius=2, width=1)


def _person(p):
    face(p, hair=(70, 50, 40, 255))


def _axe(p):
    # A broad axe: a wide blow that cleaves every foe in front.
    p.line([(30, 88), (66, 20)], fill=WOOD, width=8)
    p.poly([(56, 22), (88, 12), (94, 44), (70, 52)], STEEL)


def _arrows(p):
    # Three arrows falling from the upper right.
    for dx in (-18, 0, 18):
        x0, y0, x1, y1 = 70 + dx, 12, 30 + dx, 84
        p.line([(x0, y0), (x1, y1)], fill=WOOD, width=4)
        p.poly([(x1 - 6, y1 - 14), (x1 + 6, y1 - 8), (x1 - 3, y1 + 6)], STEEL)
        p.line([(x0, y0), (x0 + 8, y0 - 2)], fill=RED, width=4)


def _pierce(p):
    # One long arrow flying through the three foes in its line.
    for x in (24, 48, 72):
        p.ellipse((x - 9, 38, x + 9, 62), (150, 60, 60, 255))
    p.line([(6, 50), (82, 50)], fill=WOOD, width=5)
    p.poly([(80, 40), (98, 50), (80, 60)], STEEL)
    p.line([(6, 50), (2, 42)], fill=RED, width=4)
    p.line([(6, 50), (2, 58)], fill=RED, width=4)


def _shield(p):
    # A kite shield with a boss.
    p.poly([(20, 14), (80, 14), (80, 50), (50, 92), (20, 50)], (110, 130, 190, 255))
    p.line([(50, 18), (50, 84)], fill=GOLD, width=5)
    p.line([(24, 40), (76, 40)], fill=GOLD, width=5)
    p.ellipse((42, 32, 58, 48), STEEL)


def _bite(p):
    # A wolf's jaws: two rows of fangs.
    p.poly([(10, 30), (90, 30), (80, 46), (20, 46)], (150, 60, 60, 255))
    p.poly([(20, 70), (80, 70), (90, 86), (10, 86)], (150, 60, 60, 255))
    for x in (22, 38, 54, 70):
        p.poly([(x, 46), (x + 10, 46), (x + 5, 62)], WHITE)
        p.poly([(x + 2, 70), (x + 12, 70), (x + 7, 56)], WHITE)


def _vale(p):
    # Green hills under two round trees.
    p.poly([(5, 80), (30, 58), (55, 72), (80, 55), (95, 70), (95, 95), (5, 95)], (110, 190, 90, 255))
    for x, y in ((30, 40), (68, 34)):
        p.rect((x - 3, y + 14, x + 3, y + 34), WOOD)
        p.ellipse((x - 15, y - 10, x + 15, y + 20), (60, 150, 60, 255))


def _redrock(p):
    # Red rock spires on sand.
    p.rect((5, 78, 95, 95), (230, 200, 130, 255), radius=4)
    p.poly([(12, 80), (22, 30), (34, 80)], (200, 90, 60, 255))
    p.poly([(36, 80), (50, 12), (64, 80)], (180, 70, 50, 255))
    p.poly([(66, 80), (78, 40), (90, 80)], (210, 110, 70, 255))


def _pass(p):
    # Two snowy peaks with a path between them.
    p.poly([(3, 92), (35, 22), (62, 92)], (130, 130, 160, 255))
    p.poly([(38, 92), (68, 12), (97, 92)], (110, 110, 145, 255))
    p.poly([(27, 40), (35, 22), (43, 40)], WHITE)
    p.poly([(59, 36), (68, 12), (77, 36)], WHITE)
    p.line([(50, 92), (55, 75), (48, 62)], fill=(230, 210, 150, 255), width=4)


def _keep(p):
    # A tower half under the water.
    p.rect((30, 20, 70, 70), (150, 150, 150, 255))
    for x in (30, 44, 58):
        p.rect((x, 10, x + 12, 22), (150, 150, 150, 255))
    p.rect((44, 38, 56, 58), DARK, radius=6)
    p.rect((5, 62, 95, 95), (70, 130, 200, 230), radius=6)
    p.line([(12, 74), (24, 70), (36, 74), (48, 70), (60, 74), (72, 70), (88, 74)], fill=WHITE, width=3)


def _bolt(p):
    # Strength: a bolt of lightning.
    p.poly([(60, 4), (20, 56), (46, 56), (34, 96), (80, 38), (54, 38), (70, 4)], GOLD)


def _enchanter(p):
    # The enchanter at her forge: a leather cap over her long hair, her hammer raised beside her.
    face(p, hair=(170, 90, 40, 255), long_hair=True, cap=(120, 80, 45, 255))
    p.line([(66, 98), (88, 46)], fill=WOOD, width=8)
    p.poly([(72, 30), (98, 40), (92, 56), (66, 46)], STEEL)


def _fist(p):
    # Might: a clenched fist.
    skin = (236, 190, 150, 255)
    p.rect((22, 38, 78, 88), skin, radius=10)
    for x in (22, 36, 50, 64):
        p.rect((x, 22, x + 14, 48), skin, radius=6)
    p.poly([(22, 58), (52, 54), (58, 64), (52, 72), (22, 74)], (220, 170, 130, 255))
    p.line([(6, 22), (16, 30)], fill=WHITE, width=4)
    p.line([(94, 22), (84, 30)], fill=WHITE, width=4)
    p.line([(50, 4), (50, 14)], fill=WHITE, width=4)


def _wall(p):
    # Bulwark: a stone wall with its battlements.
    grey = (170, 170, 180, 255)
    p.rect((12, 36, 88, 90), grey)
    for x in (12, 40, 68):
        p.rect((x, 16, x + 20, 38), grey)
    for y in (54, 72):
        p.line([(12, y), (88, y)], width=2)
    for x, y0, y1 in ((32, 36, 54), (62, 36, 54), (46, 54, 72), (76, 54, 72), (24, 72, 90), (56, 72, 90)):
        p.line([(x, y0), (x, y1)], width=2)


def _rune_glyph(p, glyph, glow):
    """A rune stone carved with its glyph: "might" an arrow up, "stone" a square on its corner."""
    p.poly([(50, 8), (84, 32), (76, 80), (24, 80), (16, 32)], (110, 100, 130, 255))
    if glyph == "might":
        p.line([(50, 24), (50, 70)], fill=glow, width=7)
        p.line([(32, 42), (50, 24), (68, 42)], fill=glow, width=7)
    else:
        p.poly([(50, 22), (70, 46), (50, 70), (30, 46)], None, outline=glow, width=7)


def _rune_lit(p, glyph, glow):
    # The rune while its power shows: rays of light behind the stone.
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        p.line([(50 + 30 * math.cos(a), 46 + 30 * math.sin(a)), (50 + 48 * math.cos(a), 46 + 48 * math.sin(a))],
               fill=WHITE, width=5)
    _rune_glyph(p, glyph, glow)


def _skull(p, cx=50, cy=50, r=40):
    """A skull of radius r about (cx, cy): the danger of a fight."""
    k = r / 40.0

    def at(x, y):
        return (cx + x * k, cy + y * k)

    p.ellipse(at(-34, -40) + at(34, 20), WHITE, width=3 * k)
    p.rect(at(-20, 8) + at(20, 38), WHITE, radius=4 * k, width=3 * k)
    p.ellipse(at(-24, -16) + at(-4, 4), DARK, width=1)
    p.ellipse(at(4, -16) + at(24, 4), DARK, width=1)
    p.poly([at(0, 8), at(-5, 16), at(5, 16)], DARK, width=1)
    for x in (-8, 0, 8):
        p.line([at(x, 24), at(x, 38)], width=2 * k)


def _boss(p):
    # A chief: a skull under a crown.
    _skull(p, 50, 60, 34)
    p.poly([(24, 30), (24, 6), (37, 18), (50, 2), (63, 18), (76, 6), (76, 30)], GOLD)


def _skulls(p, count):
    places = {1: ((50, 50, 40),), 2: ((28, 52, 24), (72, 52, 24)),
              3: ((28, 30, 20), (72, 30, 20), (50, 72, 20)),
              4: ((28, 28, 20), (72, 28, 20), (28, 74, 20), (72, 74, 20))}
    for cx, cy, r in places[count]:
        _skull(p, cx, cy, r)


def _feather(p):
    # Agility: a light feather.
    p.poly([(82, 8), (56, 20), (30, 48), (20, 78), (48, 70), (74, 44), (88, 16)], WHITE)
    p.line([(86, 12), (12, 90)], width=4)


def _eye(p):
    # Wit: a wide open eye.
    p.poly([(4, 50), (26, 26), (50, 18), (74, 26), (96, 50), (74, 74), (50, 82), (26, 74)], WHITE)
    p.ellipse((30, 30, 70, 70), BLUE)
    p.ellipse((42, 42, 58, 58), DARK, width=1)


def _bow(p):
    # A bow drawn with its arrow: the back row shoots.
    p.arc((-4, 6, 76, 94), 270, 90, fill=WOOD, width=12)
    p.line([(36, 10), (36, 90)], fill=WHITE, width=3)
    p.line([(20, 50), (86, 50)], fill=WOOD, width=6)
    p.poly([(80, 38), (100, 50), (80, 62)], STEEL, width=2)


def _tent(p):
    # A war camp on the expedition's road: a tent under its pennant.
    p.line([(50, 30), (50, 4)], fill=WOOD, width=4)
    p.poly([(52, 4), (76, 10), (52, 18)], RED, width=2)
    p.poly([(6, 88), (50, 26), (94, 88)], (200, 170, 110, 255))
    p.poly([(38, 88), (50, 56), (62, 88)], DARK)


def _guarded(p, magic):
    # A ward: a shield the blow (a sword) or the spell (a star) does not pass.
    p.poly([(16, 12), (84, 12), (84, 50), (50, 94), (16, 50)], (110, 130, 190, 255))
    if magic:
        _star(p, 50, 46, 24, PURPLE)
    else:
        _sword(p, 45, 50, 46, 46)


def _weakened(p, magic):
    # A softened hit: the spell or the blow with a falling arrow.
    if magic:
        _star(p, 36, 40, 30, PURPLE)
    else:
        _sword(p, 45, 36, 44, 56)
    p.line([(76, 14), (76, 66)], fill=RED, width=10)
    p.poly([(60, 60), (92, 60), (76, 90)], RED)


def _gate(p, hourglass):
    """A cavern's gate in the rock: the caverns of time keep an hourglass at its mouth, the hero trial
    crossed swords before it."""
    (_cave if hourglass else _cave_mouth)(p)
    if hourglass:
        p.poly([(38, 52), (62, 52), (50, 70)], GOLD, width=2)
        p.poly([(50, 70), (62, 88), (38, 88)], GOLD, width=2)
        p.line([(34, 52), (66, 52)], fill=WOOD, width=4)
        p.line([(34, 88), (66, 88)], fill=WOOD, width=4)
    else:
        _sword(p, 45, 50, 66, 56)
        _sword(p, 135, 50, 66, 56)


def _replay(p):
    # Play again: an arrow round a circle back to its start.
    p.arc((16, 16, 84, 84), 300, 240, fill=WHITE, width=12)
    p.poly([(60, 18), (22, 0), (28, 44)], WHITE)


def _account(p):
    # The channel account: a card with its holder's face and name lines.
    p.rect((6, 20, 94, 82), WHITE, radius=8)
    p.ellipse((16, 32, 44, 60), (236, 196, 160, 255), width=2)
    p.poly([(14, 74), (20, 62), (40, 62), (46, 74)], BLUE, width=2)
    for y in (40, 52, 64):
        p.line([(54, y), (84, y)], width=4)


def _mystery(p):
    # An award not known yet: a tied sack marked with a question.
    p.poly([(24, 40), (76, 40), (90, 80), (76, 92), (24, 92), (10, 80)], WOOD)
    p.poly([(34, 40), (40, 24), (60, 24), (66, 40)], WOOD)
    p.line([(34, 36), (66, 36)], fill=GOLD, width=5)
    p.arc((38, 48, 62, 68), 180, 60, fill=WHITE, width=6)
    p.line([(56, 65), (50, 72), (50, 78)], fill=WHITE, width=6)
    p.ellipse((46, 82, 54, 90), WHITE, width=1)


SYMBOLS = {
    "hero": _hero, "bag": _bag, "talent": _book, "rune": _rune, "enchant": _enchant, "lottery": _chest,
    "store": _store, "setting": _gear, "task": _scroll, "rank": _trophy, "arena": _crossed_swords,
    "expedition": _flag, "ranknew": _crown, "copy": _cave, "sign": _calendar, "pray": _pray, "midas": _coins,
    "activity": _gift, "monthcard": _card, "mail": _envelope, "chat": _bubble, "role": _person,
    "sword": lambda p: _sword(p, 45, 50, 50, 80), "wolf": _wolf,
    "howler": lambda p: _wolf(p, (75, 85, 100, 255), (225, 225, 230, 255)), "howl": _howl,
    "draught": lambda p: _potion(p, (90, 200, 90, 255)), "herb": _herb, "ore": _ore,
    "stone_wanderer": lambda p: _stone(p, (200, 120, 170, 255)), "stone_archer": lambda p: _stone(p, (120, 190, 110, 255)),
    "stone_guard": lambda p: _stone(p, (170, 170, 180, 255)), "tonic": _potion, "dust": _dust, "crystal": _crystal,
    "cap": _cap, "vest": _vest, "boot": _boot, "ticket": _ticket, "silver": _silver, "gold": _gold, "coin_game": _coin_game, "book_small": lambda p: _book(p, GREEN),
    "book": lambda p: _book(p, BLUE), "book_great": lambda p: _book(p, PURPLE),
    "sound_on": lambda p: _speaker(p, True), "sound_off": lambda p: _speaker(p, False),
    "music_on": lambda p: _note(p, True), "music_off": lambda p: _note(p, False),
    "effect_on": lambda p: _sparkle(p, True), "effect_off": lambda p: _sparkle(p, False), "close": _cross,
    "star": _star, "lock": _lock, "plus": _plus, "crossed_swords": _crossed_swords,
    "vale": _vale, "redrock": _redrock, "pass": _pass, "keep": _keep,
    "axe": _axe, "arrows": _arrows, "pierce": _pierce, "shield": _shield, "bite": _bite,
    "strength": _bolt, "enchanter": _enchanter, "might": _fist, "bulwark": _wall,
    "rune_might": lambda p: _rune_glyph(p, "might", (255, 150, 90, 255)),
    "rune_stone": lambda p: _rune_glyph(p, "stone", (150, 230, 255, 255)),
    "rune_might_lit": lambda p: _rune_lit(p, "might", (255, 150, 90, 255)),
    "rune_stone_lit": lambda p: _rune_lit(p, "stone", (150, 230, 255, 255)),
    "skull": _skull, "boss": _boss, "skulls_1": lambda p: _skulls(p, 1), "skulls_2": lambda p: _skulls(p, 2),
    "skulls_3": lambda p: _skulls(p, 3), "skulls_4": lambda p: _skulls(p, 4),
    "power": _fist, "agility": _feather, "wit": _eye, "bow": _bow, "camp": _tent,
    "ward_magic": lambda p: _guarded(p, True), "ward_blow": lambda p: _guarded(p, False),
    "weak_magic": lambda p: _weakened(p, True), "weak_blow": lambda p: _weakened(p, False),
    "caverns": lambda p: _gate(p, True), "trial": lambda p: _gate(p, False), "mystery": _mystery, "replay": _replay, "account": _account,
}


def symbol(name, px):
    """The symbol alone on a clear square of px pixels."""
    big = px * SCALE
    img = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    SYMBOLS[name](Pen(ImageDraw.Draw(img), big))
    return img.resize((px, px), Image.LANCZOS)


def icon(size, colour, name, border=(40, 30, 20), inset=0.12, word_room=0):
    """A rounded tile of the colour with the symbol over most of it; `word_room` pixels at the
    bottom stay free for the word the layout writes there."""
    img = _draw.panel((size, size), colour + (255,), border + (255,), radius=size // 6, width=max(2, size // 24))
    margin = int(size * inset)
    side = size - 2 * margin - word_room
    art = symbol(name, side)
    img.alpha_composite(art, ((size - side) // 2, margin))
    if word_room:
        strip = Image.new("RGBA", (size, size), (0, 0, 0, 0))
        ImageDraw.Draw(strip).rounded_rectangle([3, size - word_room - 3, size - 4, size - 4], radius=size // 10,
                                                fill=(0, 0, 0, 110))
        img = Image.alpha_composite(img, strip)
    return img


# The player's own figure by gender (1 male, 2 female): short dark hair, or long fair hair.
PLAYER_LOOKS = {1: dict(hair=(70, 45, 30, 255)), 2: dict(hair=(200, 150, 70, 255), long_hair=True)}


def portrait(px, look):
    """A face of the look alone on a clear square of px pixels."""
    big = px * SCALE
    img = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    face(Pen(ImageDraw.Draw(img), big), **look)
    return img.resize((px, px), Image.LANCZOS)


def hero_face(size, colour, look):
    """A hero's avatar: a face of its own on the hero's colour."""
    tile = _draw.panel((size, size), colour + (255,), (40, 30, 20, 255), radius=size // 6, width=max(2, size // 24))
    tile.alpha_composite(portrait(size, look))
    return tile
