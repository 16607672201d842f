"""The sounds of the sample set, synthesised: the default click, the map's music loop, a hero's voice
and the battle's win and loss jingles (MP3 through lame when it is installed, else left out)."""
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
    for name, samples in (("SUCCESS.mp3", _jingle((523.25, 659.25, 783.99, 1046.5), 0.18)),
                          ("WAR_LOST.mp3", _jingle((392.0, 349.23, 311.13, 261.63), 0.25))):
        data = _mp3(samples)
        if data:
            yield name, data
