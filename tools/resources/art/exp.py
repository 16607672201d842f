"""The experience screens' pictures: the three experience items and the experience bar."""
from . import _draw


def pictures():
    for item, colour, letter in ((22001, (90, 170, 90), "S"), (22002, (70, 120, 220), "M"), (22003, (170, 80, 200), "L")):
        yield "icon_%d.png" % item, _draw.icon(80, colour, letter)
    yield "exp_bar.png", _draw.vertical_gradient((412, 22), (120, 220, 255), (40, 110, 200))
