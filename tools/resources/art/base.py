"""Pictures the engine itself falls back on."""
from PIL import Image, ImageDraw


def pictures():
    # The texture shown where a named picture is missing: a magenta and black checker, loud on purpose.
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 255))
    draw = ImageDraw.Draw(img)
    for y in range(0, 32, 8):
        for x in range(0, 32, 8):
            if (x // 8 + y // 8) % 2 == 0:
                draw.rectangle([x, y, x + 7, y + 7], fill=(255, 0, 255, 255))
    yield "missing_texture.png", img
