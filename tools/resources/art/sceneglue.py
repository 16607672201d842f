"""Pictures of the scenes between the entrance and the map: the character-creation background, its
three figures with their badges, and the one-frame sheet of the loading screen's runner. Every
picture is drawn here; none is copied."""
from PIL import Image, ImageDraw

from . import _draw, _pictogram

# The figures' bodies: male in blue, female in rose, the figure not yet open in grey.
FIGURES = {"m": (60, 110, 200), "f": (200, 80, 120), "u": (120, 120, 120)}
FIGURE_SIZE = (200, 300)
BADGE_SIZE = 56


def _background():
    img = _draw.vertical_gradient((960, 640), (40, 30, 60), (120, 90, 70))
    draw = ImageDraw.Draw(img)
    # The stage the figures stand on.
    draw.ellipse([120, 60, 840, 260], fill=(90, 70, 50, 255), outline=(200, 160, 90, 255), width=4)
    for x in range(0, 960, 120):
        draw.line([(x, 640), (x + 60, 380)], fill=(70, 55, 80, 255), width=3)
    return img


def _figure(colour):
    w, h = FIGURE_SIZE
    img = Image.new("RGBA", FIGURE_SIZE, (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    light = tuple(min(255, c + 60) for c in colour)
    draw.ellipse([w // 2 - 40, 10, w // 2 + 40, 90], fill=light + (255,))
    draw.polygon([(w // 2 - 70, h), (w // 2 - 50, 100), (w // 2 + 50, 100), (w // 2 + 70, h)], fill=colour + (255,))
    draw.rectangle([w // 2 - 90, 120, w // 2 - 60, 230], fill=colour + (255,))
    draw.rectangle([w // 2 + 60, 120, w // 2 + 90, 230], fill=colour + (255,))
    return img


def _runner():
    img = Image.new("RGBA", (48, 48), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.ellipse([4, 4, 44, 44], fill=(250, 210, 90, 255), outline=(160, 100, 30, 255), width=3)
    draw.polygon([(18, 14), (36, 24), (18, 34)], fill=(160, 100, 30, 255))
    return img


def pictures():
    yield "cc_bkg.jpg", _background()
    yield "cc_ico_m.png", _pictogram.hero_face(BADGE_SIZE, FIGURES["m"], _pictogram.PLAYER_LOOKS[1])
    yield "cc_ico_f.png", _pictogram.hero_face(BADGE_SIZE, FIGURES["f"], _pictogram.PLAYER_LOOKS[2])
    yield "cc_ico_u.png", _pictogram.icon(BADGE_SIZE, FIGURES["u"], "lock")
    for key in ("f", "m", "u"):
        yield "cc_char_%s.png" % key, _figure(FIGURES[key])
    yield "loading_runner0.png", _runner()
