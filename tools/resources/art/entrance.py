"""The entrance and loading screens' backgrounds, window frames, buttons and the progress bar."""
from PIL import ImageDraw

from . import _draw


def _landscape():
    img = _draw.vertical_gradient((960, 640), (110, 170, 230), (230, 240, 250))
    draw = ImageDraw.Draw(img)
    draw.polygon([(0, 420), (180, 300), (360, 400), (560, 260), (760, 380), (960, 300), (960, 640), (0, 640)],
                 fill=(70, 120, 90, 255))
    draw.polygon([(0, 500), (240, 440), (520, 500), (760, 450), (960, 490), (960, 640), (0, 640)],
                 fill=(60, 150, 70, 255))
    draw.ellipse([760, 60, 860, 160], fill=(255, 240, 180, 255))
    return img


def pictures():
    bkg = _landscape()
    yield "entrance_bkg.png", bkg
    title = _draw.panel((520, 140), (60, 35, 20, 220), (230, 180, 80, 255), radius=24, width=5)
    yield "entrance_title.png", _draw.centred_text(title, "HERO CLIENT", 56, colour=(255, 220, 120, 255))
    yield "window_bkg.png", _draw.panel((480, 320), (60, 45, 35, 240), (200, 160, 90, 255), radius=18, width=4)
    yield "window_bkg_small.png", _draw.panel((320, 200), (60, 45, 35, 240), (200, 160, 90, 255), radius=14)
    for name, colour in (("yellow", (220, 170, 40)), ("blue", (60, 120, 210)), ("red", (200, 70, 60))):
        yield "comm_btn_%s_n.png" % name, _draw.button((160, 56), colour)
        yield "comm_btn_%s_p.png" % name, _draw.button((160, 56), colour, pressed=True)
    yield "btn_enter_n.png", _draw.button((220, 72), (230, 150, 40), text="ENTER")
    yield "btn_enter_p.png", _draw.button((220, 72), (230, 150, 40), pressed=True, text="ENTER")
    yield "loading_bar_bkg.png", _draw.panel((600, 28), (30, 25, 20, 230), (160, 130, 80, 255), radius=12)
    bar = _draw.vertical_gradient((592, 20), (250, 210, 90), (200, 120, 30))
    yield "loading_bar.png", bar
