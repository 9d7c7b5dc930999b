#!/usr/bin/env python3
"""Prints the sequence of tones heard in a raw PCM file: one frequency per run of 100 ms windows
that hold the same tone, silence skipped. Used to check what the player wrote or what was
recorded, whatever the volume. --measure windows counts the windows that hold a tone (how much
was heard), --measure peak gives their highest level (how loud)."""
import argparse
import array
import sys


def main():
    p = argparse.ArgumentParser()
    p.add_argument("file")
    p.add_argument("--format", choices=["s16", "f32"], default="s16")
    p.add_argument("--channels", type=int, default=2)
    p.add_argument("--rate", type=int, default=44100)
    p.add_argument("--tones", default="440,880", help="frequencies to tell apart")
    p.add_argument("--min-windows", type=int, default=3, help="shorter runs are ignored")
    p.add_argument("--tail", type=float, help="look only at the last SECONDS of the file")
    p.add_argument("--measure", choices=["tones", "windows", "peak"], default="tones",
                   help="tones: the sequence; windows: how many 100 ms windows hold a tone; "
                        "peak: the highest level in them, 0 to 1")
    a = p.parse_args()

    data = open(a.file, "rb").read()
    samples = array.array("h" if a.format == "s16" else "f")
    usable = len(data) - len(data) % samples.itemsize
    samples.frombytes(data[:usable])
    full = 32768.0 if a.format == "s16" else 1.0
    mono = samples[0::a.channels]
    if a.tail is not None:
        mono = mono[max(0, len(mono) - int(a.tail * a.rate)):]
    tones = [int(t) for t in a.tones.split(",")]
    window = a.rate // 10

    runs = []  # [tone, windows]
    heard, loudest = 0, 0.0
    for start in range(0, len(mono) - window + 1, window):
        chunk = mono[start:start + window]
        peak = max(abs(x) for x in chunk) / full
        if peak < 0.01:
            continue
        crossings = sum(1 for i in range(1, len(chunk)) if (chunk[i - 1] < 0) != (chunk[i] < 0))
        freq = crossings * 10 / 2
        tone = min(tones, key=lambda t: abs(t - freq))
        if abs(tone - freq) > tone * 0.1:
            continue
        heard += 1
        loudest = max(loudest, peak)
        if runs and runs[-1][0] == tone:
            runs[-1][1] += 1
        else:
            runs.append([tone, 1])
    if a.measure == "windows":
        print(heard)
        return 0
    if a.measure == "peak":
        print(f"{loudest:.3f}")
        return 0
    seq = []
    for tone, n in runs:
        if n >= a.min_windows and (not seq or seq[-1] != tone):
            seq.append(tone)
    print(" ".join(str(t) for t in seq))


if __name__ == "__main__":
    sys.exit(main())
