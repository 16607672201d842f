"""Pictures of the common dialogs and widgets: the two cloud halves of the blocking layer, the
count-down's digits and colons in brown and in blue, and the one-frame sheet of the waiting
animation (the goods frames and backgrounds come with the icons). Every picture is drawn here; none
is copied."""

from PIL import Image, ImageDraw

# The blocking layer's halves are 600 units wide and cover the UI's height.
CLOUD_SIZE = (600, 640)
DIGIT_SIZE = (20, 28)

BROWN = (120, 72, 30, 255)
BLUE = (40, 96, 200, 255)

# Seven-segment shapes of the ten digits: top, upper right, lower right, bottom, lower left,
# upper left, middle.
SEGMENTS = {
    0: "abcdef", 1: "bc", 2: "abdeg", 3: "abcdg", 4: "bcfg",
    5: "acdfg", 6: "acdefg", 7: "abc", 8: "abcdefg", 9: "abcdfg",
}


def _cloud(mirror):
    w, h = CLOUD_SIZE
    image = Image.new("RGBA", CLOUD_SIZE, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, w - 120, h], fill=(236, 240, 248, 255))
    # A soft edge of overlapping puffs where the halves meet.
    for i, y in enumerate(range(-40, h + 40, 90)):
        r = 70 + (i % 3) * 15
        draw.ellipse([w - 120 - r, y - r, w - 120 + r, y + r], fill=(236, 240, 248, 255))
    for i, y in enumerate(range(0, h, 120)):
        r = 40 + (i % 2) * 20
        draw.ellipse([w - 240 - r, y - r, w - 240 + r, y + r], fill=(214, 222, 236, 255))
    return image.transpose(Image.FLIP_LEFT_RIGHT) if mirror else image


def _digit(value, colour):
    w, h = DIGIT_SIZE
    image = Image.new("RGBA", DIGIT_SIZE, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    t = 3
    mid = h // 2
    boxes = {
        "a": [t, 0, w - t - 1, t], "b": [w - t - 1, t, w - 1, mid], "c": [w - t - 1, mid, w - 1, h - t - 1],
        "d": [t, h - t - 1, w - t - 1, h - 1], "e": [0, mid, t, h - t - 1], "f": [0, t, t, mid],
        "g": [t, mid - 1, w - t - 1, mid + 1],
    }
    for segment in SEGMENTS[value]:
        draw.rectangle(boxes[segment], fill=colour)
    return image


def _colon(colour):
    w, h = DIGIT_SIZE
    image = Image.new("RGBA", DIGIT_SIZE, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    for y in (h // 3, 2 * h // 3):
        draw.ellipse([w // 2 - 3, y - 3, w // 2 + 3, y + 3], fill=colour)
    return image


def pictures():
    yield "mask_cloud_l.png", _cloud(False)
    yield "mask_cloud_r.png", _cloud(True)
    for name, colour in (("brown", BROWN), ("blue", BLUE)):
        for value in range(10):
            yield "comm_%s_num_%d.png" % (name, value), _digit(value, colour)
        yield "comm_%s_colon.png" % name, _colon(colour)
    dot = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    ImageDraw.Draw(dot).ellipse([0, 0, 15, 15], fill=(240, 240, 240, 255))
    # The waiting armature's one-frame sheet.
    yield "comm_waiting0.png", dot
