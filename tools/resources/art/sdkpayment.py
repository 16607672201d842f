"""Placeholder pictures of the channel SDK's payment pages, read by path from the application bundle's
"SdkResource.bundle" folder: one picture per payment type the embedded payment server offers (a type
without its picture is not offered), the buttons, the fold arrows, the result states and the panel
backgrounds. Text is Latin only: the bundle's font need not carry the CJK glyphs."""
from PIL import Image, ImageDraw

from . import _draw

FOLDER = "SdkResource.bundle"

TYPES = [
    ("4182paywap", (231, 120, 40), "WALLET"),
    ("tenpaywap", (40, 150, 220), "WEB"),
    ("upmp", (200, 40, 50), "CARD"),
    ("alipaywap", (20, 120, 230), "PAY"),
    ("chinaunicom", (230, 60, 40), "SMS"),
    ("junnet", (120, 80, 200), "1CARD"),
    ("giftcard", (40, 170, 90), "GIFT"),
]


def _canvas(w, h, fill=(0, 0, 0, 0)):
    return Image.new("RGBA", (w, h), fill)


def _type_button(colour, text):
    # A type button draws its picture at the picture's own size: 86 x 59, the size of the button the
    # grid lays out, so no edge overhangs the grid's frame.
    img = _canvas(86, 59, (255, 255, 255, 255))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([1, 1, 84, 57], radius=8, outline=colour + (255,), width=3)
    _draw.centred_text(img, text, 18, colour=colour + (255,), shadow=None)
    return img


def _flat_button(w, h, colour, text):
    img = _canvas(w, h)
    ImageDraw.Draw(img).rounded_rectangle([0, 0, w - 1, h - 1], radius=h // 5, fill=colour + (255,))
    _draw.centred_text(img, text, max(10, h // 2), shadow=None)
    return img


def _fold(w, h, up):
    img = _canvas(w, h)
    d = ImageDraw.Draw(img)
    points = [(w * 0.4, h * 0.75), (w * 0.5, h * 0.25), (w * 0.6, h * 0.75)] if up else \
        [(w * 0.4, h * 0.25), (w * 0.5, h * 0.75), (w * 0.6, h * 0.25)]
    d.polygon(points, fill=(120, 120, 120, 255))
    return img


def _state(w, h, colour, cross):
    img = _canvas(w, h)
    d = ImageDraw.Draw(img)
    s = min(w, h)
    x0 = (w - s) // 2
    d.ellipse([x0, 0, x0 + s - 1, s - 1], fill=colour + (255,))
    lw = max(2, s // 10)
    if cross:
        d.line([(x0 + s * 0.3, s * 0.3), (x0 + s * 0.7, s * 0.7)], fill=(255, 255, 255, 255), width=lw)
        d.line([(x0 + s * 0.7, s * 0.3), (x0 + s * 0.3, s * 0.7)], fill=(255, 255, 255, 255), width=lw)
    else:
        d.line([(x0 + s * 0.5, s * 0.2), (x0 + s * 0.5, s * 0.6)], fill=(255, 255, 255, 255), width=lw)
        d.ellipse([x0 + s * 0.45, s * 0.7, x0 + s * 0.55, s * 0.8], fill=(255, 255, 255, 255))
    return img


def _panel(w, h):
    img = _canvas(w, h)
    ImageDraw.Draw(img).rounded_rectangle([0, 0, w - 1, h - 1], radius=max(4, h // 20), fill=(255, 255, 255, 255),
                                          outline=(210, 210, 210, 255), width=2)
    return img


def _strip(w, h):
    return _draw.vertical_gradient((w, h), (236, 240, 244), (214, 222, 230)).convert("RGBA")


def _title_button(w, h, cross):
    """A white mark on a dark rounded plate, plain on the payment title bar's blue gradient."""
    img = _canvas(w, h)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=h // 3, fill=(30, 50, 80, 200))
    white = (255, 255, 255, 255)
    lw = max(2, h // 8)
    cx, cy, r = w / 2, h / 2, h * 0.28
    if cross:
        d.line([(cx - r, cy - r), (cx + r, cy + r)], fill=white, width=lw)
        d.line([(cx + r, cy - r), (cx - r, cy + r)], fill=white, width=lw)
    else:
        d.line([(cx + r * 0.6, cy - r), (cx - r * 0.6, cy), (cx + r * 0.6, cy + r)], fill=white, width=lw, joint="curve")
    return img


def _logo(w, h):
    """A gold coin beside the word, the payment window's own mark."""
    img = _canvas(w, h)
    d = ImageDraw.Draw(img)
    s = h - 2
    d.ellipse([1, 1, s, s], fill=(245, 190, 40, 255), outline=(180, 120, 20, 255), width=max(1, h // 14))
    coin = Image.new("RGBA", (s + 2, h), (0, 0, 0, 0))
    _draw.centred_text(coin, "$", max(8, h * 2 // 3), colour=(150, 95, 10, 255), shadow=None)
    img.alpha_composite(coin)
    word = Image.new("RGBA", (w - s - 4, h), (0, 0, 0, 0))
    _draw.centred_text(word, "PAY", max(8, h // 2), shadow=None)
    img.alpha_composite(word, (s + 4, 0))
    return img


def pictures():
    yield "Payment/Common/closeBtn.png", _title_button(100, 60, True)
    yield "Payment/Common/gobackbtn.png", _title_button(100, 60, False)
    yield "Payment/Common/paylogo.png", _logo(160, 48)
    for code, colour, text in TYPES:
        yield "Payment/Common/paymentType/%s.png" % code, _type_button(colour, text)
    yield "Payment/Common/submit.png", _flat_button(200, 70, (231, 120, 40), "OK")
    yield "Payment/Common/showMore.png", _fold(160, 32, False)
    yield "Payment/Common/closeMore.png", _fold(160, 32, True)
    yield "Payment/Common/State/payFailed.png", _state(60, 180, (231, 76, 60), True)
    yield "Payment/Common/State/notFind.png", _state(320, 180, (150, 150, 150), False)
    yield "Payment/Common/waitedPaySuccess.png", _flat_button(252, 94, (105, 176, 48), "OK")
    yield "Payment/Common/waitedPayFailed.png", _flat_button(252, 94, (200, 60, 50), "X")
    for kind in ("iPhone", "iPad"):
        yield "Payment/%s/infoBackgroundH.png" % kind, _panel(640, 280)
        yield "Payment/%s/infoBackgroundV.png" % kind, _panel(640, 360)
        yield "Payment/%s/btnPay4182H.png" % kind, _flat_button(610, 168, (231, 120, 40), "WALLET")
        yield "Payment/%s/btnPay4182V.png" % kind, _flat_button(412, 118, (231, 120, 40), "WALLET")
        yield "Payment/%s/paymentTypeBg.png" % kind, _panel(600, 360)
    yield "Payment/iPad/payModeTitle.png", _strip(600, 60)
    yield "Payment/iPad/ipad10.png", _panel(800, 560)
