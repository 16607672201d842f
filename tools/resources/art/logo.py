"""The logos the launch scene shows, one per channel logo name: a card smaller than the screen, so the
scene's flat background shows around it."""
from PIL import ImageDraw

from . import _draw


def _logo(title, subtitle, top, bottom, ring):
    size = (480, 320)
    card = _draw.vertical_gradient(size, top, bottom)
    # Rounded corners: outside them the picture is transparent.
    mask = _draw.panel(size, (255, 255, 255, 255), (255, 255, 255, 255), radius=28, width=1).getchannel("A")
    card.putalpha(mask)
    draw = ImageDraw.Draw(card)
    draw.ellipse([180, 30, 300, 150], outline=ring + (255,), width=8)
    draw.ellipse([205, 55, 275, 125], fill=ring + (255,))
    _draw.centred_text(card, title, 56, dy=50)
    _draw.centred_text(card, subtitle, 22, colour=(230, 230, 230, 255), dy=105)
    return card


def pictures():
    yield "logo_lumo.png", _logo("LUMO", "channel services", (20, 40, 90), (5, 10, 30), (250, 200, 60))
    yield "logo_tamsel.png", _logo("TAMSEL", "game studio", (70, 20, 40), (20, 5, 10), (120, 220, 200))
