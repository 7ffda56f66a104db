#!/usr/bin/env python3
# Reads a workbook file as its outer form is laid out (tag, version, body
# length, then length-prefixed zlib streams) and inflates each piece with
# Python's zlib. Prints the tag, the version, the body length, the number of
# pieces, the CRC-32 of the body and whether the file ended with the last
# piece.
import struct
import sys
import zlib

data = open(sys.argv[1], 'rb').read()
n = data[0]
tag = data[1:1 + n].decode('ascii')
version, total = struct.unpack_from('<II', data, 1 + n)
pos = 9 + n
body = bytearray()
pieces = 0
while len(body) < total:
    (length,) = struct.unpack_from('<I', data, pos)
    pos += 4
    piece = zlib.decompress(data[pos:pos + length])
    pos += length
    expected = min(65536, total - len(body))
    if len(piece) != expected:
        sys.exit('piece %d inflates to %d bytes, not %d' % (pieces, len(piece), expected))
    body += piece
    pieces += 1
print(tag, version, total, pieces, zlib.crc32(bytes(body)), 'end' if pos == len(data) else 'more')
