#!/usr/bin/env python3
"""The work of bench/curves' bell sweep, done with numpy as the reference it is set against: a bell's
magnitude (dB) and phase (degrees) from its closed forms, evaluated vectorised over the graph's frequency
grid. The grid comes as little-endian 32-bit floats in a file. Prints one line: the median and the 10..90 %
spread in microseconds over the rounds. With VALUES_FILE it also writes what it worked out there, the
magnitudes and then the phases as little-endian 64-bit floats, for the benchmark to check its own against.

Usage: curves_reference.py GRID_FILE F0 GAIN Q [ROUNDS [VALUES_FILE]]   (Q is the working Q; default 400
rounds)
"""
import sys
import time

import numpy as np

GRID = np.fromfile(sys.argv[1], dtype="<f4").astype(np.float64)
F0, GAIN, Q = float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
ROUNDS = int(sys.argv[5]) if len(sys.argv) > 5 else 400
VALUES_FILE = sys.argv[6] if len(sys.argv) > 6 else None
ZERO = GRID == 0  # the 0 Hz points, found once: they get 0 dB and 0 degrees, as the program gives them


def bell(f):
    with np.errstate(divide="ignore", invalid="ignore"):
        a = 10.0 ** (GAIN / 40)
        x = f / F0
        magnitude = GAIN / (1 + Q * Q * (F0 / f - x) ** 2)
        num = ((a * a - 1) / a) * x * (1 - x * x) / Q
        den = (1 - x * x) ** 2 + (x / Q) ** 2  # never 0 above 0 Hz
        phase = np.degrees(np.arctan(num / den))
    magnitude[ZERO] = 0.0
    phase[ZERO] = 0.0
    return magnitude, phase


magnitude, phase = bell(GRID)
if VALUES_FILE:
    np.concatenate([magnitude, phase]).astype("<f8").tofile(VALUES_FILE)
times = []
for r in range(ROUNDS):
    start = time.perf_counter()
    bell(GRID)
    times.append((time.perf_counter() - start) * 1e6)
times.sort()
print("%.1f %.1f %.1f" % (times[len(times) // 2], times[len(times) // 10], times[len(times) * 9 // 10]))
