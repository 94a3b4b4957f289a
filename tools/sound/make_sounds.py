"""Synthesises the game's music and effects (pure Python), then normalises them with sox and
encodes them with lame. Every file ends at the same peak, so no effect is louder than another.
Usage: python3 make_sounds.py ASSETS_DIR"""
import array
import math
import os
import random
import subprocess
import sys
import tempfile
import wave

RATE = 44100
PEAK_DB = "-1.0"


def buffer(seconds):
    return array.array("d", bytes(8 * int(seconds * RATE)))


def tone(buf, start, dur, freq, amp, harmonics=((1, 1.0),), attack=0.005, decay=None, wrap=False, vibrato=0.0):
    """Adds a note; decay is the time constant of an exponential fade (None: held with a soft release)."""
    n = int(dur * RATE)
    s0 = int(start * RATE)
    total = len(buf)
    a_n = max(1, int(attack * RATE))
    rel_n = max(1, int(0.03 * RATE))
    two_pi = 2 * math.pi
    for i in range(n):
        t = i / RATE
        env = min(1.0, i / a_n)
        if decay is not None:
            env *= math.exp(-t / decay)
        if i > n - rel_n:
            env *= (n - i) / rel_n
        f = freq * (1 + vibrato * math.sin(two_pi * 5 * t))
        v = 0.0
        for mult, weight in harmonics:
            v += weight * math.sin(two_pi * f * mult * t)
        idx = s0 + i
        if idx >= total:
            if not wrap:
                break
            idx %= total
        buf[idx] += amp * env * v


def noise(buf, start, dur, amp, decay, lowpass=0.3, seed=1):
    rng = random.Random(seed)
    s0 = int(start * RATE)
    prev = 0.0
    for i in range(int(dur * RATE)):
        if s0 + i >= len(buf):
            break
        t = i / RATE
        prev += lowpass * (rng.uniform(-1, 1) - prev)
        buf[s0 + i] += amp * prev * math.exp(-t / decay) * min(1.0, i / 40)


def sweep(buf, start, dur, f0, f1, amp, decay):
    s0 = int(start * RATE)
    phase = 0.0
    for i in range(int(dur * RATE)):
        t = i / RATE
        f = f0 * (f1 / f0) ** (t / dur)
        phase += 2 * math.pi * f / RATE
        env = math.exp(-t / decay) * min(1.0, i / 60)
        buf[s0 + i] += amp * env * math.sin(phase)


def note(name):
    """Frequency of a note name like 'C4', 'A#3'."""
    names = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave + 1) - 69) / 12.0)


BELL = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.05))
PLUCK = ((1, 1.0), (2, 0.4), (3, 0.18))
SOFT = ((1, 1.0), (2, 0.15))


def fx_bomb():
    buf = buffer(0.35)
    sweep(buf, 0, 0.3, 520, 140, 0.9, 0.07)
    noise(buf, 0, 0.2, 0.5, 0.04, 0.5, seed=3)
    tone(buf, 0.0, 0.25, 880, 0.25, SOFT, decay=0.05)
    return buf


def fx_delete():
    buf = buffer(0.6)
    for i, n in enumerate(("E5", "G5", "B5", "E6")):
        tone(buf, i * 0.06, 0.4, note(n), 0.4, BELL, decay=0.12)
    return buf


def fx_fail():
    buf = buffer(1.5)
    for i, n in enumerate(("G4", "E4", "C4")):
        tone(buf, i * 0.32, 0.6, note(n), 0.5, SOFT, attack=0.02, decay=0.3, vibrato=0.006)
    tone(buf, 0.96, 0.5, note("C3"), 0.35, SOFT, attack=0.03, decay=0.25)
    return buf


def fx_point():
    buf = buffer(0.12)
    tone(buf, 0, 0.1, 1320, 0.7, SOFT, attack=0.002, decay=0.025)
    tone(buf, 0, 0.1, 1980, 0.25, SOFT, attack=0.002, decay=0.015)
    return buf


def fx_san():
    buf = buffer(0.6)
    sweep(buf, 0, 0.55, 1800, 300, 0.5, 0.18)
    noise(buf, 0, 0.5, 0.7, 0.15, 0.8, seed=9)
    sweep(buf, 0.02, 0.4, 2600, 900, 0.25, 0.1)
    return buf


def fx_success():
    buf = buffer(1.8)
    for i, n in enumerate(("C5", "E5", "G5")):
        tone(buf, i * 0.12, 0.5, note(n), 0.45, BELL, decay=0.2)
    for n in ("C5", "E5", "G5", "C6"):
        tone(buf, 0.4, 1.3, note(n), 0.28, BELL, attack=0.01, decay=0.45)
    return buf


