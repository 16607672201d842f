"""Wrong password tries, counted so that guessing slows down: the channel's user server and the game's
login server both keep them per name and per peer address."""
import collections


class Guesses:
    """Wrong password tries per key (a passport name, a peer address). Past `free` of them within
    FORGET_SECONDS, the next try waits 1 s after the last, then 2 s, 4 s ... up to MAX_WAIT. A try
    counts as wrong from its start, so tries made side by side are counted too; a right one is taken
    back."""
    FORGET_SECONDS = 900.0
    MAX_WAIT = 300.0
    KEYS = 10000

    def __init__(self):
        self._tries = collections.OrderedDict()  # key -> (count, time of the last)

    def wait(self, key, free, now):
        count, last = self._tries.get(key, (0, 0.0))
        if now - last > self.FORGET_SECONDS or count < free:
            return 0.0
        return max(0.0, last + min(self.MAX_WAIT, 2.0 ** (count - free)) - now)

    def tried(self, key, now):
        count, last = self._tries.pop(key, (0, 0.0))
        if now - last > self.FORGET_SECONDS:
            count = 0
        self._tries[key] = (count + 1, now)
        while len(self._tries) > self.KEYS:
            self._tries.popitem(last=False)

    def forget(self, key):
        self._tries.pop(key, None)

    def passed(self, key):
        count, last = self._tries.pop(key, (0, 0.0))
        if count > 1:
            self._tries[key] = (count - 1, last)
