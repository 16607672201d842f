"""The main screen over the map: the level and mail digits, the VIP badges and marks, the menu items'
icons and the menu handle's arrow, the activity buttons, the chat strip, the NPC talk window and the broadcast strip."""
from PIL import Image, ImageDraw

from . import _draw, _pictogram


def _digits(size, colour):
    """The characters '0' to '9' side by side, each size wide, for an atlas label from '0'."""
    w, h = size
    img = Image.new("RGBA", (w * 10, h), (0, 0, 0, 0))
    for d in range(10):
        cell = Image.new("RGBA", size, (0, 0, 0, 0))
        cell = _draw.centred_text(cell, str(d), h - 4, colour=colour)
        img.paste(cell, (d * w, 0), cell)
    return img


def _handle_arrow(size=24):
    """A left-pointing arrow head: the folded menu opens to the left, and the unfolded menu turns it
    half round, pointing to where the menu folds back."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(2, size // 2), (size - 4, 2), (size - 4, size - 3)], fill=(255, 245, 200, 255),
              outline=(60, 40, 20, 255), width=2)
    return img


def pictures():
    yield "main_digits.png", _digits((16, 24), (255, 230, 120, 255))
    yield "mn_handle_arrow.png", _handle_arrow()
    yield "mn_bar.png", _draw.vertical_gradient((240, 28), (200, 130, 40), (130, 70, 15))
    for level in range(16):
        badge = _draw.panel((56, 28), (120, 40, 20, 240), (250, 200, 80, 255), radius=8, width=2)
        yield "mn_vip_%u.png" % level, _draw.centred_text(badge, "V%u" % level, 18)
        if level != 3:  # the characters' module draws the level-3 mark
            mark = _draw.panel((36, 18), (150, 60, 20, 240), (250, 210, 90, 255), radius=6, width=1)
            yield "recharge_vip_%u.png" % level, _draw.centred_text(mark, "V%u" % level, 12)
    yield "btn_channel_lumo.png", _pictogram.icon(64, (60, 160, 90), "account", inset=0.08)
    for name, letter, colour in (("hero", "H", (200, 90, 60)), ("bag", "B", (150, 110, 60)),
                                 ("talent", "T", (90, 120, 200)), ("rune", "R", (130, 80, 180)),
                                 ("enchant", "E", (60, 160, 160)), ("lottery", "L", (220, 170, 40)),
                                 ("store", "S", (60, 150, 70)), ("setting", "O", (120, 120, 120)),
                                 ("task", "Q", (200, 140, 60)), ("rank", "K", (160, 60, 90)),
                                 ("arena", "A", (190, 60, 50)), ("expedition", "X", (70, 110, 160)),
                                 ("ranknew", "N", (110, 70, 150)), ("copy", "D", (170, 90, 40)),
                                 ("sign", "G", (80, 150, 210)), ("pray", "P", (220, 120, 160)),
                                 ("midas", "M", (230, 190, 50)), ("activity", "V", (230, 90, 40)),
                                 ("monthcard", "C", (90, 170, 120)), ("mail", "@", (170, 150, 110)),
                                 ("chat", "#", (100, 140, 180)), ("role", "I", (150, 120, 90))):
        # The main screen writes each button's word over its bottom strip.
        yield "mn_btn_%s.png" % name, _pictogram.icon(72, colour, name, inset=0.08, word_room=16)
    # The small buttons by the purse and the strength bar, and the coin game's.
    for name, colour in (("gold", (60, 160, 60)), ("silver", (60, 120, 190)), ("strength", (60, 160, 60))):
        yield "mn_btn_plus_%s.png" % name, _pictogram.icon(28, colour, "plus", inset=0.1)
    yield "mn_btn_mario.png", _pictogram.icon(40, (80, 140, 200), "coin_game", inset=0.08)
    # The close mark of the talk window and the role screens.
    yield "comm_btn_close.png", _pictogram.icon(40, (190, 50, 40), "close", inset=0.2)
    hint = Image.new("RGBA", (20, 20), (0, 0, 0, 0))
    ImageDraw.Draw(hint).ellipse([1, 1, 18, 18], fill=(230, 30, 30, 255), outline=(255, 255, 255, 255))
    yield "mn_hint.png", hint
    yield "mn_chat_bkg.png", _draw.panel((420, 130), (20, 20, 30, 150), (80, 80, 100, 200), radius=8, width=1)
    yield "npc_talk_bkg.png", _draw.panel((764, 240), (50, 38, 30, 255), (210, 170, 100, 255), radius=16, width=4)
    yield "broadcast_bkg.png", _draw.panel((400, 36), (20, 20, 20, 200), (220, 180, 80, 255), radius=10, width=2)
