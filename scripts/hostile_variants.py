#!/usr/bin/env python3
"""Hostile variants of XM files: for each module given, walks its structure (header,
patterns, instruments, sample headers and data) and writes variants into OUT_DIR: cuts at
every structure boundary and inside each part, each size and count field at 0, 1, its
maximum and one either side, odd sample lengths, and padding the size fields announce
or that nothing announces.

Usage: hostile_variants.py OUT_DIR MODULE.xm...
Each variant is OUT_DIR/<module>--<what>.xm; a module that does not parse is passed over.
"""
import os
import struct
import sys


def u16(data, at):
    return struct.unpack_from("<H", data, at)[0]


def u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


def put(data, at, size, value):
    data = bytearray(data)
    struct.pack_into("<H" if size == 2 else "<I", data, at, value & (0xFFFF if size == 2 else 0xFFFFFFFF))
    return bytes(data)


class Layout:
    """Offsets of the parts of a well-formed module."""

    def __init__(self, data):
        if data[:17] != b"Extended Module: " or len(data) < 336:
            raise ValueError("not an XM module")
        self.header_size = u32(data, 60)
        self.patterns = []  # (start, header length, data start, data end)
        at = 60 + self.header_size
        for _ in range(u16(data, 70)):
            length = u32(data, at)
            packed = u16(data, at + 7)
            self.patterns.append((at, length, at + length, at + length + packed))
            at += length + packed
        self.instruments = []  # (start, size, sample headers [(start, length, 16-bit)], data start, end)
        for _ in range(min(u16(data, 72), 128)):
            if at + 29 > len(data):
                break
            size = u32(data, at)
            count = u16(data, at + 27)
            headers = []
            sample_at = at + size
            for _ in range(count):
                headers.append((sample_at, u32(data, sample_at), bool(data[sample_at + 14] & 16)))
                sample_at += 40
            end = sample_at + sum(length for _, length, _ in headers)
            self.instruments.append((at, size, headers, sample_at, end))
            at = end
        self.end = at


def picks(items):
    """The first two and the last of a list: enough to reach every kind of neighbour."""
    return items if len(items) <= 3 else items[:2] + items[-1:]


