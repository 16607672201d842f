"""The lottery, recharge, gold exchange and strength buying screens: the lottery's cards, boxes,
buttons, free-draw marks and digits; the recharge screen's frame, offer cells, arrows, VIP page and
level digits; the exchange popups' frame and buttons; the unknown award's question mark."""
import math

from PIL import Image, ImageDraw

from . import _draw, _pictogram

SILVER = (170, 180, 200)
GOLD = (230, 180, 50)


def _box(size, colour, opened):
    w, h = size
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    wood = _draw.mix(colour, (90, 50, 20), 0.55) + (255,)
    rim = _draw.mix(colour, (255, 255, 255), 0.2) + (255,)
    body_top = int(h * 0.45)
    draw.rounded_rectangle([8, body_top, w - 9, h - 6], radius=10, fill=wood, outline=rim, width=4)
    if opened:
        # The lid thrown back and light pouring out.
        draw.polygon([(12, body_top - 4), (w - 13, body_top - 4), (w - 30, 10), (30, 10)], fill=rim)
        draw.ellipse([w * 0.25, body_top - 30, w * 0.75, body_top + 20], fill=(255, 250, 200, 230))
    else:
        draw.rounded_rectangle([4, int(h * 0.22), w - 5, body_top + 6], radius=12, fill=wood, outline=rim, width=4)
        draw.rectangle([w // 2 - 12, body_top - 8, w // 2 + 12, body_top + 20], fill=rim)
    return img


def _light(size):
    w, h = size
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    cx, cy = w / 2.0, h / 2.0
    for i in range(16):
        a = i * math.pi / 8
        b = a + math.pi / 20
        r = max(w, h)
        draw.polygon([(cx, cy), (cx + r * math.cos(a), cy + r * math.sin(a)), (cx + r * math.cos(b), cy + r * math.sin(b))],
                     fill=(255, 240, 160, 70))
    return img


def _digits(size, colour):
    w, h = size
    img = Image.new("RGBA", (w * 10, h), (0, 0, 0, 0))
    for d in range(10):
        cell = _draw.centred_text(Image.new("RGBA", size, (0, 0, 0, 0)), str(d), h - 4, colour=colour)
        img.paste(cell, (d * w, 0), cell)
    return img


def _word(size, fill, text, text_size):
    return _draw.centred_text(_draw.panel(size, fill + (230,), _draw.mix(fill, (255, 255, 255), 0.4) + (255,),
                                          radius=min(size) // 3, width=2), text, text_size)


def _slash():
    img = Image.new("RGBA", (16, 28), (0, 0, 0, 0))
    ImageDraw.Draw(img).line([(12, 3), (4, 25)], fill=(150, 90, 40, 255), width=4)
    return img


def _gold_pile(size, coins):
    """An offer's picture: a pile of gold coins, one coin more for each larger offer."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    coin = size * 4 // 5 if coins == 1 else size * 3 // 5
    # The lower row first, each coin beside the one before it, the upper row over them.
    spots = [(0.5, 0.5)] if coins == 1 else [(0.36 + 0.28 * (k % 2), 0.64 - 0.28 * (k // 2)) for k in range(coins)]
    for x, y in spots:
        face = _pictogram.symbol("gold", coin)
        img.paste(face, (int(x * size - coin / 2), int(y * size - coin / 2)), face)
    return img


def _arrow(size, colour, up=False):
    w, h = size
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    if up:
        draw.polygon([(w / 2, 4), (w - 4, h - 4), (4, h - 4)], fill=colour + (255,))
    else:
        # Points left; the code turns the right-hand ones.
        draw.polygon([(4, h / 2), (w - 4, 4), (w - 4, h - 4)], fill=colour + (255,))
    return img


def pictures():
    yield "lottery_bkg.png", _draw.vertical_gradient((960, 640), (60, 30, 70), (20, 10, 30))
    yield "lottery_card_silver.png", _draw.panel((420, 464), (60, 70, 90, 240), SILVER + (255,), radius=20, width=5)
    yield "lottery_card_gold.png", _draw.panel((420, 464), (90, 60, 20, 240), GOLD + (255,), radius=20, width=5)
    yield "lottery_card_base.png", _draw.panel((420, 464), (40, 30, 40, 245), (200, 170, 120, 255), radius=20, width=5)
    yield "lottery_box_silver.png", _box((180, 150), SILVER, False)
    yield "lottery_box_gold.png", _box((180, 150), GOLD, False)
    yield "lottery_new_award_box_close.png", _box((240, 200), GOLD, False)
    yield "lottery_new_award_box_open.png", _box((240, 200), GOLD, True)
    yield "lottery_view_btn.png", _draw.button((180, 56), (70, 130, 200), text="View")
    yield "lottery_arrow_btn.png", _arrow((80, 40), (240, 220, 160), up=True)
    yield "lottery_new_silver_one_btn.png", _draw.button((180, 80), (120, 130, 160), text="Draw 1")
    yield "lottery_new_gold_one_btn.png", _draw.button((180, 80), (210, 150, 40), text="Draw 1")
    yield "lottery_new_free_btn.png", _draw.button((180, 80), (60, 170, 80), text="Free")
    yield "lottery_silver_ten_btn.png", _draw.button((180, 80), (100, 110, 150), text="Draw 10")
    yield "lottery_gold_ten_btn.png", _draw.button((180, 80), (200, 120, 30), text="Draw 10")
    yield "lottery_new_silver_free_font.png", _word((90, 30), (60, 150, 70), "FREE", 18)
    yield "lottery_new_gold_free_font.png", _word((90, 30), (200, 140, 30), "FREE", 18)
    yield "lottery_light_bg.png", _light((600, 420))
    yield "lottery_continue_btn.png", _draw.button((180, 64), (200, 120, 40), text="Again")
    yield "lottery_back_btn.png", _draw.button((180, 64), (90, 100, 130), text="Back")
    yield "lottery_speed_btn.png", _draw.button((120, 56), (80, 150, 190), text=">>")
    yield "lottery_remain_digits.png", _digits((16, 24), (255, 220, 120, 255))
    yield "lottery_icon_silver.png", _pictogram.symbol("silver", 28)
    yield "lottery_icon_gold.png", _pictogram.symbol("gold", 28)
    yield "comm_brown_sprit.png", _slash()
    yield "unknow.png", _pictogram.icon(110, (90, 90, 100), "mystery")

    yield "recharge_bkg.png", _draw.panel((900, 600), (40, 28, 20, 245), (210, 170, 100, 255), radius=18, width=5)
    yield "recharge_title.png", _word((220, 44), (170, 80, 30), "Recharge", 24)
    yield "recharge_title_vip.png", _word((220, 44), (150, 40, 40), "VIP", 24)
    yield "recharge_bar.png", _draw.vertical_gradient((300, 14), (255, 210, 80), (200, 120, 20))
    yield "recharge_btn_vip.png", _draw.button((130, 50), (170, 50, 50), text="VIP")
    yield "recharge_btn_recharge.png", _draw.button((130, 50), (200, 130, 40), text="Offers")
    yield "recharge_selection.png", _draw.panel((248, 206), (255, 230, 120, 90), (255, 230, 120, 255), radius=14, width=5)
    yield "recharge_cell_bkg.png", _draw.panel((236, 194), (70, 50, 35, 240), (150, 120, 80, 255), radius=12, width=3)
    for i in range(4):
        yield "recharge_icon_%d.png" % i, _gold_pile(90, i + 1)
    yield "recharge_recommend.png", _word((60, 30), (200, 40, 40), "HOT", 14)
    yield "recharge_btn_buy.png", _draw.button((150, 44), (60, 160, 80), text="Buy")
    yield "recharge_arrow.png", _arrow((40, 80), (250, 220, 150))
    yield "recharge_vip_page.png", _draw.panel((720, 420), (30, 20, 15, 230), (180, 140, 80, 255), radius=14, width=3)
    yield "recharge_vip_font.png", _word((80, 40), (160, 40, 40), "VIP", 22)
    yield "recharge_privilege_font.png", _word((160, 40), (120, 60, 30), "Privileges", 20)
    yield "recharge_normal_font.png", _word((200, 40), (90, 80, 70), "No VIP level", 20)
    for d in range(10):
        cell = Image.new("RGBA", (28, 40), (0, 0, 0, 0))
        yield "recharge_num_%d.png" % d, _draw.centred_text(cell, str(d), 34, colour=(255, 220, 90, 255))

    yield "midas_bkg.png", _draw.panel((480, 380), (45, 32, 22, 248), (210, 170, 100, 255), radius=16, width=4)
    yield "midas_title.png", _word((200, 40), (190, 140, 40), "Gold to silver", 18)
    yield "strength_title.png", _word((200, 40), (60, 150, 90), "Buy strength", 18)
    yield "midas_arrow.png", _arrow((48, 30), (240, 220, 160)).transpose(Image.FLIP_LEFT_RIGHT)
    yield "midas_use_btn.png", _draw.button((160, 56), (200, 140, 40), text="Use")
    yield "midas_vip_btn.png", _draw.button((160, 56), (170, 50, 50), text="VIP")
    yield "strength_icon.png", _pictogram.icon(36, (60, 170, 90), "strength", inset=0.08)
