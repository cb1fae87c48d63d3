#!/usr/bin/env python3
"""Writes GraphFxy.ini, the frequency grid of every response curve: a 16-bit little-endian count N = 6826,
then N + 1 little-endian single-precision frequencies, point p at p x 48000 / 16384 Hz."""
import struct
import sys

LAST_POINT = 6826

def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "GraphFxy.ini"
    with open(path, "wb") as out:
        out.write(struct.pack("<h", LAST_POINT))
        for p in range(LAST_POINT + 1):
            out.write(struct.pack("<f", p * 48000.0 / 16384.0))

if __name__ == "__main__":
    main()
