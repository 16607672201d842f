"""The logos the launch scene shows, one per channel logo name."""
from PIL import ImageDraw

from . import _draw


def _logo(title, subtitle, top, bottom, ring):
    img = _draw.vertical_gradient((960, 640), top, bottom)
    draw = ImageDraw.Draw(img)
    draw.ellipse([380, 140, 580, 340], outline=ring + (255,), width=10)
    draw.ellipse([420, 180, 540, 300], fill=ring + (255,))
    _draw.centred_text(img, title, 72, dy=130)
    _draw.centred_text(img, subtitle, 28, colour=(230, 230, 230, 255), dy=200)
    return img


def pictures():
    yield "logo_lumo.png", _logo("LUMO", "channel services", (20, 40, 90), (5, 10, 30), (250, 200, 60))
    yield "logo_tamsel.png", _logo("TAMSEL", "game studio", (70, 20, 40), (20, 5, 10), (120, 220, 200))
