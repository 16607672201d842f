"""The battle screen: the three number fonts (damage in red from '-', heal in green and mana in
yellow from '+', 24 x 34 each) and the plate under floating texts, the silver flake of a beaten
enemy's silver, the stars, the win light and the lose and time-out words, the bars, the HUD
buttons, and the chest icons."""
import math

from PIL import Image, ImageDraw

from . import _draw, _pictogram

GLYPH = (24, 34)


def _number_font(first, colour):
    """Every character from first to '9' in character-code order, one 24 x 34 cell each."""
    chars = [chr(c) for c in range(ord(first), ord("9") + 1)]
    w, h = GLYPH
    img = Image.new("RGBA", (w * len(chars), h), (0, 0, 0, 0))
    for i, ch in enumerate(chars):
        cell = Image.new("RGBA", GLYPH, (0, 0, 0, 0))
        if ch in "0123456789+-":
            cell = _draw.centred_text(cell, ch, h - 6, colour=colour, shadow=(0, 0, 0, 200))
        img.paste(cell, (i * w, 0), cell)
    return img


def _star(size, fill, outline):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    c = size / 2
    points = []
    for k in range(10):
        r = c - 2 if k % 2 == 0 else (c - 2) * 0.45
        a = math.pi / 2 + k * math.pi / 5
        points.append((c + r * math.cos(a), c - r * math.sin(a)))
    ImageDraw.Draw(img).polygon(points, fill=fill, outline=outline)
    return img


def _word(text, colour):
    img = Image.new("RGBA", (360, 120), (0, 0, 0, 0))
    return _draw.centred_text(img, text, 64, colour=colour, shadow=(0, 0, 0, 220))


def _light(size):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    c = size / 2
    for k in range(12):
        a = k * math.pi / 6
        b = a + math.pi / 14
        draw.polygon([(c, c), (c + c * math.cos(a), c + c * math.sin(a)), (c + c * math.cos(b), c + c * math.sin(b))],
                     fill=(255, 230, 120, 110))
    return img


def _spark(size):
    """A soft white dot, brightest at its centre: the texture particles tint with their colours."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c) / (size / 2)
            if d < 1:
                img.putpixel((x, y), (255, 255, 255, int(255 * (1 - d) ** 1.5)))
    return img


def _chest(size, lid_open):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.rectangle([3, size // 2, size - 4, size - 4], fill=(150, 90, 30, 255), outline=(70, 40, 10, 255), width=2)
    lid = [3, size // 4, size - 4, size // 2] if not lid_open else [3, 2, size - 4, size // 4]
    draw.rectangle(lid, fill=(190, 120, 40, 255), outline=(70, 40, 10, 255), width=2)
    draw.rectangle([size // 2 - 3, size // 2 - 2, size // 2 + 3, size // 2 + 6], fill=(250, 210, 60, 255))
    return img


def _silver_flake(size):
    """A small bright coin seen edge-on, white at its glint: the silver a beaten enemy gives off."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.ellipse([1, size // 4, size - 2, size - 1 - size // 4], fill=(200, 206, 214, 255), outline=(110, 116, 128, 255))
    draw.ellipse([size // 4, size // 4 + 2, size // 2, size // 2], fill=(255, 255, 255, 255))
    return img


def pictures():
    # The plate under a floating number or skill name: dark enough that every colour of text reads
    # on it at 3:1 or more, whatever ground lies under it.
    yield "battle_text_backing.png", _draw.panel((48, 24), (14, 10, 8, 225), (14, 10, 8, 225), radius=8, width=1)
    yield "battle_silver_flake.png", _silver_flake(16)
    yield "fire_number.png", _number_font("-", (255, 60, 40, 255))
    yield "fire_number_green.png", _number_font("+", (90, 240, 90, 255))
    yield "fire_number_yellow.png", _number_font("+", (255, 220, 60, 255))
    yield "battle_full_star.png", _star(80, (255, 210, 40, 255), (140, 90, 10, 255))
    yield "battle_empty_star.png", _star(80, (70, 60, 50, 255), (30, 25, 20, 255))
    yield "hero_star.png", _star(14, (255, 210, 40, 255), (140, 90, 10, 255))
    yield "battle_win_light.png", _light(320)
    yield "particle_spark.png", _spark(32)
    yield "battle_fail_word.png", _word("DEFEAT", (200, 60, 50, 255))
    yield "battle_timeout_word.png", _word("TIME UP", (230, 160, 40, 255))
    yield "battle_time_bar.png", _draw.vertical_gradient((240, 14), (250, 230, 120), (200, 150, 40))
    yield "battle_hp_bar.png", _draw.vertical_gradient((88, 14), (120, 240, 90), (40, 150, 40))
    yield "battle_mp_bar.png", _draw.vertical_gradient((88, 14), (110, 170, 255), (40, 80, 200))
    yield "battle_exp_bar.png", _draw.vertical_gradient((380, 14), (250, 200, 90), (200, 120, 30))
    yield "battle_btn_auto.png", _draw.button((72, 48), (110, 110, 110), text="AUTO")
    yield "battle_btn_auto_on.png", _draw.button((72, 48), (60, 170, 80), pressed=True, text="AUTO")
    yield "battle_btn_pause.png", _draw.button((48, 48), (90, 90, 140), text="II")
    yield "battle_btn_next.png", _draw.button((96, 56), (60, 150, 210), text="NEXT")
    yield "battle_btn_sound_on.png", _pictogram.icon(56, (60, 150, 90), "sound_on")
    yield "battle_btn_sound_off.png", _pictogram.icon(56, (120, 60, 60), "sound_off")
    lock = Image.new("RGBA", (24, 24), (0, 0, 0, 0))
    d = ImageDraw.Draw(lock)
    d.arc([5, 1, 18, 16], 180, 360, fill=(230, 230, 230, 255), width=3)
    d.rectangle([3, 10, 20, 22], fill=(220, 180, 60, 255), outline=(90, 60, 20, 255))
    yield "battle_lock.png", lock
    yield "battle_award_icon.png", _chest(28, False)
    yield "battle_award_box.png", _chest(48, False)
    yield "battle_award_open.png", _chest(48, True)
    yield "battle_award_close.png", _chest(64, False)
    yield "battle_award_light.png", _light(160)
    # The life box over a fighter: the frame, the pale trailing bar, and one bar per camp.
    yield "hero_life_box.png", _draw.panel((80, 10), (30, 25, 20, 220), (10, 8, 6, 255), radius=3, width=1)
    yield "hero_life_cell.png", _draw.vertical_gradient((80, 10), (255, 250, 230), (200, 190, 170))
    yield "hero_life_1.png", _draw.vertical_gradient((80, 10), (120, 240, 90), (40, 150, 40))
    yield "hero_life_2.png", _draw.vertical_gradient((80, 10), (255, 110, 90), (170, 30, 30))
    # A foe felled, a spell or a blow warded off, a spell or a blow softened.
    yield "battle_kill_blue.png", _pictogram.icon(40, (50, 110, 220), "skull", inset=0.08)
    yield "battle_mag_immunity.png", _pictogram.icon(40, (120, 70, 200), "ward_magic", inset=0.08)
    yield "battle_phy_immunity.png", _pictogram.icon(40, (200, 120, 40), "ward_blow", inset=0.08)
    yield "battle_mag_reduce.png", _pictogram.icon(40, (90, 90, 170), "weak_magic", inset=0.08)
    yield "battle_phy_reduce.png", _pictogram.icon(40, (160, 110, 70), "weak_blow", inset=0.08)
