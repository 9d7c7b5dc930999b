#!/usr/bin/python3
"""Reads a recording of the player (raw s16le stereo 44.1 kHz, as parec writes it from a null
sink's monitor) and prints figures of its timeline as the listener hears it, in milliseconds.
Every figure comes from the samples alone, never from the clock of the machine that played.

  heard REC SECONDS       exits 0 once the recording holds that much sound (and a run after a
                          silence, with --runs N: that many sounding runs)
  gap REC                 silence between the first and the second sounding run
  level REC               RMS of the first 150 ms of sound over RMS of 150 ms from its middle
  resume REC REF          where Play after Pause went on, against where the sound stopped:
                          both edges located in REF (an independent decode of the same file) by
                          cross-correlation; > 0 skipped, < 0 repeated
  seek REC REF SECONDS    where the sound after the last silence starts in REF, against SECONDS
  stamp REC STAMPS        copies standard input (parec's output) to REC, and the arrival time of
                          each read to STAMPS
  step REC STAMPS AT      delay from AT (Unix seconds, a volume step) to the level change, with
                          STAMPS the arrival times of the recording's bytes ("offset time" lines)
  first REC STAMPS        arrival time (Unix seconds) of the first sound in REC; last: of its end
  cut REC STAMPS AT OUT   what of REC arrived before AT (Unix seconds) to OUT.pcm, OUT.times:
                          the server moves a recorder to another source when its own goes
  across REC1 REC2 REF    where REC2's first sound lies in REF against where REC1's sound ended
                          (two recordings: a server restarted, a sink removed); > 0 skipped
  continuity REC REF      the largest jump in the track within REC's sound (its runs in 100 ms
                          blocks, each located in REF), and the net one, ms; > 0 skipped
  follow REC STAMPS REF POLLS
                          the position the player told (POLLS: "asked answered seconds" lines,
                          Unix times around each question) against the sound that had arrived by
                          then: the largest distance outside what arrived while the question was
                          under way, the median difference at its middle (ms), and the count;
                          a poll with a jump in the sound under it or within FLIGHT after it
                          (the seek it follows still on its way) is not counted

Uses Debian's python3 with python3-numpy."""
import sys

import numpy as np

RATE = 44100
SILENT = 8          # |sample| at or under this is silence
MIN_SILENCE = 0.02  # a pause in the sound is at least this long (white noise has short dips)
FLIGHT = 0.1        # a seek asked for is heard within this time of the answer


def load(path):
    data = np.fromfile(path, dtype="<i2")
    data = data[: len(data) - len(data) % 2]
    return data.reshape(-1, 2)[:, 0].astype(np.float64)


def runs(x):
    """(start, end) of the sounding runs, split at silences of MIN_SILENCE or more."""
    loud = np.nonzero(np.abs(x) > SILENT)[0]
    if len(loud) == 0:
        return []
    breaks = np.nonzero(np.diff(loud) > MIN_SILENCE * RATE)[0]
    starts = np.concatenate(([loud[0]], loud[breaks + 1]))
    ends = np.concatenate((loud[breaks] + 1, [loud[-1] + 1]))
    return list(zip(starts.tolist(), ends.tolist()))


def ms(frames):
    return 1000.0 * frames / RATE


def rms(x):
    return float(np.sqrt(np.mean(x * x)))


def locate(snippet, ref):
    """Offset in ref where snippet fits best (cross-correlation through the FFT)."""
    n = 1
    while n < len(ref) + len(snippet):
        n *= 2
    corr = np.fft.irfft(np.fft.rfft(ref, n) * np.conj(np.fft.rfft(snippet, n)), n)
    return int(np.argmax(corr[: len(ref) - len(snippet) + 1]))


class Finder:
    """Locates many snippets of one length in ref, with ref's transform made once."""

    def __init__(self, ref, length):
        self.ref, self.length = ref, length
        self.n = 1
        while self.n < len(ref) + length:
            self.n *= 2
        self.spectrum = np.fft.rfft(ref, self.n)

    def __call__(self, snippet):
        corr = np.fft.irfft(self.spectrum * np.conj(np.fft.rfft(snippet, self.n)), self.n)
        return int(np.argmax(corr[: len(self.ref) - self.length + 1]))


def arrivals(stamps_path, count):
    """Arrival time of each frame, interpolated between the stamped reads."""
    stamps = np.loadtxt(stamps_path, ndmin=2)
    return np.interp(np.arange(count), stamps[:, 0] / 4, stamps[:, 1])


def need_runs(x, count):
    r = runs(x)
    if len(r) < count:
        sys.exit(f"expected {count} sounding runs, found {len(r)}")
    return r


def stamp(rec, stamps):
    import os
    import time
    offset = 0
    with open(rec, "wb") as out, open(stamps, "w") as times:
        while True:
            chunk = os.read(0, 1 << 14)
            if not chunk:
                return
            out.write(chunk)
            out.flush()
            offset += len(chunk)
            times.write(f"{offset} {time.time():.6f}\n")
            times.flush()


