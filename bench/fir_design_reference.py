#!/usr/bin/env python3
"""The work bench/fir_design times, done with scipy.signal and numpy as the reference it is set against:
a 512-tap Kaiser low pass (80 dB, edge 1000 Hz at 48 kHz), its 16384-point real FFT and the dB of its
magnitude at the 6827 grid points (bins 0..6826). Prints one line: the median and the 10..90 % spread in
microseconds over the rounds. With --serve it answers, after one warm-up design, "ready" and then each
line R on its input with the microseconds of one design (edge 1000 + R % 7 Hz), so that a caller can take
turns with it round by round.

Usage: fir_design_reference.py [ROUNDS | --serve]   (default 400 rounds); needs python3-numpy and
python3-scipy.
"""
import sys
import time

import numpy as np
from scipy import signal

SERVE = len(sys.argv) > 1 and sys.argv[1] == "--serve"
ROUNDS = int(sys.argv[1]) if len(sys.argv) > 1 and not SERVE else 400
BETA = signal.kaiser_beta(80.0)


def design(edge):
    taps = signal.firwin(512, edge, window=("kaiser", BETA), fs=48000)
    spectrum = np.fft.rfft(taps, 16384)
    return 20.0 * np.log10(np.maximum(np.abs(spectrum[:6827]), 1e-10))


design(1000.0)
if SERVE:
    print("ready", flush=True)
    for line in sys.stdin:
        r = int(line)
        start = time.perf_counter()
        design(1000.0 + r % 7)
        print("%.3f" % ((time.perf_counter() - start) * 1e6), flush=True)
    sys.exit(0)
times = []
for r in range(ROUNDS):
    start = time.perf_counter()
    design(1000.0 + r % 7)
    times.append((time.perf_counter() - start) * 1e6)
times.sort()
print("%.1f %.1f %.1f" % (times[len(times) // 2], times[len(times) // 10], times[len(times) * 9 // 10]))
