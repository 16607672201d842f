"""The coin mini-game: the scrolling sky with hills (its two ends match, so two side by side, the
second mirrored, scroll without a seam), the coin and the game's buttons."""
from PIL import Image, ImageDraw

from . import _draw, _pictogram

SKY = (960, 640)


def _sky():
    img = _draw.vertical_gradient(SKY, (110, 180, 240), (200, 230, 250))
    draw = ImageDraw.Draw(img)
    # Hills symmetric about the middle, so the left and right edges are alike.
    for cx, r, colour in ((0, 260, (90, 160, 80)), (480, 200, (70, 140, 60)), (960, 260, (90, 160, 80))):
        draw.ellipse([cx - r, 520 - r // 2, cx + r, 520 + r], fill=colour + (255,))
    draw.rectangle([0, 560, SKY[0], SKY[1]], fill=(120, 90, 50, 255))
    for cx in (240, 720):
        draw.ellipse([cx - 60, 80, cx + 60, 130], fill=(250, 250, 250, 255))
    return img


def _coin():
    img = Image.new("RGBA", (50, 50), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.ellipse([2, 2, 47, 47], fill=(250, 200, 30, 255), outline=(170, 110, 10, 255), width=4)
    draw.rectangle([21, 12, 28, 37], fill=(255, 240, 150, 255))
    return img


def pictures():
    yield "mario_bkg.png", _sky()
    yield "mario_coin.png", _coin()
    yield "mario_btn_jump.png", _draw.button((140, 80), (60, 150, 220), text="Jump")
    yield "mario_btn_skill.png", _draw.button((140, 80), (200, 80, 200), text="Pull")
    yield "mario_btn_pause.png", _draw.button((70, 70), (200, 140, 40), text="II")
    yield "mario_btn_resume.png", _draw.button((70, 70), (60, 170, 80), text=">")
    yield "mario_btn_replay.png", _pictogram.icon(70, (80, 120, 200), "replay", inset=0.16)
    yield "mario_btn_close.png", _draw.button((50, 50), (200, 50, 40), text="X")
