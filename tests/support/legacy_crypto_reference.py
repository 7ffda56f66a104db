#!/usr/bin/python3
"""An independent reference for the tests of the legacy cryptography: MD5
from hashlib, RC2, RC4 and RSA (PKCS #1 v1.5) from pycryptodome, and the
provider's key-blob layouts written out here from their description.

Every argument and answer is hexadecimal ('-' for no bytes); one answer a line.

  md5mix CONST DATA        MD5 of DATA copied at offset 40 over CONST in a
                           zeroed buffer of max(len(CONST), len(DATA) + 40)
  derive ALG BITS MATERIAL PLAIN
                           ALG rc2|rc4: the key is the first BITS/8 bytes of
                           MD5(MATERIAL) (+ 11 zero bytes for 40 bits); RC2 is
                           CBC with a zero vector, PKCS #5 fill, effective
                           length BITS; prints the ciphertext of PLAIN
  raw ALG KEY PLAIN        the same with the key bytes given
  keypair BITS             a new RSA key: its public and private key blobs
  simpleblob PUBLIC ALG KEY
                           a session key blob of KEY (ALG rc2|rc4) encrypted to
                           the public key blob
  blocks PUBLIC PLAIN      PLAIN as the block sequence of the public key
  unblocks PRIVATE BLOCKS  the plaintext of a block sequence
  unseal PASS BODY         the crypto package body opened with the pass phrase:
                           flags, first blob, second blob
  seal PASS FLAGS FIRST SECOND
                           a crypto package body (padding of zero bytes)
"""

import hashlib
import struct
import sys

from Cryptodome.Cipher import ARC2, ARC4, PKCS1_v1_5
from Cryptodome.PublicKey import RSA
from Cryptodome.Util.number import bytes_to_long, long_to_bytes

ALGORITHMS = {'rc2': 0x6602, 'rc4': 0x6801}
RSA_KEYX = 0xA400


def unhex(text):
    return b'' if text == '-' else bytes.fromhex(text)


def tohex(data):
    return data.hex() if data else '-'


def le(number, size):
    return long_to_bytes(number, size)[::-1]


def from_le(data):
    return bytes_to_long(data[::-1])


def md5mix(constant, data):
    work = bytearray(max(len(constant), len(data) + 40))
    work[:len(constant)] = constant
    work[40:40 + len(data)] = data
    return hashlib.md5(bytes(work)).digest()


def cipher(alg, key, effective_bits):
    if len(key) == 5:
        key = key + bytes(11)
    if alg == 'rc4':
        return ARC4.new(key)
    return ARC2.new(key, ARC2.MODE_CBC, iv=bytes(8), effective_keylen=effective_bits)


def encrypt(alg, key, plain):
    if alg == 'rc2':
        fill = 8 - len(plain) % 8
        plain = plain + bytes([fill]) * fill
    return cipher(alg, key, len(key) * 8).encrypt(plain)


def decrypt(alg, key, data):
    plain = cipher(alg, key, len(key) * 8).decrypt(data)
    if alg == 'rc2':
        fill = plain[-1]
        if not 1 <= fill <= 8 or plain[-fill:] != bytes([fill]) * fill:
            raise ValueError('bad fill')
        plain = plain[:-fill]
    return plain


def public_blob(key):
    k = key.size_in_bytes()
    return (bytes([6, 2, 0, 0]) + struct.pack('<IIII', RSA_KEYX, 0x31415352, k * 8, key.e) + le(key.n, k))


def private_blob(key):
    k = key.size_in_bytes()
    h = k // 2
    return (bytes([7, 2, 0, 0]) + struct.pack('<IIII', RSA_KEYX, 0x32415352, k * 8, key.e) + le(key.n, k) +
            le(key.p, h) + le(key.q, h) + le(key.d % (key.p - 1), h) + le(key.d % (key.q - 1), h) +
            le(pow(key.q, -1, key.p), h) + le(key.d, k))


def read_public(blob):
    kind, version = blob[0], blob[1]
    alg, magic, bits, e = struct.unpack('<IIII', blob[4:20])
    assert kind == 6 and version == 2 and magic == 0x31415352, 'not a public key blob'
    k = bits // 8
    return RSA.construct((from_le(blob[20:20 + k]), e))


