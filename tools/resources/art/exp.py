"""The experience screens' pictures: the three experience items and the experience bar."""
from . import _draw, _pictogram


def pictures():
    for item, colour, name in ((22001, (70, 120, 70), "book_small"), (22002, (60, 90, 150), "book"),
                               (22003, (110, 70, 140), "book_great")):
        yield "icon_%d.png" % item, _pictogram.icon(80, colour, name)
    yield "exp_bar.png", _draw.vertical_gradient((412, 22), (120, 220, 255), (40, 110, 200))
