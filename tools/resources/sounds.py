"""The sounds of the sample set, synthesised: the default click, the map's music loop, a hero's voice,
the battle's blows and the battle's win and loss jingles (MP3 through lame when it is installed,
else left out)."""
import io
import math
import shutil
import struct
import subprocess
import wave

RATE = 22050


def _wav(samples):
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))
    return out.getvalue()


def _click():
    n = int(RATE * 0.06)
    return [0.6 * math.sin(2 * math.pi * 1200 * i / RATE) * math.exp(-i / (RATE * 0.012)) for i in range(n)]


def _loop():
    # Two seconds of a soft major chord that ends where it starts, so it loops without a click.
    n = RATE * 2
    notes = (220.0, 277.18, 329.63)
    return [0.12 * sum(math.sin(2 * math.pi * f * i / RATE) for f in notes) * (0.6 + 0.4 * math.cos(math.pi * i / n) ** 2)
            for i in range(n)]


def _voice():
    # A short rising call: the three-star sample hero's voice on the role card.
    n = int(RATE * 0.4)
    return [0.4 * math.sin(2 * math.pi * (330 + 220 * i / n) * i / RATE) * math.sin(math.pi * i / n) for i in range(n)]


def _noise(seed):
    # A fixed sequence, so that every build packs the same bytes (the update compares fingerprints).
    state = seed
    while True:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        yield state / 0x3FFFFFFF - 1.0


def _blow(seconds, thump, noise, decay, seed):
    # A struck body: a falling low tone under a burst of noise, both dying away fast.
    n = int(RATE * seconds)
    hiss = _noise(seed)
    out = []
    smooth = 0.0
    for i in range(n):
        t = i / RATE
        smooth += 0.45 * (next(hiss) - smooth)
        tone = math.sin(2 * math.pi * thump * (1.0 - 0.4 * t / seconds) * t)
        out.append((0.55 * tone + noise * smooth) * math.exp(-t / decay))
    return out


def _clang():
    # Metal on metal: a few inharmonic partials that ring a little longer than a blow.
    n = int(RATE * 0.35)
    partials = ((523.0, 0.3), (1307.0, 0.2), (2091.0, 0.12))
    return [sum(a * math.sin(2 * math.pi * f * i / RATE) for f, a in partials) * math.exp(-i / (RATE * 0.08))
            for i in range(n)]


def _jingle(notes, step):
    out = []
    for f in notes:
        n = int(RATE * step)
        out += [0.3 * math.sin(2 * math.pi * f * i / RATE) * math.exp(-i / (RATE * step * 0.6)) for i in range(n)]
    return out


def _mp3(samples):
    lame = shutil.which("lame")
    if not lame:
        return None
    done = subprocess.run([lame, "--quiet", "-r", "-s", "22.05", "--bitwidth", "16", "--signed", "--little-endian",
                           "-m", "m", "-", "-"],
                          input=b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples),
                          capture_output=True, timeout=60, check=False)
    return done.stdout if done.returncode == 0 and done.stdout else None


def sounds():
    yield "click.wav", _wav(_click())
    yield "greenvale.wav", _wav(_loop())
    yield "hero_100201.wav", _wav(_voice())
    # Two bright taps: silver paid out for a sale.
    yield "gold_coin.wav", _wav(_jingle((1318.5, 1760.0), 0.08))
    # A hero's level-up: a quick rising arpeggio.
    yield "hero_upgrade.wav", _wav(_jingle((523.25, 659.25, 783.99), 0.09))
    # An enchant star gained: a shimmering high run.
    yield "equip_enchant.wav", _wav(_jingle((880.0, 1174.66, 1567.98, 1760.0), 0.07))
    # The battle's blows (skill.xml's hit_audio): a blade, an arrow, a bite and a raised shield.
    yield "hit_blade.wav", _wav(_blow(0.16, 170.0, 0.7, 0.035, 11))
    yield "hit_arrow.wav", _wav(_blow(0.12, 260.0, 0.5, 0.025, 23))
    yield "hit_bite.wav", _wav(_blow(0.14, 120.0, 0.9, 0.03, 37))
    yield "hit_shield.wav", _wav(_clang())
    for name, samples in (("shouji.mp3", _blow(0.16, 170.0, 0.7, 0.035, 11)),
                          ("SUCCESS.mp3", _jingle((523.25, 659.25, 783.99, 1046.5), 0.18)),
                          ("WAR_LOST.mp3", _jingle((392.0, 349.23, 311.13, 261.63), 0.25))):
        data = _mp3(samples)
        if data:
            yield name, data