def read_private(blob):
    alg, magic, bits, e = struct.unpack('<IIII', blob[4:20])
    assert blob[0] == 7 and magic == 0x32415352, 'not a private key blob'
    k = bits // 8
    h = k // 2
    n = from_le(blob[20:20 + k])
    p = from_le(blob[20 + k:20 + k + h])
    q = from_le(blob[20 + k + h:20 + k + 2 * h])
    d = from_le(blob[20 + k + 5 * h:20 + 2 * k + 5 * h])
    return RSA.construct((n, e, d, p, q))


def rsa_encrypt(key, data):
    return PKCS1_v1_5.new(key).encrypt(data)[::-1]


def rsa_decrypt(key, data):
    sentinel = object()
    plain = PKCS1_v1_5.new(key).decrypt(data[::-1], sentinel)
    if plain is sentinel:
        raise ValueError('block does not decrypt')
    return plain


def blocks(key, plain):
    k = key.size_in_bytes()
    chunk = k // 2
    first = len(plain) % chunk
    pieces = [plain[:first]] + [plain[i:i + chunk] for i in range(first, len(plain), chunk)]
    out = b''
    for piece in pieces:
        block = rsa_encrypt(key, piece)
        out += struct.pack('<I', len(block)) + block
    return out


def unblocks(key, data):
    out = b''
    position = 0
    while position < len(data):
        (n,) = struct.unpack('<I', data[position:position + 4])
        out += rsa_decrypt(key, data[position + 4:position + 4 + n])
        position += 4 + n
    return out


def unseal(passphrase, body):
    assert len(body) == 513, 'the body is %d bytes' % len(body)
    (length,) = struct.unpack('<I', body[:4])
    sealed = body[4:4 + length]
    flags = body[4 + length]
    (padding,) = struct.unpack('<I', body[5 + length:9 + length])
    assert padding == 504 - length, 'padding %d for a sealed block of %d' % (padding, length)
    key = hashlib.md5(passphrase).digest()[:5]
    plain = decrypt('rc2', key, sealed)
    marker, n1, n2 = struct.unpack('<III', plain[:12])
    assert marker == 64 and len(plain) == 76 + n1 + n2, 'sealed plaintext of %d bytes' % len(plain)
    return bytes([flags]), plain[76:76 + n1], plain[76 + n1:]


def seal(passphrase, flags, first, second):
    key = hashlib.md5(passphrase).digest()[:5]
    plain = struct.pack('<III', 64, len(first), len(second)) + bytes(range(64)) + first + second
    sealed = encrypt('rc2', key, plain)
    return (struct.pack('<I', len(sealed)) + sealed + bytes([flags]) + struct.pack('<I', 504 - len(sealed)) +
            bytes(504 - len(sealed)))


def main(args):
    command = args[0]
    if command == 'md5mix':
        print(tohex(md5mix(unhex(args[1]), unhex(args[2]))))
    elif command == 'derive':
        bits = int(args[2])
        key = hashlib.md5(unhex(args[3])).digest()[:bits // 8]
        print(tohex(encrypt(args[1], key, unhex(args[4]))))
    elif command == 'raw':
        print(tohex(encrypt(args[1], unhex(args[2]), unhex(args[3]))))
    elif command == 'keypair':
        key = RSA.generate(int(args[1]))
        print(tohex(public_blob(key)))
        print(tohex(private_blob(key)))
    elif command == 'simpleblob':
        key = read_public(unhex(args[1]))
        header = bytes([1, 2, 0, 0]) + struct.pack('<II', ALGORITHMS[args[2]], RSA_KEYX)
        print(tohex(header + rsa_encrypt(key, unhex(args[3]))))
    elif command == 'blocks':
        print(tohex(blocks(read_public(unhex(args[1])), unhex(args[2]))))
    elif command == 'unblocks':
        print(tohex(unblocks(read_private(unhex(args[1])), unhex(args[2]))))
    elif command == 'unseal':
        for part in unseal(unhex(args[1]), unhex(args[2])):
            print(tohex(part))
    elif command == 'seal':
        print(tohex(seal(unhex(args[1]), int(args[2]), unhex(args[3]), unhex(args[4]))))
    else:
        raise SystemExit('unknown command ' + command)


if __name__ == '__main__':
    main(sys.argv[1:])
