#!/usr/bin/env python3
"""An independent reader and writer of framed packages, written from the wire
format alone: a 27-byte little-endian header (length, header word, format byte
0x64, family, type id, 4 reserved bytes, flags, body check, header check), the
payload (plain, or a 4-byte uncompressed length and a zlib stream) and, with a
body check, a 4-byte trailer. Checks are CRC-32 MSB first, polynomial
0x04C11DB7, seed and final mask 0xFFFFFFFF.

  reference_framing.py read FILE
      prints one line per unit: "keepalive", "error <text>" (and stops), or
      "package <family> <type> <header word> <flags> <body hex>"
  reference_framing.py write SPEC OUT
      SPEC lines: <family> <type> <header word> <reply 0|1> <compress 0|1>
      <trailer hex or -> <body hex or ->  (trailer "-": no body check)
"""
import struct
import sys
import zlib

SEED = 0xFFFFFFFF
MASK = 0xFFFFFFFF


def crc(data, value=SEED):
    for byte in data:
        value ^= byte << 24
        for _ in range(8):
            if value & 0x80000000:
                value = ((value << 1) ^ 0x04C11DB7) & 0xFFFFFFFF
            else:
                value = (value << 1) & 0xFFFFFFFF
    return value


def body_check(checked, trailer):
    c = crc(trailer, crc(checked)) ^ MASK
    t = struct.unpack("<i", trailer)[0]
    p = (c * t) & 0xFFFFFFFFFFFFFFFF
    return (p & 0xFFFFFFFF) ^ (p >> 32)


def encode(family, type_id, header_word, reply, compress, trailer, body):
    flags = 4 if reply else 0
    if compress:
        flags |= 1
        payload = struct.pack("<I", len(body)) + zlib.compress(body, 6)
    else:
        payload = body
    if trailer is not None:
        flags |= 2
    total = 27 + len(payload) + (4 if trailer is not None else 0)
    check = body_check(payload, trailer) if trailer is not None else 0
    head = struct.pack("<IIBBBIII", total, header_word, 0x64, family, type_id, 0, flags, check)
    head += struct.pack("<I", crc(head) ^ MASK)
    return head + payload + (trailer if trailer is not None else b"")


def read(data):
    out = []
    pos = 0
    while pos < len(data):
        first = struct.unpack_from("<I", data, pos)[0]
        if first & 0x80000000:
            out.append("keepalive")
            pos += 8
            continue
        total, word, fmt, family, type_id, _, flags, check, head_check = struct.unpack_from("<IIBBBIIII", data, pos)
        if fmt != 0x64:
            out.append("error format")
            break
        if crc(data[pos:pos + 23]) ^ MASK != head_check:
            out.append("error header check")
            break
        unit = data[pos:pos + total]
        if len(unit) != total:
            out.append("error truncated")
            break
        end = total - 4 if flags & 2 else total
        if flags & 2:
            if body_check(unit[27:end], unit[end:total]) != check:
                out.append("error body check")
                break
        elif check != 0:
            out.append("error body check")
            break
        if flags & 1:
            length = struct.unpack_from("<I", unit, 27)[0]
            body = zlib.decompress(unit[31:end])
            if len(body) != length:
                out.append("error length")
                break
        else:
            body = unit[27:end]
        out.append("package %d %d %d %d %s" % (family, type_id, word, flags, body.hex() or "-"))
        pos += total
    return out


def main():
    if sys.argv[1] == "read":
        with open(sys.argv[2], "rb") as f:
            print("\n".join(read(f.read())))
    elif sys.argv[1] == "write":
        frames = b""
        with open(sys.argv[2]) as f:
            for line in f:
                if not line.strip():
                    continue
                family, type_id, word, reply, compress, trailer, body = line.split()
                frames += encode(int(family), int(type_id), int(word), reply == "1", compress == "1",
                                 None if trailer == "-" else bytes.fromhex(trailer),
                                 b"" if body == "-" else bytes.fromhex(body))
        with open(sys.argv[3], "wb") as f:
            f.write(frames)


if __name__ == "__main__":
    main()
