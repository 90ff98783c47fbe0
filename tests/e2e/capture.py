#!/usr/bin/env python3
"""Reads what the game played into the capture file (a WAV file that ALSA
may have left unfinished: its sizes are ignored, the samples read to the
end). Times are seconds from the capture's start; levels are fractions of
full scale; only the left channel is read.

  capture.py onset FILE AFTER LEVEL   first 10 ms window from AFTER louder than LEVEL
  capture.py end FILE AFTER LEVEL     first 10 ms window from AFTER quieter than LEVEL
                                      that stays so for a fifth of a second
  capture.py peak FILE FROM TO        loudest sample between FROM and TO
  capture.py pitch FILE FROM TO       strongest frequency between FROM and TO
  capture.py pitch FILE               the same over a whole sound file
"""
import math
import struct
import sys

HEADER = 44
FULL_SCALE = 32768.0
WINDOW = 0.01  # s


def load(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < HEADER or data[:4] != b"RIFF":
        sys.exit(f"{path}: not a WAV capture")
    channels = struct.unpack("<H", data[22:24])[0]
    rate = struct.unpack("<I", data[24:28])[0]
    count = (len(data) - HEADER) // 2
    samples = struct.unpack(f"<{count}h", data[HEADER:HEADER + 2 * count])
    return samples[::channels], rate


def window_peaks(samples, rate, after):
    size = int(rate * WINDOW)
    start = int(after * rate)
    for at in range(start, len(samples) - size + 1, size):
        yield at / rate, max(abs(v) for v in samples[at:at + size]) / FULL_SCALE


def main_frequency(samples, rate):
    # Every other sample is enough below 5 kHz and halves the work.
    step = 2 if rate > 30000 else 1
    samples = samples[::step]
    rate = rate / step
    best, best_power = 0.0, -1.0
    hz = 50.0
    while hz < 5000.0:
        coeff = 2.0 * math.cos(2.0 * math.pi * hz / rate)
        s1 = s2 = 0.0
        for v in samples:
            s1, s2 = v + coeff * s1 - s2, s1
        power = s1 * s1 + s2 * s2 - coeff * s1 * s2
        if power > best_power:
            best, best_power = hz, power
        hz *= 2.0 ** (1.0 / 24.0)
    return best


def main():
    what, path = sys.argv[1], sys.argv[2]
    samples, rate = load(path)
    if what == "onset":
        after, level = float(sys.argv[3]), float(sys.argv[4])
        for t, peak in window_peaks(samples, rate, after):
            if peak > level:
                print(f"{t:.3f}")
                return
        print("none")
    elif what == "end":
        after, level = float(sys.argv[3]), float(sys.argv[4])
        quiet_since = None
        for t, peak in window_peaks(samples, rate, after):
            if peak >= level:
                quiet_since = None
            elif quiet_since is None:
                quiet_since = t
            elif t - quiet_since >= 0.2:
                print(f"{quiet_since:.3f}")
                return
        print("none")
    elif what == "peak":
        a, b = (int(float(x) * rate) for x in sys.argv[3:5])
        part = samples[max(a, 0):max(b, 0)]
        print(f"{max((abs(v) for v in part), default=0) / FULL_SCALE:.5f}")
    elif what == "pitch":
        if len(sys.argv) > 3:
            a, b = (int(float(x) * rate) for x in sys.argv[3:5])
            samples = samples[a:b]
        print(f"{main_frequency(samples, rate):.1f}")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