def main():
    what, path = sys.argv[1], sys.argv[2]
    if what == "stamp":
        stamp(path, sys.argv[3])
        return
    if what == "cut":
        stamps = np.loadtxt(sys.argv[3], ndmin=2)
        kept = stamps[stamps[:, 1] < float(sys.argv[4])]
        size = int(kept[-1, 0]) if len(kept) else 0
        with open(path, "rb") as rec, open(sys.argv[5] + ".pcm", "wb") as out:
            out.write(rec.read(size))
        np.savetxt(sys.argv[5] + ".times", kept, fmt="%d %.6f")
        return
    x = load(path)
    if what == "heard":
        r = runs(x)
        wanted = int(sys.argv[4]) if len(sys.argv) > 4 else 1
        total = sum(e - s for s, e in r) / RATE
        sys.exit(0 if total >= float(sys.argv[3]) and len(r) >= wanted else 1)
    elif what == "gap":
        r = need_runs(x, 2)
        print(f"{ms(r[1][0] - r[0][1]):.1f}")
    elif what == "level":
        start, end = need_runs(x, 1)[0]
        window = int(0.15 * RATE)
        if end - start < 3 * window:
            sys.exit("the first sounding run is too short")
        middle = (start + end) // 2 - window // 2
        print(f"{rms(x[start:start + window]) / rms(x[middle:middle + window]):.3f}")
    elif what == "resume":
        ref = load(sys.argv[3])
        r = need_runs(x, 2)
        span = int(0.1 * RATE)
        stopped = locate(x[r[0][1] - span:r[0][1]], ref) + span
        went_on = locate(x[r[1][0]:r[1][0] + span], ref)
        print(f"{ms(went_on - stopped):.1f} (stopped at {ms(stopped):.0f} ms of the track)")
    elif what == "seek":
        ref = load(sys.argv[3])
        target = float(sys.argv[4])
        start = need_runs(x, 1)[-1][0]
        landed = locate(x[start:start + int(0.1 * RATE)], ref)
        print(f"{ms(landed) - 1000.0 * target:.1f}")
    elif what == "step":
        stamps = np.loadtxt(sys.argv[3], ndmin=2)
        at = float(sys.argv[4])
        # Arrival time of each frame, interpolated between the stamped reads.
        frames = stamps[:, 0] / 4
        times = np.interp(np.arange(len(x)), frames, stamps[:, 1])
        window = int(0.005 * RATE)
        n = len(x) // window
        levels = np.sqrt(np.mean(x[: n * window].reshape(n, window) ** 2, axis=1))
        before = int(np.searchsorted(times, at)) // window
        base = np.median(levels[max(0, before - 40):before])
        changed = [i for i in range(before, n) if abs(levels[i] / base - 1.0) > 0.1]
        if not changed:
            sys.exit("no level change after the step")
        print(f"{1000.0 * (times[changed[0] * window] - at):.1f}")
    elif what in ("first", "last"):
        r = need_runs(x, 1)
        frame = r[0][0] if what == "first" else r[-1][1] - 1
        print(f"{arrivals(sys.argv[3], len(x))[frame]:.6f}")
    elif what == "across":
        y = load(sys.argv[3])
        ref = load(sys.argv[4])
        span = int(0.1 * RATE)
        end = need_runs(x, 1)[-1][1]
        start = need_runs(y, 1)[0][0]
        stopped = locate(x[end - span:end], ref) + span
        went_on = locate(y[start:start + span], ref)
        print(f"{ms(went_on - stopped):.1f} (stopped at {ms(stopped):.0f} ms of the track)")
    elif what == "continuity":
        ref = load(sys.argv[3])
        block = int(0.1 * RATE)
        find = Finder(ref, block)
        jumps = []
        last = None  # (where in REF, where in REC) of the block before
        for start, end in need_runs(x, 1):
            if end - start < 2 * block:
                continue
            # Blocks from the run's start; the last one ends where the run ends. Between two runs
            # (a silence) the track should go on where the block before ended.
            spots = list(range(start, end - block, block)) + [end - block]
            for n, at in enumerate(spots):
                found = find(x[at:at + block])
                if last is not None:
                    advance = at - last[1] if n > 0 else block
                    jumps.append(found - (last[0] + advance))
                last = (found, at)
        if not jumps:
            sys.exit("too little sound")
        worst = max(jumps, key=abs)
        print(f"{ms(worst):.1f} {ms(sum(jumps)):.1f}")
    elif what == "follow":
        times = arrivals(sys.argv[3], len(x))
        ref = load(sys.argv[4])
        span = int(0.05 * RATE)
        find = Finder(ref, span)
        def heard_by(at):
            i = int(np.searchsorted(times, at))
            if i < span or i > len(x) or np.mean(np.abs(x[i - span:i]) > SILENT) < 0.9:
                return None  # no sound arrived then
            return (find(x[i - span:i]) + span) / RATE

        outside, middle = [], []
        for line in open(sys.argv[5]):
            asked, answered, told = map(float, line.split())
            early, late, mid = heard_by(asked), heard_by(answered), heard_by((asked + answered) / 2)
            after = heard_by(answered + FLIGHT)
            if early is None or late is None or mid is None or after is None:
                continue  # a silence under the question
            if abs(after - early - (answered + FLIGHT - asked)) > 0.05:
                continue  # a seek or a track change under the question or still on its way
            outside.append(1000.0 * (told - late if told > late else min(0.0, told - early)))
            middle.append(1000.0 * (told - mid))
        if not outside:
            sys.exit("no poll fell in the sound")
        print(f"{max(outside, key=abs):.1f} {float(np.median(middle)):.1f} {len(outside)}")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
