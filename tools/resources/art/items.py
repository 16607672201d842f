"""The item detail, the book-part combining and the mail attachments: the detail's section title
pictures and section background, the combining arrow, the attachment count box and its digits from '/' on, and the mail
list's read and unread marks."""
from PIL import Image, ImageDraw

from . import _draw, _pictogram


def _title(text):
    img = Image.new("RGBA", (200, 40), (0, 0, 0, 0))
    return _draw.centred_text(img, text, 24, colour=(255, 220, 140, 255))


def _arrow():
    img = Image.new("RGBA", (100, 40), (0, 0, 0, 0))
    ImageDraw.Draw(img).polygon([(4, 12), (64, 12), (64, 2), (96, 20), (64, 38), (64, 28), (4, 28)],
                                fill=(240, 200, 80, 255), outline=(120, 80, 20, 255))
    return img


def _digits(size, colour):
    """The characters '/' and '0' to '9' side by side, each size wide, for an atlas label from '/'."""
    w, h = size
    chars = "/0123456789"
    img = Image.new("RGBA", (w * len(chars), h), (0, 0, 0, 0))
    for i, c in enumerate(chars):
        cell = _draw.centred_text(Image.new("RGBA", size, (0, 0, 0, 0)), c, h - 6, colour=colour)
        img.paste(cell, (i * w, 0), cell)
    return img


def pictures():
    yield "ID_Font_Combine.png", _title("Combines into")
    yield "ID_Font_EquipHero.png", _title("Worn by")
    yield "ID_Font_GetWay.png", _title("Dropped in")
    # Nine-sliced with the centre at (260, 70), one point wide and high.
    yield "ID_Frame_Bg1.png", _draw.panel((521, 141), (58, 46, 34, 235), (170, 130, 80, 255), radius=16, width=3)
    yield "cbp_arrow.png", _arrow()
    # Nine-sliced with the centre at (25, 25), four points wide and high.
    yield "activity_obj_num_box.png", _draw.panel((54, 54), (20, 16, 12, 200), (150, 120, 70, 255), radius=10, width=2)
    yield "daysign_nums.png", _digits((24, 33), (255, 240, 180, 255))
    yield "mail_unread.png", _pictogram.icon(40, (230, 180, 60), "mail", inset=0.06)
    yield "mail_read.png", _pictogram.icon(40, (120, 110, 100), "mail", inset=0.06)
