"""Drawing helpers the art modules share: a font fontconfig finds, gradients, panels and buttons
(the icons, each a picture of what it shows, are _pictogram's). Every picture is drawn here;
nothing is loaded from elsewhere."""
import functools
import subprocess

from PIL import Image, ImageDraw, ImageFont


@functools.lru_cache(maxsize=None)
def _font_path(pattern):
    try:
        out = subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True, text=True,
                             timeout=10, check=False)
        return out.stdout.strip() or None
    except (OSError, subprocess.SubprocessError):
        return None


@functools.lru_cache(maxsize=None)
def font(size, bold=True):
    path = _font_path("DejaVu Sans:bold" if bold else "DejaVu Sans")
    if path:
        try:
            return ImageFont.truetype(path, size)
        except OSError:
            pass
    return ImageFont.load_default()


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def vertical_gradient(size, top, bottom):
    w, h = size
    img = Image.new("RGBA", size)
    draw = ImageDraw.Draw(img)
    for y in range(h):
        draw.line([(0, y), (w, y)], fill=mix(top, bottom, y / max(1, h - 1)) + (255,))
    return img


def panel(size, fill, border, radius=12, width=3):
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle([0, 0, size[0] - 1, size[1] - 1], radius=radius, fill=fill, outline=border, width=width)
    return img


def fitting_font(draw, text, size, width, bold=True):
    """The font of the size, made smaller until the text fits the width."""
    f = font(size, bold)
    while size > 8:
        box = draw.textbbox((0, 0), text, font=f)
        if box[2] - box[0] <= width:
            break
        size -= 1
        f = font(size, bold)
    return f


def digit_map(chars, colour, size=18, cell=(14, 22)):
    """An atlas label's character map: each character centred in its cell, side by side. A cell too
    narrow for a character at the size has it drawn smaller (centred_text), so a map whose digits
    stand beside words needs cells wide enough to keep their size."""
    img = Image.new("RGBA", (cell[0] * len(chars), cell[1]), (0, 0, 0, 0))
    for i, c in enumerate(chars):
        glyph = centred_text(Image.new("RGBA", cell, (0, 0, 0, 0)), c, size, colour=colour)
        img.paste(glyph, (i * cell[0], 0), glyph)
    return img


def centred_text(img, text, size, colour=(255, 255, 255, 255), shadow=(0, 0, 0, 160), bold=True, dy=0):
    """The text centred on the picture; a text wider than the picture (less a small margin) is drawn
    smaller, never cut."""
    draw = ImageDraw.Draw(img)
    f = fitting_font(draw, text, size, img.width - max(4, img.width // 12), bold)
    box = draw.textbbox((0, 0), text, font=f)
    x = (img.width - (box[2] - box[0])) // 2 - box[0]
    y = (img.height - (box[3] - box[1])) // 2 - box[1] + dy
    if shadow:
        draw.text((x + 2, y + 2), text, font=f, fill=shadow)
    draw.text((x, y), text, font=f, fill=colour)
    return img


def button(size, colour, pressed=False, text=None):
    """A rounded button; the pressed state is darker and one pixel lower."""
    base = mix(colour, (0, 0, 0), 0.25) if pressed else colour
    img = panel(size, base + (255,), mix(colour, (0, 0, 0), 0.55) + (255,), radius=min(size) // 3)
    if not pressed:
        # A translucent shine, blended over the face (drawing would replace the pixels).
        shine = Image.new("RGBA", size, (0, 0, 0, 0))
        ImageDraw.Draw(shine).rounded_rectangle([4, 3, size[0] - 5, size[1] // 2], radius=min(size) // 4,
                                                fill=(255, 255, 255, 70))
        img = Image.alpha_composite(img, shine)
    if text:
        centred_text(img, text, max(10, size[1] // 2 - 2), dy=1 if pressed else 0)
    return img
