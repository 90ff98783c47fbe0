"""Rewrites a replay with every wall-clock reading moved by SECONDS, the
checksum made anew, so only the readings are wrong: shift_clock.py IN OUT SECONDS"""
import sys


def varint(data, pos):
    value = shift = 0
    while True:
        byte = data[pos]
        pos += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, pos


def put_varint(value):
    out = bytearray()
    while value >= 0x80:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    out.append(value)
    return bytes(out)


def fnv1a(data):
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


def main():
    source, target, seconds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    raw = open(source, "rb").read()
    lines = raw.split(b"\n", 8)
    header, body = lines[:8], lines[8]
    pos = 0
    n, pos = varint(body, pos)
    for _ in range(2 * n):
        _, pos = varint(body, pos)
    keys_end = pos
    runs, pos = varint(body, pos)
    out = bytearray(body[:keys_end]) + put_varint(runs)
    for i in range(runs):
        step, pos = varint(body, pos)
        calls, pos = varint(body, pos)
        if i == 0:  # the first reading is stored whole (a step from 0)
            value = (step >> 1) ^ -(step & 1)
            value += seconds
            step = (value << 1) ^ (value >> 63)
        out += put_varint(step) + put_varint(calls)
    out += body[pos:]
    header[7] = b"data %d %08x" % (len(out), fnv1a(out))
    open(target, "wb").write(b"\n".join(header) + b"\n" + bytes(out))


main()
