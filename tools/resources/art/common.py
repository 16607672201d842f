"""Pictures of the common dialogs and widgets: the two cloud halves of the blocking layer, the
count-down's digits and colons in brown and in blue, the goods quality frames and backgrounds, and
the one-frame sheet of the waiting animation. Every picture is drawn here; none is copied."""

from PIL import Image, ImageDraw

# The blocking layer's halves are 600 units wide and cover the UI's height.
CLOUD_SIZE = (600, 640)
DIGIT_SIZE = (20, 28)
GOODS_SIZE = (80, 80)

BROWN = (120, 72, 30, 255)
BLUE = (40, 96, 200, 255)
# Quality frames from the lowest colour up: green, blue, purple, orange.
FRAME_COLOURS = [(60, 170, 70, 255), (50, 110, 220, 255), (150, 60, 200, 255), (230, 140, 30, 255)]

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


def _frame(colour):
    image = Image.new("RGBA", GOODS_SIZE, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, GOODS_SIZE[0] - 1, GOODS_SIZE[1] - 1], outline=colour, width=5)
    return image


def _background(fill, edge):
    image = Image.new("RGBA", GOODS_SIZE, fill)
    draw = ImageDraw.Draw(image)
    draw.rectangle([3, 3, GOODS_SIZE[0] - 4, GOODS_SIZE[1] - 4], outline=edge, width=2)
    return image


def pictures():
    yield "mask_cloud_l.png", _cloud(False)
    yield "mask_cloud_r.png", _cloud(True)
    for name, colour in (("brown", BROWN), ("blue", BLUE)):
        for value in range(10):
            yield "comm_%s_num_%d.png" % (name, value), _digit(value, colour)
        yield "comm_%s_colon.png" % name, _colon(colour)
    for index, colour in enumerate(FRAME_COLOURS):
        yield "comm_frame_obj_%d.png" % index, _frame(colour)
    yield "commn_obj_bkg.png", _background((70, 52, 36, 255), (110, 84, 58, 255))
    yield "common_bkg_empty.png", _background((40, 40, 40, 255), (80, 80, 80, 255))
    dot = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    ImageDraw.Draw(dot).ellipse([0, 0, 15, 15], fill=(240, 240, 240, 255))
    # The waiting armature's one-frame sheet.
    yield "comm_waiting0.png", dot
