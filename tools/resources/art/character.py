"""The sheets of the armature exports in resources/armature: the leading actor's body and head and
the portal's ring, placed where the sheets' frame lists say."""
from PIL import Image, ImageDraw

PACKAGE = "armature.pkg"


def _actor():
    img = Image.new("RGBA", (128, 128), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    # "1001_body.png" at (0, 0) 64 x 96, "1001_head.png" at (64, 0) 48 x 48.
    draw.rounded_rectangle([8, 4, 55, 95], radius=12, fill=(70, 100, 170, 255), outline=(30, 40, 80, 255), width=3)
    draw.rectangle([14, 60, 49, 70], fill=(150, 110, 60, 255))
    draw.ellipse([66, 2, 109, 45], fill=(240, 200, 160, 255), outline=(120, 80, 50, 255), width=3)
    draw.ellipse([78, 16, 84, 22], fill=(30, 30, 30, 255))
    draw.ellipse([92, 16, 98, 22], fill=(30, 30, 30, 255))
    return img


def _portal():
    img = Image.new("RGBA", (128, 128), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    # "portal_ring.png" at (0, 0) 96 x 128.
    draw.ellipse([4, 4, 91, 123], outline=(120, 200, 255, 255), width=8)
    draw.ellipse([18, 18, 77, 109], fill=(160, 220, 255, 140))
    return img


def pictures():
    yield "1001_0_stand0.png", _actor()
    yield "portal_gate0.png", _portal()
