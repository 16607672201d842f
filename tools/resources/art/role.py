"""The role card and the role centre: the card's frame, the model's stage, the figure bars, the
chooser's mark, the centre's frame and its reward button before and after the reward is taken
(the account button's picture comes with the main screen)."""
from PIL import Image, ImageDraw

from . import _draw


# The role card's stage and where its model's feet stand (the layout's "img" panel, 90 points up
# from the stage's foot); a picture's rows count from its top.
STAGE = (300, 460)
FEET = (150, STAGE[1] - 90)


def _stage():
    img = _draw.vertical_gradient(STAGE, (70, 90, 130), (40, 34, 30))
    draw = ImageDraw.Draw(img)
    # The floor the model stands on, around its feet.
    x, y = FEET
    draw.ellipse([x - 110, y - 30, x + 110, y + 30], fill=(90, 70, 50, 255), outline=(200, 170, 110, 255), width=3)
    return img


def _select():
    img = Image.new("RGBA", (88, 88), (0, 0, 0, 0))
    ImageDraw.Draw(img).rounded_rectangle([1, 1, 86, 86], radius=10, outline=(255, 220, 60, 255), width=5)
    return img


def pictures():
    yield "role_bkg.png", _draw.panel((800, 500), (44, 34, 26, 245), (210, 170, 100, 255), radius=18, width=4)
    yield "role_stage.png", _stage()
    yield "role_bar.png", _draw.vertical_gradient((300, 28), (60, 150, 60), (20, 90, 30))
    yield "role_select.png", _select()
    yield "role_btn_confirm.png", _draw.button((140, 50), (40, 170, 70), text="Confirm")
    yield "role_btn_cancel.png", _draw.button((140, 50), (190, 60, 40), text="Cancel")
    yield "role_c_bkg.png", _draw.panel((560, 440), (40, 32, 26, 245), (200, 160, 90, 255), radius=16, width=4)
    yield "role_c_get.png", _draw.button((140, 50), (230, 160, 40), text="Reward")
    yield "ds_btn_geted.png", _draw.button((140, 50), (120, 120, 120), text="Taken")
