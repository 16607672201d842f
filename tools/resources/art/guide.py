"""The newbie guide's indicator: the circle drawn at exactly 120 x 120 and the hand at 101 x 115; and
the main screen's auto-path sign, a plate of footsteps that the armature "auto_path" sways."""
from PIL import Image, ImageDraw


def _circle():
    img = Image.new("RGBA", (120, 120), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.ellipse([4, 4, 115, 115], outline=(255, 220, 90, 255), width=8)
    draw.ellipse([18, 18, 101, 101], outline=(255, 240, 170, 160), width=4)
    return img


def _hand():
    img = Image.new("RGBA", (101, 115), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    # A pointing finger up-left over a closed fist.
    draw.rounded_rectangle([18, 4, 42, 70], radius=12, fill=(250, 215, 180, 255), outline=(120, 80, 50, 255), width=3)
    draw.rounded_rectangle([14, 50, 92, 110], radius=20, fill=(250, 215, 180, 255), outline=(120, 80, 50, 255),
                           width=3)
    for x in (40, 58, 76):
        draw.line([(x, 56), (x, 80)], fill=(120, 80, 50, 255), width=2)
    return img


def _auto_path():
    img = Image.new("RGBA", (120, 40), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle([0, 0, 119, 39], radius=18, fill=(20, 60, 30, 200), outline=(150, 230, 120, 255), width=3)
    # Four footsteps walking right, alternately high and low.
    for i, x in enumerate((18, 42, 66, 90)):
        y = 10 if i % 2 == 0 else 20
        draw.ellipse([x, y, x + 12, y + 9], fill=(230, 250, 200, 255))
        draw.ellipse([x + 13, y + 2, x + 17, y + 7], fill=(230, 250, 200, 255))
    return img


def pictures():
    yield "NG_Circle.png", _circle()
    yield "NG_Hand.png", _hand()
    # The auto-path armature's one-frame sheet.
    yield "auto_path0.png", _auto_path()
