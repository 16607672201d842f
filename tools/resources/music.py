"""The sample set's music, composed and synthesised here: the login's, the town's, the other maps' and
the battle's, each a loop of more than thirty seconds with a melody over its chords, a bass and drums.

A piece is rendered into a ring the length of its loop: every note that runs past the end goes on at
the start, so the last sample runs into the first and the loop has no step at its seam."""
import math

RATE = 22050
MAJOR = (0, 2, 4, 5, 7, 9, 11)
MINOR = (0, 2, 3, 5, 7, 8, 10)


def _hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


class _Noise:
    # A fixed sequence, so that every build packs the same bytes (the update compares fingerprints).
    def __init__(self, seed):
        self.state = seed

    def take(self, n):
        out = []
        state = self.state
        for _ in range(n):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            out.append(state / 0x3FFFFFFF - 1.0)
        self.state = state
        return out


def _shape(n, attack, release):
    """An envelope of n samples: a rise over `attack` seconds, a fall to zero over the last `release`."""
    a = max(1, min(n // 2, int(attack * RATE)))
    r = max(1, min(n - a, int(release * RATE)))
    env = [1.0] * n
    for i in range(a):
        env[i] = i / a
    for i in range(r):
        env[n - 1 - i] = 0.5 - 0.5 * math.cos(math.pi * i / r)
    return env


def _partials(hz, n, partials, decay=None, vibrato=0.0, attack=0.01, release=0.08):
    """A tone of summed harmonics (number, level); `decay` (seconds) lets each harmonic die away,
    the higher ones faster, as a plucked string does."""
    env = _shape(n, attack, release)
    out = [0.0] * n
    for k, level in partials:
        w = 2.0 * math.pi * hz * k / RATE
        fall = math.exp(-k ** 0.5 / (decay * RATE)) if decay else 1.0
        amp = level
        if vibrato:
            # A slow swing of the pitch by `vibrato` of itself, five times a second.
            vw, depth = 2.0 * math.pi * 5.2 / RATE, vibrato * hz * k / 5.2
            for i in range(n):
                out[i] += amp * math.sin(w * i + depth * math.sin(vw * i))
                amp *= fall
        else:
            for i in range(n):
                out[i] += amp * math.sin(w * i)
                amp *= fall
    return [v * e for v, e in zip(out, env)]


def _kick(n):
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2.0 * math.pi * (48.0 + 95.0 * math.exp(-t / 0.03)) / RATE
        out.append(math.sin(phase) * math.exp(-t / 0.14))
    return [v * e for v, e in zip(out, _shape(n, 0.002, 0.03))]


def _snare(n, noise):
    hiss, smooth, out = noise.take(n), 0.0, []
    for i in range(n):
        t = i / RATE
        smooth += 0.6 * (hiss[i] - smooth)
        out.append((0.45 * math.sin(2.0 * math.pi * 185.0 * t) * math.exp(-t / 0.04) + 0.6 * smooth) * math.exp(-t / 0.07))
    return [v * e for v, e in zip(out, _shape(n, 0.001, 0.02))]


def _hat(n, noise, ring):
    # Noise less its low half: a hiss that dies in `ring` seconds.
    hiss, low, out = noise.take(n), 0.0, []
    for i in range(n):
        low += 0.35 * (hiss[i] - low)
        out.append((hiss[i] - low) * math.exp(-i / (ring * RATE)))
    return [v * e for v, e in zip(out, _shape(n, 0.001, 0.01))]


def _tom(n, hz):
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2.0 * math.pi * hz * (1.0 + 0.5 * math.exp(-t / 0.05)) / RATE
        out.append(math.sin(phase) * math.exp(-t / 0.18))
    return [v * e for v, e in zip(out, _shape(n, 0.002, 0.03))]


# The voices: (partials, decay of the harmonics or None, vibrato, attack, release).
VOICES = {
    "flute": (((1, 1.0), (2, 0.18), (3, 0.08)), None, 0.0025, 0.05, 0.12),
    "harp": (((1, 1.0), (2, 0.45), (3, 0.22), (4, 0.1), (6, 0.04)), 0.35, 0.0, 0.004, 0.06),
    "pad": (((1, 1.0), (2, 0.3), (3, 0.12)), None, 0.0015, 0.35, 0.45),
    "mandolin": (((1, 1.0), (2, 0.6), (3, 0.35), (4, 0.2), (5, 0.1)), 0.18, 0.0, 0.003, 0.05),
    "reed": (((1, 1.0), (2, 0.5), (3, 0.4), (4, 0.2), (5, 0.15), (7, 0.06)), None, 0.002, 0.03, 0.08),
    "horn": (((1, 1.0), (2, 0.55), (3, 0.3), (4, 0.14), (5, 0.06)), None, 0.003, 0.07, 0.15),
    "brass": (((1, 1.0), (2, 0.7), (3, 0.5), (4, 0.3), (5, 0.2), (6, 0.1)), 0.5, 0.0, 0.01, 0.06),
    "bass": (((1, 1.0), (2, 0.35), (3, 0.1)), 0.6, 0.0, 0.006, 0.06),
    "strings": (((1, 1.0), (2, 0.45), (3, 0.3), (4, 0.15), (5, 0.08)), None, 0.003, 0.25, 0.35),
}


class _Piece:
    def __init__(self, tempo, bars, root, scale, seed):
        self.beat = round(RATE * 60.0 / tempo)
        self.bar = 4 * self.beat
        self.length = bars * self.bar
        self.ring = [0.0] * self.length
        self.root = root
        self.scale = scale
        self.noise = _Noise(seed)
        self.cache = {}

    def pitch(self, degree, octave=0):
        return self.root + 12 * (octave + degree // 7) + self.scale[degree % 7]

    def add(self, start, samples, gain):
        # Into the ring: what runs past the end goes on at the start.
        n = self.length
        start %= n
        end = start + len(samples)
        head = samples[:max(0, min(len(samples), n - start))]
        self.ring[start:start + len(head)] = [a + gain * b for a, b in zip(self.ring[start:start + len(head)], head)]
        if end > n:
            tail = samples[len(head):]
            self.ring[:len(tail)] = [a + gain * b for a, b in zip(self.ring[:len(tail)], tail)]

    def note(self, voice, midi, at, length, gain):
        """`at` and `length` in sixteenths."""
        n = int(length * self.beat / 4)
        key = (voice, midi, n)
        if key not in self.cache:
            partials, decay, vibrato, attack, release = VOICES[voice]
            self.cache[key] = _partials(_hz(midi), n, partials, decay, vibrato, attack, release)
        self.add(int(at * self.beat / 4), self.cache[key], gain)

    def drum(self, kind, at, gain):
        start = int(at * self.beat / 4)
        if kind == "kick":
            samples = self.cache.setdefault("kick", _kick(int(0.32 * RATE)))
        elif kind == "tom":
            samples = self.cache.setdefault("tom", _tom(int(0.35 * RATE), 110.0))
        elif kind == "snare":
            samples = _snare(int(0.2 * RATE), self.noise)
        elif kind == "hat":
            samples = _hat(int(0.05 * RATE), self.noise, 0.012)
        else:  # a shaker: a softer, longer hiss
            samples = _hat(int(0.09 * RATE), self.noise, 0.03)
        self.add(start, samples, gain)

    def chord(self, degree, seventh=False):
        tones = [degree, degree + 2, degree + 4] + ([degree + 6] if seventh else [])
        return tones

    def samples(self, peak=0.8):
        top = max(abs(v) for v in self.ring) or 1.0
        # One scale for the whole loop, and a gentle curve on the loudest: both keep the seam whole.
        return [math.tanh(1.2 * v / top) * peak / math.tanh(1.2) for v in self.ring]


def _melody(piece, progression, motifs, voice, octave, gain):
    """A melody over the chords: each bar plays a motif (sixteenth, length, step from the chord's
    root in scale steps), chosen by the bar's place in its phrase."""
    for bar, degree in enumerate(progression):
        motif = motifs[bar % len(motifs)]
        for at, length, step in motif:
            piece.note(voice, piece.pitch(degree + step, octave), bar * 16 + at, length, gain)


def _login():
    # A calm harp and flute over strings, in D major at 80 beats a minute.
    piece = _Piece(80, 12, 62, MAJOR, 101)
    progression = (0, 5, 3, 4, 0, 5, 1, 4, 3, 0, 1, 4)
    for bar, degree in enumerate(progression):
        for tone in piece.chord(degree, seventh=bar % 4 == 3):
            piece.note("pad", piece.pitch(tone, -1), bar * 16, 16, 0.07)
        # The harp climbs the chord and comes down in eighths.
        arp = piece.chord(degree) + [degree + 7, degree + 9, degree + 7] + piece.chord(degree)[1:][::-1]
        for k, tone in enumerate(arp[:8]):
            piece.note("harp", piece.pitch(tone, 0), bar * 16 + 2 * k, 6, 0.12)
        piece.note("bass", piece.pitch(degree, -2), bar * 16, 7, 0.3)
        piece.note("bass", piece.pitch(degree + 4, -2), bar * 16 + 8, 7, 0.2)
        for beat in (2, 6, 10, 14):
            piece.drum("shaker", bar * 16 + beat, 0.05)
    motifs = (
        ((0, 6, 4), (6, 2, 5), (8, 4, 4), (12, 4, 2)),
        ((0, 8, 2), (8, 4, 0), (12, 4, 1)),
        ((0, 4, 4), (4, 4, 7), (8, 6, 6), (14, 2, 4)),
        ((0, 12, 2), (12, 4, 1)),
    )
    _melody(piece, progression, motifs, "flute", 1, 0.16)
    return piece.samples()


def _town():
    # A folk dance for the town square: mandolin over a reed's chords, in G major at 104.
    piece = _Piece(104, 16, 55, MAJOR, 202)
    progression = (0, 3, 4, 0, 0, 3, 4, 4, 5, 3, 0, 4, 0, 3, 4, 0)
    for bar, degree in enumerate(progression):
        for beat in (0, 8):
            for tone in piece.chord(degree):
                piece.note("reed", piece.pitch(tone, 0), bar * 16 + beat + 2, 3, 0.045)
                piece.note("reed", piece.pitch(tone, 0), bar * 16 + beat + 6, 2, 0.035)
        piece.note("bass", piece.pitch(degree, -1), bar * 16, 4, 0.32)
        piece.note("bass", piece.pitch(degree + 4, -2), bar * 16 + 8, 4, 0.28)
        piece.note("bass", piece.pitch(degree + 2, -1), bar * 16 + 12, 2, 0.18)
        for step in range(0, 16, 2):
            piece.drum("hat", bar * 16 + step, 0.09 if step % 4 else 0.05)
        piece.drum("kick", bar * 16, 0.4)
        piece.drum("kick", bar * 16 + 8, 0.34)
        piece.drum("snare", bar * 16 + 4, 0.16)
        piece.drum("snare", bar * 16 + 12, 0.16)
    motifs = (
        ((0, 2, 4), (2, 2, 5), (4, 4, 7), (8, 2, 5), (10, 2, 4), (12, 4, 2)),
        ((0, 3, 2), (3, 1, 3), (4, 4, 4), (8, 4, 2), (12, 4, 0)),
        ((0, 2, 7), (2, 2, 6), (4, 2, 4), (6, 2, 5), (8, 4, 4), (12, 2, 2), (14, 2, 1)),
        ((0, 4, 0), (4, 2, 2), (6, 2, 4), (8, 8, 0)),
    )
    _melody(piece, progression, motifs, "mandolin", 1, 0.2)
    return piece.samples()


def _field():
    # The road beyond the town: a horn's march over strings and drums, in A minor at 96.
    piece = _Piece(96, 16, 57, MINOR, 303)
    progression = (0, 5, 2, 6, 0, 5, 3, 4, 5, 2, 6, 0, 3, 5, 4, 4)
    for bar, degree in enumerate(progression):
        for tone in piece.chord(degree):
            piece.note("strings", piece.pitch(tone, -1), bar * 16, 16, 0.06)
        for step in (0, 3, 6, 8, 11, 14):
            piece.note("bass", piece.pitch(degree, -2), bar * 16 + step, 2, 0.26)
        piece.drum("tom", bar * 16, 0.38)
        piece.drum("tom", bar * 16 + 8, 0.3)
        for step in (4, 12):
            piece.drum("snare", bar * 16 + step, 0.15)
        for step in (14, 15):
            piece.drum("snare", bar * 16 + step, 0.07)
        for step in range(0, 16, 4):
            piece.drum("shaker", bar * 16 + step + 2, 0.05)
    motifs = (
        ((0, 6, 0), (6, 2, 2), (8, 4, 4), (12, 4, 3)),
        ((0, 4, 4), (4, 4, 2), (8, 8, 0)),
        ((0, 3, 4), (3, 1, 5), (4, 4, 7), (8, 4, 5), (12, 4, 4)),
        ((0, 8, 2), (8, 6, 1), (14, 2, -1)),
    )
    _melody(piece, progression, motifs, "horn", 1, 0.17)
    return piece.samples()


def _battle():
    # The fight: a driving bass in eighths, drums in sixteenths and a brass line, in E minor at 140.
    piece = _Piece(140, 24, 52, MINOR, 404)
    progression = (0, 0, 5, 6, 0, 0, 5, 4, 3, 3, 0, 0, 5, 6, 4, 4, 0, 5, 6, 0, 3, 5, 4, 4)
    for bar, degree in enumerate(progression):
        for tone in (degree, degree + 4):
            piece.note("strings", piece.pitch(tone, 0), bar * 16, 16, 0.05)
        for step in range(0, 16, 2):
            piece.note("bass", piece.pitch(degree, -1 if step % 4 else -2), bar * 16 + step, 2, 0.28)
        for step in (0, 6, 8, 10):
            piece.drum("kick", bar * 16 + step, 0.42)
        for step in (4, 12):
            piece.drum("snare", bar * 16 + step, 0.22)
        for step in range(16):
            piece.drum("hat", bar * 16 + step, 0.08 if step % 2 else 0.05)
        if bar % 4 == 3:
            for step in (13, 14, 15):
                piece.drum("tom", bar * 16 + step, 0.2)
    motifs = (
        ((0, 3, 0), (3, 3, 2), (6, 2, 4), (8, 4, 7), (12, 2, 6), (14, 2, 4)),
        ((0, 2, 4), (2, 2, 4), (4, 4, 5), (8, 6, 4), (14, 2, 2)),
        ((0, 3, 7), (3, 3, 6), (6, 2, 4), (8, 3, 2), (11, 3, 4), (14, 2, 0)),
        ((0, 8, 4), (8, 2, 2), (10, 2, 3), (12, 4, 1)),
    )
    _melody(piece, progression, motifs, "brass", 1, 0.15)
    return piece.samples()


# Name, maker: the login's (and character creation's), the town's, the other maps', the battle's.
PIECES = (
    ("login.ogg", _login),
    ("town.ogg", _town),
    ("field.ogg", _field),
    ("battle.ogg", _battle),
)
