"""The game's clock, which every stored time, day and timer is read from: the system's; or one set to
start at a given time and run on from there, so a store saved at the end of one run plays on in the
next as though no time had passed between them; or, beside scripted clients (`client --script
--clock-file`), one that moves a sixtieth of a second for every frame they played, so every timer
keeps the clients' fixed clock however fast the machine lets them play.

The scripted clients' clock files lie in one folder, a file each, each holding the count of frames
its client played (one decimal line, replaced whole every frame); the clock reads its start plus the
sum of those counts over 60. A file is never read as going back: a count that cannot be read keeps
the last one read. A timer (call_later) then fires once that clock reaches its time."""
import asyncio
import heapq
import itertools
import logging
import os
import time

log = logging.getLogger("heroserver.clock")

FRAME_SECONDS = 1.0 / 60
# A clock file's line is a count of frames: a few digits.
_LONGEST_LINE = 32

_offset = 0.0
# The folder of the clients' clock files, when the clock follows their frames.
_frames_folder = None
_frames_start = 0.0
_counts = {}
# How often a timer on the frames' clock looks whether its time came (at 60 frames a second, about
# a frame).
_TIMER_POLL_SECONDS = 0.015
_timers = []
_order = itertools.count()
_poll = None


def start_at(epoch):
    """From now on the clock reads epoch and runs on from it."""
    global _offset
    _offset = float(epoch) - time.time()


def follow_frames(folder, epoch):
    """From now on the clock reads epoch plus a sixtieth of a second for every frame the clients
    whose clock files lie in folder have played (a file that is not there yet counts 0)."""
    global _frames_folder, _frames_start
    _frames_folder = folder
    _frames_start = float(epoch)
    _counts.clear()
    _timers.clear()


def follow_wall():
    """The system's clock again."""
    global _frames_folder, _offset
    _frames_folder = None
    _offset = 0.0
    _counts.clear()
    _timers.clear()


def played(folder, counts=None):
    """The frames the clients whose clock files lie in folder have played, summed. counts (file name
    -> the last count read) keeps a file that cannot be read now at its last count."""
    counts = {} if counts is None else counts
    try:
        names = os.listdir(folder)
    except OSError:
        names = []
    for name in names:
        # The client writes each count beside its file first.
        if name.endswith(".part"):
            continue
        try:
            with open(os.path.join(folder, name), "rb") as f:
                line = f.read(_LONGEST_LINE)
            count = int(line.strip().decode("ascii"))
        except (OSError, ValueError, UnicodeDecodeError):
            continue
        if 0 <= count and count > counts.get(name, -1):
            counts[name] = count
    return sum(counts.values())


def now():
    if _frames_folder is not None:
        return _frames_start + played(_frames_folder, _counts) * FRAME_SECONDS
    return time.time() + _offset


def monotonic():
    """Seconds for the length of a span (a fight, a code's life): the system's steady clock, or the
    clients' frames when the clock follows them."""
    if _frames_folder is not None:
        return now()
    return time.monotonic()


def gmtime():
    return time.gmtime(now())


class _FrameTimer:
    """A call on the frames' clock, cancelled as an event loop's handle is."""

    def __init__(self, callback, args):
        self.callback = callback
        self.args = args
        self.cancelled = False

    def cancel(self):
        self.cancelled = True


def call_later(delay, callback, *args):
    """callback(*args) once delay seconds of the game's clock have passed, on the running event loop;
    a handle with cancel()."""
    loop = asyncio.get_event_loop()
    if _frames_folder is None:
        return loop.call_later(delay, callback, *args)
    timer = _FrameTimer(callback, args)
    heapq.heappush(_timers, (now() + max(0.0, delay), next(_order), timer))
    _poll_soon(loop)
    return timer


def _poll_soon(loop):
    global _poll
    if _poll is None or _poll.cancelled():
        _poll = loop.call_later(_TIMER_POLL_SECONDS, _fire, loop)


def _fire(loop):
    """The timers whose time came, in the order of their times; the poll goes on while any waits."""
    global _poll
    _poll = None
    reached = now()
    while _timers and _timers[0][0] <= reached:
        _due, _n, timer = heapq.heappop(_timers)
        if timer.cancelled:
            continue
        try:
            timer.callback(*timer.args)
        except Exception:
            # As the event loop does with its own calls: one timer's fault stops no other.
            log.exception("the timer %r failed", timer.callback)
    while _timers and _timers[0][2].cancelled:
        heapq.heappop(_timers)
    if _timers:
        _poll_soon(loop)