def variants(data):
    layout = Layout(data)
    cuts = {"in-identification": 10, "in-header": 70, "in-order-table": 200, "before-patterns": 60 + layout.header_size}
    for n, (start, length, first, end) in enumerate(picks(layout.patterns)):
        cuts[f"pattern{n}-in-header"] = start + 4
        cuts[f"pattern{n}-data-start"] = first
        cuts[f"pattern{n}-in-data"] = (first + end) // 2
    cuts["before-instruments"] = layout.patterns[-1][3] if layout.patterns else 60 + layout.header_size
    for n, (start, size, headers, first, end) in enumerate(picks(layout.instruments)):
        cuts[f"instrument{n}-in-header"] = start + 20
        cuts[f"instrument{n}-in-fields"] = start + 100
        if headers:
            cuts[f"instrument{n}-in-sample-header"] = headers[0][0] + 20
            cuts[f"instrument{n}-sample-data"] = first
            cuts[f"instrument{n}-in-sample-data"] = first + (end - first) // 2 + 1
    for name, size in cuts.items():
        if size < len(data):
            yield "cut-" + name, data[:size]

    def around(maximum):
        return sorted({0, 1, maximum - 1, maximum, maximum + 1})

    fields = [
        ("header-size", 60, 4, around(276) + [0xFFFFFFFF]),
        ("song-length", 64, 2, around(256) + [0xFFFF]),
        ("restart", 66, 2, around(u16(data, 64)) + [0xFFFF]),
        ("channels", 68, 2, around(32) + [0xFFFF]),
        ("patterns", 70, 2, around(256) + [0xFFFF]),
        ("instruments", 72, 2, around(128) + [0xFFFF]),
        ("speed", 76, 2, around(31) + [0xFFFF]),
        ("bpm", 78, 2, around(255) + [32767, 0xFFFF]),
    ]
    for n, (start, _, _, _) in enumerate(picks(layout.patterns)):
        fields += [
            (f"pattern{n}-header-length", start, 4, around(9) + [0xFFFFFFFF]),
            (f"pattern{n}-rows", start + 5, 2, around(256) + [0xFFFF]),
            (f"pattern{n}-packed-size", start + 7, 2, [0, 1, 0xFFFF]),
        ]
    for n, (start, size, headers, _, _) in enumerate(picks(layout.instruments)):
        fields += [
            (f"instrument{n}-size", start, 4, around(263) + [29, 0xFFFFFFFF]),
            (f"instrument{n}-samples", start + 27, 2, around(16) + [0xFFFF]),
        ]
        for s, (header, length, _) in enumerate(headers[:1]):
            fields += [
                (f"instrument{n}-sample{s}-length", header, 4, [0, 1, length + 1, 0xFFFFFFFF]),
                (f"instrument{n}-sample{s}-loop-start", header + 4, 4, [0, 1, length, 0xFFFFFFFF]),
                (f"instrument{n}-sample{s}-loop-length", header + 8, 4, [0, 1, length, 0xFFFFFFFF]),
                (f"instrument{n}-sample{s}-type", header + 14, 1, [0, 1, 2, 3, 16, 19, 0xFF]),
            ]
    for name, at, size, values in fields:
        for value in values:
            if at + size > len(data):
                continue
            if size == 1:
                changed = data[:at] + bytes([value & 0xFF]) + data[at + 1:]
            else:
                changed = put(data, at, size, value)
            if changed != data:
                yield f"{name}-{value}", changed

    # Odd lengths: a 16-bit sample one byte longer, its data padded by that byte.
    for n, (start, size, headers, first, end) in enumerate(picks(layout.instruments)):
        if headers and headers[0][2]:
            header, length, _ = headers[0]
            grown = put(data, header, 4, length + 1)
            yield f"instrument{n}-sample0-odd-length", grown[:first + length] + b"\0" + grown[first + length:]

    # Padding the size fields announce, and padding nothing announces.
    at = 60 + layout.header_size
    yield "header-padded", put(data, 60, 4, layout.header_size + 16)[:at] + b"\xee" * 16 + data[at:]
    if layout.patterns:
        start, length, first, end = layout.patterns[0]
        packed = u16(data, start + 7)
        if packed + 16 <= 0xFFFF:
            grown = put(data, start + 7, 2, packed + 16)
            yield "pattern0-data-padded", grown[:end] + b"\x80" * 16 + grown[end:]
        grown = put(data, start, 4, length + 16)
        yield "pattern0-header-padded", grown[:start + length] + b"\xee" * 16 + grown[start + length:]
        yield "pattern0-unannounced-padding", data[:end] + b"\0" * 7 + data[end:]
    if layout.instruments:
        start, size, headers, first, end = layout.instruments[0]
        grown = put(data, start, 4, size + 16)
        yield "instrument0-header-padded", grown[:start + size] + b"\0" * 16 + grown[start + size:]
        if headers:
            shrunk = put(data, start, 4, 241)
            if size > 241:
                yield "instrument0-header-241", shrunk[:start + 241] + shrunk[start + size:]
    yield "trailing-bytes", data + b"\xee" * 1000


def main():
    if len(sys.argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    written = 0
    for path in sys.argv[2:]:
        data = open(path, "rb").read()
        base = os.path.splitext(os.path.basename(path))[0]
        try:
            for name, variant in variants(data):
                with open(os.path.join(out, f"{base}--{name}.xm"), "wb") as file:
                    file.write(variant)
                written += 1
        except (ValueError, struct.error, IndexError) as problem:
            sys.stderr.write(f"{path}: passed over ({problem})\n")
    print(f"{written} variants in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