def fx_three_stars():
    buf = buffer(1.3)
    for i, n in enumerate(("G5", "C6", "E6", "G6", "C7")):
        tone(buf, i * 0.08, 0.8, note(n), 0.32, BELL, decay=0.25)
    return buf


def fx_time_over():
    # a soft clock chime each second for the last five seconds, rising gently
    buf = buffer(5.0)
    for i, n in enumerate(("A5", "A5", "B5", "B5", "C#6")):
        tone(buf, i * 1.0, 0.45, note(n), 0.45, BELL, attack=0.004, decay=0.09)
        tone(buf, i * 1.0 + 0.5, 0.25, note(n) / 2, 0.18, SOFT, attack=0.004, decay=0.05)
    return buf


def music():
    """A calm 32-second tune (90 bpm, 12 bars) that fades to silence just before it loops."""
    beat = 60.0 / 90.0
    bars = 12
    buf = buffer(bars * 4 * beat)
    chords = [("C3", "E4", "G4", "C5"), ("A2", "E4", "A4", "C5"), ("F2", "F4", "A4", "C5"), ("G2", "D4", "G4", "B4")]
    melody = [
        ["E5", None, "G5", "E5", "D5", None, "C5", None],
        ["C5", None, "E5", "D5", "C5", None, "A4", None],
        ["A4", None, "C5", "D5", "F5", None, "E5", None],
        ["D5", None, "B4", "D5", "G5", None, None, None],
        ["E5", "G5", "A5", "G5", "E5", None, "D5", "C5"],
        ["C5", None, "A4", "C5", "E5", None, None, None],
        ["F5", None, "E5", "C5", "A4", None, "C5", None],
        ["D5", None, "G4", "B4", "D5", None, None, None],
        ["E5", None, "D5", "C5", "G4", None, "C5", None],
        ["A4", None, "C5", "E5", "A5", None, "G5", None],
        ["F5", None, "E5", "D5", "C5", None, "A4", None],
        ["B4", None, "D5", None, "C5", None, None, None],
    ]
    for bar in range(bars):
        t0 = bar * 4 * beat
        root, *upper = chords[bar % 4]
        last = bar == bars - 1
        tone(buf, t0, 4 * beat, note(root), 0.32, SOFT, attack=0.02, decay=1.6)
        tone(buf, t0 + 2 * beat, 2 * beat, note(root) * 1.5, 0.16, SOFT, attack=0.02, decay=0.8)
        for k in range(4 if not last else 2):
            for j, n in enumerate(upper):
                tone(buf, t0 + k * beat + j * 0.02, beat * 0.95, note(n), 0.07, PLUCK, attack=0.01, decay=0.35)
        for step, n in enumerate(melody[bar]):
            if n is None:
                continue
            length = beat * (1.6 if step == 7 or melody[bar][min(step + 1, 7)] is None else 0.9)
            if last and step >= 4:
                length = min(length, beat * 1.4)
            tone(buf, t0 + step * beat / 2, length, note(n), 0.2, BELL, attack=0.008, decay=0.5)
    # the last half second is silent: the loop seam (and the encoder's padding) stays quiet
    n = len(buf)
    fade = int(1.2 * RATE)
    for i in range(fade):
        buf[n - fade + i] *= max(0.0, 1.0 - i / (fade * 0.6))
    return buf


def write_wav(buf, path):
    peak = max(1e-9, max(abs(v) for v in buf))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(array.array("h", (int(max(-1.0, min(1.0, v / peak)) * 30000) for v in buf)).tobytes())


def finish(buf, out_path, tmp):
    raw = os.path.join(tmp, "raw.wav")
    norm = os.path.join(tmp, "norm.wav")
    write_wav(buf, raw)
    subprocess.run(["sox", "-D", raw, norm, "gain", "-n", PEAK_DB], check=True)
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    if out_path.endswith(".wav"):
        os.replace(norm, out_path)
    else:
        subprocess.run(["lame", "--quiet", "-b", "128", "--noreplaygain", "-t", norm, out_path], check=True)


SOUNDS = {
    "music/background.mp3": music,
    "music/bomb.mp3": fx_bomb,
    "music/deletemusic.mp3": fx_delete,
    "music/fail.mp3": fx_fail,
    "music/point.mp3": fx_point,
    "music/san.wav": fx_san,
    "music/success.mp3": fx_success,
    "music/thredstar.mp3": fx_three_stars,
    "music/timeover.mp3": fx_time_over,
}


def main(assets):
    with tempfile.TemporaryDirectory() as tmp:
        for rel, make in SOUNDS.items():
            finish(make(), os.path.join(assets, rel), tmp)
            print("sound: %s" % rel)


if __name__ == "__main__":
    main(sys.argv[1])
