"""The entry road's pictures: the entrance's eight intro figures, the server list's new/hot marks and
the leading actor's two guide portraits."""
from PIL import Image, ImageDraw

from . import _draw

_CHAR_COLOURS = [(200, 80, 60), (70, 130, 200), (90, 170, 90), (210, 170, 60),
                 (150, 90, 190), (60, 170, 170), (220, 120, 160), (130, 110, 90)]


def _figure(colour, size=(96, 128)):
    """A standing figure: head, body and a plinth, each a flat placeholder colour."""
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    w, h = size
    dark = _draw.mix(colour, (0, 0, 0), 0.4) + (255,)
    draw.ellipse([w * 0.3, 4, w * 0.7, h * 0.32], fill=colour + (255,), outline=dark, width=3)
    draw.rounded_rectangle([w * 0.2, h * 0.33, w * 0.8, h * 0.85], radius=10, fill=colour + (255,),
                           outline=dark, width=3)
    draw.rectangle([w * 0.1, h * 0.86, w * 0.9, h - 2], fill=dark)
    return img


def _mark(text, colour):
    img = _draw.panel((40, 20), colour + (255,), (255, 255, 255, 255), radius=6, width=2)
    return _draw.centred_text(img, text, 12, shadow=None)


def pictures():
    for i, colour in enumerate(_CHAR_COLOURS):
        yield "entrance_char_%d.png" % i, _figure(colour)
    yield "SS_Font_NewS.png", _mark("NEW", (40, 160, 60))
    yield "SS_Font_HotS.png", _mark("HOT", (210, 60, 40))
    yield "NG_LeadingActor_Male.png", _figure((60, 110, 200), (160, 240))
    yield "NG_LeadingActor_Female.png", _figure((210, 90, 150), (160, 240))
