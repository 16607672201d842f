"""The sounds of the sample set, synthesised: the default click, the music of the login, the town, the
other maps and the battle (music.py, Ogg Vorbis through sox), a hero's voice, the coins, a level-up,
an enchant, a task done, an NPC's greeting, the battle's blows and its win and loss jingles (MP3
through lame when it is installed, else left out)."""
import io
import math
import shutil
import struct
import subprocess
import wave

import music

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


def _chime(chords, step, ring):
    # Struck bells, a chord at a time: each tone rings on under the next chord.
    n = int(RATE * (step * len(chords) + ring))
    out = [0.0] * n
    for c, chord in enumerate(chords):
        start = int(RATE * step * c)
        for f in chord:
            for i in range(n - start):
                t = i / RATE
                out[start + i] += (0.22 * math.sin(2 * math.pi * f * t) + 0.06 * math.sin(2 * math.pi * 2.76 * f * t)) * \
                    math.exp(-t / (ring * 0.35)) * min(1.0, i / 40.0)
    top = max(abs(v) for v in out) or 1.0
    return [0.7 * v / top for v in out]


def _pcm16(samples):
    return b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)


def _ogg(samples):
    # Vorbis keeps the loop's exact length (its granule positions), so the seam stays whole; sox's
    # repeatable mode fixes the stream's serial number, so every build packs the same bytes.
    done = subprocess.run(["sox", "-R", "-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16", "-c", "1", "-",
                           "-t", "ogg", "-C", "3", "-"],
                          input=_pcm16(samples), capture_output=True, timeout=120, check=False)
    if done.returncode != 0 or not done.stdout:
        raise OSError("sox could not encode the music: %s" % done.stderr.decode(errors="replace").strip())
    return done.stdout


def _mp3(samples):
    lame = shutil.which("lame")
    if not lame:
        return None
    done = subprocess.run([lame, "--quiet", "-r", "-s", "22.05", "--bitwidth", "16", "--signed", "--little-endian",
                           "-m", "m", "-", "-"],
                          input=_pcm16(samples),
                          capture_output=True, timeout=60, check=False)
    return done.stdout if done.returncode == 0 and done.stdout else None


def names():
    """The names of every sound sounds() makes, without making them."""
    return {name for name, _make in _makers()}


def sounds():
    for name, make in _makers():
        data = make()
        if data:
            yield name, data


def _makers():
    # Each a name and how to make its bytes (None: not made on this machine).
    yield "click.wav", lambda: _wav(_click())
    for name, piece in music.PIECES:
        yield name, lambda piece=piece: _ogg(piece())
    yield "hero_100201.wav", lambda: _wav(_voice())
    # Two bright taps: silver paid out for a sale.
    yield "gold_coin.wav", lambda: _wav(_jingle((1318.5, 1760.0), 0.08))
    # A hero's level-up: a quick rising arpeggio.
    yield "hero_upgrade.wav", lambda: _wav(_jingle((523.25, 659.25, 783.99), 0.09))
    # An enchant star gained: a shimmering high run.
    yield "equip_enchant.wav", lambda: _wav(_jingle((880.0, 1174.66, 1567.98, 1760.0), 0.07))
    # A task, a day's sign-in or an activity's award done: two bell chords, the second resolving up.
    yield "task_done.wav", lambda: _wav(_chime(((587.33, 739.99, 880.0), (783.99, 987.77, 1174.66)), 0.16, 0.7))
    # An NPC turns to talk: one soft low bell and its fifth.
    yield "npc_greet.wav", lambda: _wav(_chime(((392.0,), (587.33,)), 0.12, 0.5))
    # The battle's blows (skill.xml's hit_audio): a blade, an arrow, a bite and a raised shield.
    yield "hit_blade.wav", lambda: _wav(_blow(0.16, 170.0, 0.7, 0.035, 11))
    yield "hit_arrow.wav", lambda: _wav(_blow(0.12, 260.0, 0.5, 0.025, 23))
    yield "hit_bite.wav", lambda: _wav(_blow(0.14, 120.0, 0.9, 0.03, 37))
    yield "hit_shield.wav", lambda: _wav(_clang())
    yield "shouji.mp3", lambda: _mp3(_blow(0.16, 170.0, 0.7, 0.035, 11))
    # A won fight: a rising run into a ringing major chord; a lost one: a falling minor line and chord.
    yield "SUCCESS.mp3", lambda: _mp3(_jingle((523.25, 659.25, 783.99), 0.14) +
                                      _chime(((523.25, 659.25, 783.99, 1046.5),), 0.0, 1.0))
    yield "WAR_LOST.mp3", lambda: _mp3(_jingle((392.0, 349.23, 311.13), 0.22) +
                                       _chime(((261.63, 311.13, 392.0),), 0.0, 1.1))
