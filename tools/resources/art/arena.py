"""The arena screens, the leaderboards and the rank ladder: the hub's backdrop and target card, the
fight log's result stamps and arrows, the red point, the rule picture, the digit maps of the atlas
labels, the leaderboard medals, row backdrop and tab titles, the map's leaderboard entrance and the
25 hero heads of the rows without avatars."""
import colorsys
import math

from PIL import Image, ImageDraw

from . import _draw, _pictogram

# The hero head table, in its order (entry 11 keeps its doubled extension: rows name it so).
HEADS = ["baihu", "bainiu", "chen", "chenmo", "difa", "dp", "fatiao", "feilong", "fenghuan", "fengxing",
         "fuwang", "ghoul.png", "gugong", "haiming", "jumo", "kaer", "lanmao", "laolu", "laoniu", "laoshu",
         "liulang", "longqi", "mami", "meidusa", "mengma"]
# The ranking types the embedded server lists, with their tab words.
RANK_TYPES = {101: "Level", 102: "Silver", 104: "Expedition"}


_HAIRS = [(60, 40, 30, 255), (200, 170, 90, 255), (150, 60, 40, 255), (30, 30, 35, 255), (200, 200, 205, 255)]


def _head(index):
    """A rival's face: one of the 25 heads, each its own colour and look (hair, beard, hood, cap)."""
    hue = (index * 0.137) % 1.0
    r, g, b = (int(c * 255) for c in colorsys.hsv_to_rgb(hue, 0.55, 0.85))
    hair = _HAIRS[index % len(_HAIRS)]
    kind = (index // len(_HAIRS)) % 5
    look = [dict(hair=hair), dict(hair=hair, beard=True), dict(hair=hair, long_hair=True),
            dict(hood=(r // 2, g // 2, b // 2, 255)), dict(hair=hair, cap=(110, 80, 50, 255))][kind]
    return _pictogram.hero_face(96, (r, g, b), look)


def _arrow(up, colour):
    img = Image.new("RGBA", (24, 28), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    if up:
        draw.polygon([(12, 1), (23, 13), (16, 13), (16, 27), (8, 27), (8, 13), (1, 13)], fill=colour)
    else:
        draw.polygon([(12, 27), (23, 15), (16, 15), (16, 1), (8, 1), (8, 15), (1, 15)], fill=colour)
    return img


def _medal(colour, number):
    img = Image.new("RGBA", (60, 60), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.polygon([(14, 0), (26, 0), (32, 22), (20, 22)], fill=(180, 40, 40, 255))
    draw.polygon([(34, 0), (46, 0), (40, 22), (28, 22)], fill=(40, 60, 180, 255))
    draw.ellipse([8, 16, 52, 58], fill=colour + (255,), outline=(80, 60, 20, 255), width=3)
    return _draw.centred_text(img, str(number), 22, dy=7)


def _entrance():
    img = Image.new("RGBA", (96, 120), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    # A notice board on a post with three bars of a ranking.
    draw.rectangle([44, 60, 52, 119], fill=(110, 70, 40, 255))
    draw.rounded_rectangle([4, 4, 91, 70], radius=10, fill=(150, 100, 50, 255), outline=(70, 40, 20, 255), width=3)
    for i, (height, colour) in enumerate(((40, (240, 200, 60)), (30, (200, 200, 210)), (22, (200, 130, 70)))):
        x = (30, 10, 52)[i] + 6
        draw.rectangle([x, 62 - height, x + 22, 62], fill=colour + (255,), outline=(60, 40, 20, 255))
    return img


def _rule():
    img = _draw.panel((520, 300), (60, 45, 30, 255), (200, 160, 90, 255), radius=14)
    draw = ImageDraw.Draw(img)
    lines = ["Arena rules", "", "1. Challenge a rival ranked near you.",
             "2. Win and you take the better rank.", "3. A cool-down follows every challenge.",
             "4. Awards are sent by rank every day."]
    for i, line in enumerate(lines):
        draw.text((24, 20 + i * 40), line, font=_draw.font(26 if i == 0 else 20, i == 0), fill=(255, 240, 200, 255))
    return img


def _stamp(text, colour):
    img = _draw.panel((80, 44), colour + (255,), (255, 240, 200, 255), radius=10, width=3)
    return _draw.centred_text(img, text, 20)


def pictures():
    for index, name in enumerate(HEADS):
        yield "hero_head_%s.png" % name, _head(index)
    yield "rank_entrance.png", _entrance()
    yield "arena_new_bg.png", _draw.vertical_gradient((900, 600), (70, 50, 40), (25, 20, 18))
    yield "arena_new_card.png", _draw.panel((186, 300), (80, 60, 42, 255), (200, 160, 90, 255), radius=14)
    red = Image.new("RGBA", (20, 20), (0, 0, 0, 0))
    ImageDraw.Draw(red).ellipse([1, 1, 18, 18], fill=(230, 30, 30, 255), outline=(255, 220, 200, 255), width=2)
    yield "arena_new_red_point.png", red
    yield "arena_new_rule.png", _rule()
    yield "arena_new_win.png", _stamp("Won", (40, 150, 60))
    yield "arena_new_fail.png", _stamp("Lost", (150, 50, 40))
    yield "arena_new_up_arrow.png", _arrow(True, (60, 220, 80, 255))
    yield "arena_new_down_arrow.png", _arrow(False, (230, 60, 50, 255))
    yield "arena_new_num.png", _draw.digit_map("0123456789", (255, 220, 120, 255), 20, (16, 24))
    yield "arena_new_small_num.png", _draw.digit_map("0123456789", (255, 240, 200, 255), 15, (12, 18))
    yield "rk_num.png", _draw.digit_map("0123456789", (255, 255, 255, 255), 20, (16, 24))
    yield "rk_1st.png", _medal((240, 200, 60), 1)
    yield "rk_2nd.png", _medal((200, 200, 210), 2)
    yield "rk_3rd.png", _medal((200, 130, 70), 3)
    yield "rk_top_bg.png", _draw.panel((666, 78), (90, 66, 40, 255), (220, 180, 90, 255), radius=12)
    for rank_type, word in RANK_TYPES.items():
        for look, colour in ((1, (255, 230, 180, 255)), (2, (60, 30, 10, 255))):
            title = Image.new("RGBA", (160, 52), (0, 0, 0, 0))
            yield "rk_title_%d_%d.png" % (rank_type, look), _draw.centred_text(title, word, 22, colour=colour,
                                                                               shadow=None)
