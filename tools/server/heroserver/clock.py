"""The game's wall clock, which every stored time and day is read from: the system's, or one set to
start at a given time and run on from there, so a store saved at the end of one run plays on in the
next as though no time had passed between them."""
import time

_offset = 0.0


def start_at(epoch):
    """From now on the clock reads epoch and runs on from it."""
    global _offset
    _offset = float(epoch) - time.time()


def now():
    return time.time() + _offset


def gmtime():
    return time.gmtime(now())
