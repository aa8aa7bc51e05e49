#!/usr/bin/env python3
"""Plays what a program writes into a FIFO at the pace of a sound card: reads it at RATE
bytes a second, never faster, and appends what it read to OUT. ALSA's file plugin writing
into the FIFO then blocks as a device's buffer would, so the program's play position
follows real time instead of running ahead of its mixing. After a stall it goes on from
the present, as a device does, rather than catching up. Each program that opens and
closes the device ends one reading of the FIFO; the next opening starts another.
Usage: paced_sink.py FIFO OUT RATE"""
import sys
import time


def main():
    if len(sys.argv) != 4:
        sys.stderr.write(__doc__ + "\n")
        return 2
    fifo, out, rate = sys.argv[1], sys.argv[2], int(sys.argv[3])
    block = max(4, rate // 100 // 4 * 4)  # 10 ms of frames
    while True:
        with open(fifo, "rb", buffering=0) as source, open(out, "ab", buffering=0) as sink:
            played_until = time.monotonic()
            while True:
                data = source.read(block)
                if not data:
                    break
                sink.write(data)
                played_until = max(played_until, time.monotonic()) + len(data) / rate
                delay = played_until - time.monotonic()
                if delay > 0:
                    time.sleep(delay)


if __name__ == "__main__":
    sys.exit(main())
