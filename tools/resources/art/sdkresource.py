"""Placeholder pictures of the channel SDK's account views, read by path from the application
bundle's "SdkResource.bundle" folder (not a package). The pictures that layouts scale have fixed
pixel sizes, so positions never depend on the art: "msglogo" is shown at half its size,
"registeryes" at two fifths."""
from PIL import Image, ImageDraw

from . import _draw

FOLDER = "SdkResource.bundle"

BLUE = (42, 133, 210, 255)
GREY = (150, 150, 150, 255)
RED = (231, 76, 60, 255)


def _canvas(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def _person(s):
    img = _canvas(s, s)
    d = ImageDraw.Draw(img)
    d.ellipse([s * 0.3, s * 0.1, s * 0.7, s * 0.5], fill=GREY)
    d.pieslice([s * 0.15, s * 0.55, s * 0.85, s * 1.25], 180, 360, fill=GREY)
    return img


def _lock(s):
    img = _canvas(s, s)
    d = ImageDraw.Draw(img)
    d.arc([s * 0.28, s * 0.1, s * 0.72, s * 0.6], 180, 360, fill=GREY, width=max(1, s // 10))
    d.rectangle([s * 0.2, s * 0.4, s * 0.8, s * 0.9], fill=GREY)
    return img


def _phone(s):
    img = _canvas(s, s)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([s * 0.3, s * 0.05, s * 0.7, s * 0.95], radius=max(1, s // 10), fill=GREY)
    d.rectangle([s * 0.35, s * 0.15, s * 0.65, s * 0.75], fill=(255, 255, 255, 255))
    return img


def _round_button(s, colour, letter):
    img = _canvas(s, s)
    d = ImageDraw.Draw(img)
    d.ellipse([0, 0, s - 1, s - 1], fill=colour)
    _draw.centred_text(img, letter, max(8, s // 2), shadow=None)
    return img


def _phone_button(s, colour):
    # A round button with a handset on it: the account settings' phone binding.
    img = _round_button(s, colour, "")
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([s * 0.34, s * 0.18, s * 0.66, s * 0.82], radius=max(1, s // 14), fill=(255, 255, 255, 255))
    d.rectangle([s * 0.39, s * 0.27, s * 0.61, s * 0.67], fill=colour)
    d.ellipse([s * 0.47, s * 0.71, s * 0.53, s * 0.77], fill=colour)
    return img


def _tick(s, ticked):
    img = _canvas(s, s)
    d = ImageDraw.Draw(img)
    d.rectangle([1, 1, s - 2, s - 2], fill=(255, 255, 255, 255), outline=GREY, width=max(1, s // 12))
    if ticked:
        d.line([(s * 0.2, s * 0.5), (s * 0.45, s * 0.75), (s * 0.8, s * 0.25)], fill=BLUE, width=max(2, s // 8))
    return img


def _cross(s, colour):
    img = _canvas(s, s)
    d = ImageDraw.Draw(img)
    d.ellipse([0, 0, s - 1, s - 1], fill=colour)
    w = max(2, s // 8)
    d.line([(s * 0.3, s * 0.3), (s * 0.7, s * 0.7)], fill=(255, 255, 255, 255), width=w)
    d.line([(s * 0.7, s * 0.3), (s * 0.3, s * 0.7)], fill=(255, 255, 255, 255), width=w)
    return img


def _arrow(w, h):
    # Dark on the account views' white title bar, where a white arrow would not show.
    img = _canvas(w, h)
    ImageDraw.Draw(img).polygon([(w * 0.8, 0), (w * 0.2, h / 2), (w * 0.8, h)], fill=(70, 80, 95, 255))
    return img


def _banner(w, h, text):
    img = _draw.vertical_gradient((w, h), (60, 150, 230), (30, 90, 170)).convert("RGBA")
    _draw.centred_text(img, text, max(8, h // 2), shadow=None)
    return img


def _bubble(w, h):
    img = _canvas(w, h)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, h * 0.2, w - 1, h - 1], radius=max(1, h // 6), fill=(255, 240, 240, 255),
                        outline=RED, width=1)
    d.polygon([(w * 0.1, h * 0.2), (w * 0.18, 0), (w * 0.26, h * 0.2)], fill=RED)
    return img


# The success title overlaps the mark's bottom by 4 points; shown at two fifths that is 10 pixels,
# which the mark leaves clear so the title's glyphs do not run into the disc.
DONE_CLEAR_ROWS = 12


def _done(w, h):
    img = _canvas(w, h)
    d = ImageDraw.Draw(img)
    r = (h - DONE_CLEAR_ROWS) / 2
    d.ellipse([w / 2 - r, 0, w / 2 + r - 1, 2 * r - 1], fill=(46, 204, 113, 255))
    d.line([(w / 2 - r * 0.5, r), (w / 2 - r * 0.1, r * 1.44), (w / 2 + r * 0.56, r * 0.6)],
           fill=(255, 255, 255, 255), width=max(2, h // 10))
    return img


def pictures():
    for kind, s in (("iPhone", 40), ("iPad", 64)):
        yield "User/%s/fieldName.png" % kind, _person(s)
        yield "User/%s/fieldPwd.png" % kind, _lock(s)
        yield "User/%s/phone.png" % kind, _phone(s)
        yield "User/%s/messageclose.png" % kind, _cross(s, (120, 120, 120, 255))
        yield "User/%s/goback.png" % kind, _arrow(s // 2, s * 2 // 5)
        yield "User/%s/tip.png" % kind, _bubble(s * 4, s)
    # Picture buttons at the layouts' sizes: 56 and 117 points.
    yield "User/iPhone/loginId.png", _round_button(56, BLUE, "ID")
    yield "User/iPad/loginId.png", _round_button(117, BLUE, "ID")
    yield "User/iPhone/password.png", _round_button(56, (46, 204, 113, 255), "***")
    yield "User/iPad/password.png", _round_button(117, (46, 204, 113, 255), "***")
    yield "User/iPhone/bindphone.png", _phone_button(56, (230, 126, 34, 255))
    yield "User/iPad/bindphone.png", _phone_button(117, (230, 126, 34, 255))
    # Shown at two fifths: 80 × 40 and 160 × 80 points.
    yield "User/iPhone/registeryes.png", _done(200, 100)
    yield "User/iPad/registeryes.png", _done(400, 200)
    # Shown at half: 44 × 24 and 64 × 36 points.
    yield "User/iPhone/msglogo.png", _banner(88, 48, "L")
    yield "User/iPad/msglogo.png", _banner(128, 72, "L")
    yield "User/iPhone/logo.png", _banner(204, 50, "LUMO")
    yield "User/iPad/logo.png", _banner(300, 70, "LUMO")
    yield "User/Common/checkboxnormal.png", _tick(32, False)
    yield "User/Common/checkboxselect.png", _tick(32, True)
    yield "User/Common/rowDelete.png", _cross(40, (200, 200, 200, 255))
