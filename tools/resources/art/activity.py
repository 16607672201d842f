"""The activity hub: its window, the list cells of the nine sample activities and their selection
frame and red point, the page and description pictures the server names, the claim, buy, go and draw
buttons, the goal and award markers, the attribute bars, the award pop-up and the digit maps of its
atlas labels (the award counts' map starts with "/"). The lucky box, the unknown award and the hero
card pictures are the shop's and the roster's."""
from PIL import Image, ImageDraw

from . import _draw

KINDS = {1: "Month card", 2: "First recharge", 3: "Growth plan", 4: "Recharge goals", 5: "Online awards",
         6: "Login awards", 7: "Hero draw", 8: "News", 9: "Elite awards"}
COLOURS = {1: (200, 150, 50), 2: (210, 80, 60), 3: (80, 170, 90), 4: (150, 90, 200), 5: (60, 140, 210),
           6: (60, 180, 170), 7: (220, 120, 40), 8: (120, 120, 160), 9: (180, 60, 120)}


def _word(size, text, colour=(255, 230, 170, 255)):
    return _draw.centred_text(Image.new("RGBA", size, (0, 0, 0, 0)), text, max(12, size[1] // 2), colour=colour)


def _mark(text, colour):
    return _draw.centred_text(_draw.panel((96, 36), colour + (230,), (255, 255, 255, 200), radius=10, width=2), text, 16)


def pictures():
    yield "act_window.png", _draw.panel((120, 120), (40, 32, 26, 250), (210, 170, 100, 255), radius=18, width=4)
    yield "act_page_bg.png", _draw.panel((120, 120), (60, 48, 36, 240), (140, 110, 70, 255), radius=14, width=3)
    yield "act_btn_close.png", _draw.button((48, 48), (180, 50, 40), text="X")
    for kind, name in KINDS.items():
        colour = COLOURS[kind]
        cell = _draw.panel((180, 86), colour + (255,), _draw.mix(colour, (255, 255, 255), 0.5) + (255,), radius=12)
        yield "act_list_%d.png" % kind, _draw.centred_text(cell, name, 20)
        page = _draw.vertical_gradient((700, 520), _draw.mix(colour, (20, 16, 12), 0.55), (24, 20, 16))
        yield "act_page_%d.png" % kind, page
        banner = _draw.panel((700, 110), _draw.mix(colour, (0, 0, 0), 0.3) + (235,), colour + (255,), radius=12)
        yield "act_dscp_%d.png" % kind, _draw.centred_text(banner, name, 30, dy=-22)
    yield "act_select_box.png", _draw.panel((190, 96), (0, 0, 0, 0), (255, 240, 120, 255), radius=14, width=5)
    dot = Image.new("RGBA", (20, 20), (0, 0, 0, 0))
    ImageDraw.Draw(dot).ellipse((0, 0, 19, 19), fill=(230, 30, 30, 255), outline=(255, 255, 255, 255))
    yield "act_hint.png", dot
    for name, colour, text in (("get", (60, 160, 80), "Claim"), ("got", (110, 110, 110), "Claimed"),
                               ("more", (90, 110, 160), "All awards"), ("buy", (200, 140, 40), "Buy"),
                               ("recharge", (200, 90, 40), "Recharge"), ("notdone", (90, 90, 90), "Not yet"),
                               ("go", (60, 130, 200), "Go"), ("draw", (200, 140, 40), "Draw"),
                               ("free", (60, 170, 90), "Free"), ("again", (200, 140, 40), "Again"),
                               ("back", (110, 110, 110), "Back")):
        yield "act_btn_%s.png" % name, _draw.button((120, 48), colour, text=text)
    yield "act_cell_bg.png", _draw.panel((100, 110), (50, 40, 30, 230), (120, 96, 70, 255), radius=10)
    yield "act_row_bg.png", _draw.panel((680, 120), (50, 40, 30, 230), (120, 96, 70, 255), radius=12)
    for name, colour, text in (("complete", (60, 160, 80), "Done"), ("over_due", (120, 60, 60), "Expired"),
                               ("doing", (200, 150, 40), "In progress"), ("not_open", (90, 90, 90), "Not open"),
                               ("wait", (90, 90, 110), "Wait"), ("geted", (110, 110, 110), "Claimed"),
                               ("get", (60, 160, 80), "Ready")):
        yield "act_mark_%s.png" % name, _mark(text, colour)
    yield "act_bar_bg.png", _draw.panel((200, 18), (30, 24, 20, 255), (120, 96, 70, 255), radius=6, width=2)
    yield "act_bar.png", _draw.panel((200, 18), (230, 170, 40, 255), (255, 220, 120, 255), radius=6, width=2)
    for name, text in (("phy_atk", "Attack"), ("phy_def", "Defence"), ("magic_atk", "Magic"), ("magic_def", "Ward")):
        yield "act_word_%s.png" % name, _word((90, 24), text)
    yield "act_award_bg.png", _draw.panel((420, 300), (40, 32, 26, 250), (230, 190, 90, 255), radius=16, width=4)
    yield "act_time_bg.png", _draw.panel((60, 30), (20, 16, 12, 200), (150, 120, 70, 255), radius=8, width=2)
    yield "act_digits.png", _draw.digit_map("0123456789", (255, 240, 190, 255))
    # The counts print as "/%d": the "/" is drawn as a times sign, so "/2" reads as two of the goods.
    yield "act_count_digits.png", _draw.digit_map("\u00d70123456789", (255, 255, 255, 255))
