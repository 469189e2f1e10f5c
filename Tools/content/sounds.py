"""Synthesised sounds: 16-bit PCM mono WAV at 44100 Hz, short, soft and click-free.

The collect plucks are played at pitch 0.6 up to 3 as a chain grows, so each is a clean tone with
few high partials (it stays sweet three times higher) and a base note from one pentatonic scale
(any two kinds sound well together). Every clip gets a short fade in and out and is scaled to a
level well below full scale: a chain overlaps a dozen plucks, and the game's mixer only keeps the
sum from clipping, so the content leaves it room. The plucks are matched by loudness (their
loudest 50 ms), so no kind plays louder than another; the rest by peak.
"""
import math
import os
import struct
import wave

RATE = 44100
TAU = 2 * math.pi

# Notes of C major pentatonic, in Hz.
D4, E4, G4, A4, C5, D5, E5, G5, A5, C6, E6, G6 = (293.66, 329.63, 392.00, 440.00, 523.25, 587.33, 659.26,
                                                   783.99, 880.00, 1046.50, 1318.51, 1567.98)


class Noise:
    """A fixed pseudo-random source, so the noisy sounds are the same every run."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) % 4294967296
        return self.state / 2147483648 - 1


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def add(into, sound, at=0.0, gain=1.0):
    start = int(at * RATE)
    if len(into) < start + len(sound):
        into.extend([0.0] * (start + len(sound) - len(into)))
    for i, v in enumerate(sound):
        into[start + i] += v * gain
    return into


def partials(freq, seconds, parts, attack=0.004, vibrato=0.0):
    """A sum of decaying sine partials: parts are (ratio, gain, decay seconds)."""
    out = []
    n = int(seconds * RATE)
    for i in range(n):
        t = i / RATE
        wobble = 1 + vibrato * math.sin(TAU * 5.5 * t) * min(1.0, t / 0.15)
        v = 0.0
        for ratio, gain, decay in parts:
            v += gain * math.exp(-t / decay) * math.sin(TAU * freq * ratio * t * wobble)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        out.append(v * env)
    return out


def lowpass(samples, cutoff):
    """A gentle one-pole low-pass: rounds off the edges of a tone."""
    a = 1 - math.exp(-TAU * cutoff / RATE)
    y = 0.0
    out = []
    for v in samples:
        y += a * (v - y)
        out.append(y)
    return out


def pluck_string(freq, seconds, seed, brightness=0.5):
    """A plucked string (a delay line that averages itself): warm and short."""
    noise = Noise(seed)
    period = int(RATE / freq)
    line = lowpass(lowpass([noise.next() for _ in range(period)], 600 + 3000 * brightness), 600 + 3000 * brightness)
    mean = sum(line) / period
    line = [v - mean for v in line]  # no offset, so the tone centres on zero
    out = []
    i = 0
    for _ in range(int(seconds * RATE)):
        a = line[i % period]
        b = line[(i + 1) % period]
        v = 0.498 * (a + b)
        line[i % period] = v
        out.append(a)
        i += 1
    return out


def fade(samples, fade_in=0.003, fade_out=0.02):
    n = len(samples)
    fi, fo = max(1, int(fade_in * RATE)), max(1, int(fade_out * RATE))
    for i in range(min(fi, n)):
        samples[i] *= i / fi
    for i in range(min(fo, n)):
        samples[n - 1 - i] *= i / fo
    return samples


def normalise(samples, peak):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


def loudness(samples, window=0.05):
    """RMS of the loudest window: what the ear hears of a short pluck."""
    n = max(1, int(window * RATE))
    squares = [v * v for v in samples]
    best = total = sum(squares[:n])
    for i in range(n, len(squares)):
        total += squares[i] - squares[i - n]
        best = max(best, total)
    return math.sqrt(max(best, 0.0) / n)


def match_loudness(samples, rms, peak):
    """Scaled to a loudness, never past a peak."""
    scale = min(rms / (loudness(samples) or 1.0), peak / (max(abs(v) for v in samples) or 1.0))
    return [v * scale for v in samples]


# --- the sounds ----------------------------------------------------------------------------------------

def collect_red():
    """Marimba: a round wooden bar, the fourth partial gives the knock."""
    return partials(G4, 0.42, [(1, 1.0, 0.16), (3.93, 0.22, 0.03), (9.2, 0.05, 0.01)], attack=0.002)


def collect_blue():
    """Glass bell: slightly inharmonic partials that ring briefly."""
    return partials(A4, 0.5, [(1, 1.0, 0.22), (2.76, 0.25, 0.07), (5.4, 0.08, 0.03)], attack=0.002)


def collect_green():
    """Plucked string, softened."""
    return lowpass(pluck_string(E4, 0.45, seed=11, brightness=0.3), 3000)


def collect_yellow():
    """Music box: a bright, light tine."""
    return partials(C5, 0.45, [(1, 1.0, 0.18), (2, 0.25, 0.08), (3, 0.1, 0.04), (6.1, 0.05, 0.015)], attack=0.002)


def collect_purple():
    """Bubble 'bloop': a soft tone that glides up as it starts."""
    out = []
    phase = 0.0
    for i in range(int(0.34 * RATE)):
        t = i / RATE
        freq = D4 * (0.75 + 0.45 * (1 - math.exp(-t / 0.03)))
        phase += TAU * freq / RATE
        out.append(math.sin(phase) * math.exp(-t / 0.11) * min(1.0, t / 0.004)
                   + 0.15 * math.sin(2 * phase) * math.exp(-t / 0.05))
    return out


def fill_tick():
    """A small, soft tick for each token that reaches the picture."""
    noise = Noise(5)
    n = int(0.05 * RATE)
    click = lowpass(lowpass([noise.next() * math.exp(-i / RATE / 0.004) for i in range(n)], 2500), 2500)
    tone = partials(2 * C6, 0.05, [(1, 0.6, 0.012), (1.5, 0.2, 0.008)], attack=0.0015)
    return [a * 0.8 + b for a, b in zip(click, tone)]


def bell(freq, seconds=1.2):
    return partials(freq, seconds, [(1, 1.0, 0.45), (2.0, 0.3, 0.25), (3.0, 0.12, 0.12), (4.2, 0.06, 0.06)],
                    attack=0.003)


def element_revealed():
    """A rising three-note chime."""
    out = silence(0.0)
    for i, note in enumerate((E5, G5, C6)):
        add(out, bell(note, 1.0), at=i * 0.085, gain=0.8 if i < 2 else 1.0)
    return lowpass(out, 7000)


def horn(freq, seconds):
    """A soft brass-like tone: harmonics falling off, a gentle swell and a touch of vibrato."""
    out = []
    n = int(seconds * RATE)
    for i in range(n):
        t = i / RATE
        wobble = 1 + 0.0025 * math.sin(TAU * 5.0 * t) * min(1.0, t / 0.2)
        v = sum(math.sin(TAU * freq * k * t * wobble) / (k * k * 0.7 + 0.3) for k in range(1, 6))
        env = min(1.0, t / 0.025) * (0.75 + 0.25 * math.exp(-t / 0.08)) * min(1.0, (seconds - t) / 0.12)
        out.append(v * env)
    return lowpass(out, 3000)


def level_completed():
    """A small fanfare: three quick notes up to a held chord, with a sparkle on top."""
    out = silence(0.0)
    for i, note in enumerate((C5, E5, G5)):
        add(out, horn(note, 0.16), at=i * 0.13, gain=0.7)
    for note in (C5, E5, G5, C6):
        add(out, horn(note, 1.1), at=0.42, gain=0.42)
    for i, note in enumerate((C6, E6, G6)):
        add(out, bell(note, 0.7), at=0.5 + i * 0.07, gain=0.18)
    return out


def button_click():
    """A short, soft pop."""
    out = []
    phase = 0.0
    for i in range(int(0.06 * RATE)):
        t = i / RATE
        freq = 900 + 700 * math.exp(-t / 0.01)
        phase += TAU * freq / RATE
        out.append(math.sin(phase) * math.exp(-t / 0.015) * min(1.0, t / 0.001))
    return out


# The music: a slow, soft loop of mallet arpeggios over a low hum, on the plucks' pentatonic scale.
MUSIC_BPM = 80
# (the hum's note, the bar's four arpeggio notes, played twice)
MUSIC_BARS = [(C5 / 4, (C5, E5, G5, E5)), (A4 / 4, (A4, C5, E5, C5)),
              (D4 / 2, (D5, A4, D5, E5)), (G4 / 4, (G4, D5, G5, D5))]


def mallet(freq, seconds):
    return partials(freq, seconds, [(1, 1.0, 0.5), (4.0, 0.08, 0.05)], attack=0.012)


def hum(freq, seconds):
    """A low, round pad that swells in and out over its bar."""
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        env = math.sin(math.pi * t / seconds) ** 2
        out.append(env * (math.sin(TAU * freq * t) + 0.25 * math.sin(TAU * 2 * freq * t)))
    return out


def music():
    """Four bars that loop without a seam: what rings past the end is folded back onto the start."""
    beat = 60 / MUSIC_BPM
    bar = 4 * beat
    length = int(round(len(MUSIC_BARS) * bar * RATE))
    out = silence(0.0)
    for b, (root, notes) in enumerate(MUSIC_BARS):
        add(out, hum(root, bar), at=b * bar, gain=0.35)
        for n, note in enumerate(notes * 2):
            add(out, mallet(note, 1.6), at=b * bar + n * beat / 2, gain=0.5 if n % 2 else 0.7)
    out = lowpass(out, 3500)  # before the fold, so the filter's own tail folds over too
    looped = out[:length] + [0.0] * max(0, length - len(out))
    for i in range(length, len(out)):
        looped[i % length] += out[i]
    return looped


# The plucks' loudness, and the peak none of them passes (about -6 dB of full scale).
PLUCK_LOUDNESS = 0.24
PLUCK_PEAK = 0.5

# name: (drawing, peak level, or None for a pluck); the tick and click play often, so they sit lower.
CLIPS = {
    "Collect Red": (collect_red, None),
    "Collect Blue": (collect_blue, None),
    "Collect Green": (collect_green, None),
    "Collect Yellow": (collect_yellow, None),
    "Collect Purple": (collect_purple, None),
    "Fill": (fill_tick, 0.3),
    "Element Revealed": (element_revealed, 0.48),
    "Level Completed": (level_completed, 0.5),
    "Button Click": (button_click, 0.34),
    # Under everything: the scene plays it softer still.
    "Music": (music, 0.22),
}
# Clips that loop: no fades, which would be heard at every turn.
LOOPS = {"Music"}
NAMES = list(CLIPS)


def render(name):
    draw, peak = CLIPS[name]
    samples = draw() if name in LOOPS else fade(draw(), fade_in=0.005)
    if peak is None:
        return match_loudness(samples, PLUCK_LOUDNESS, PLUCK_PEAK)
    return normalise(samples, peak)


def write(args):
    root, name = args
    samples = render(name)
    folder = os.path.join(root, "Sounds")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name + ".wav")
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(data)
    return name
