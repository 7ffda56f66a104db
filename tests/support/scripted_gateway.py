#!/usr/bin/python3
"""A gateway for the connection tests, on loopback.

It accepts one client on ADDRESS:PORT (TLS 1.0 with the certificate and key
given, else plain), reads one gateway proxy header and opens it with the
shared key (RC2, CBC with a zero vector, PKCS #5 fill, the key being the first
five bytes of the MD5 digest of the shared key with 40 effective bits),
answers with the reply word padded with blanks to ten bytes and, after
CONNECTED, sends the bytes given and takes what the client sends until it
closes. It prints READY once it listens and writes what it saw to the record
file:
  DEST <host> <port>
  PLAIN <hex of the plaintext block>
  CIPHER <length of the encrypted block>
  RECEIVED <hex of the bytes after the reply>
With --relay HOST it instead passes the bytes after CONNECTED both ways
between the client and HOST on the port the header names (plain only), as the
real gateway does with its servers, and records RELAYED <bytes each way>.

usage: scripted_gateway.py ADDRESS PORT KEYHEX REPLY RECORD [--tls CERT KEY] [--send HEX] [--relay HOST]
"""

import hashlib
import os
import select
import socket
import ssl
import struct
import sys

from Cryptodome.Cipher import ARC2

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from legacy_crypto_reference import decrypt  # noqa: E402


def read_exactly(conn, count):
    data = b''
    while len(data) < count:
        chunk = conn.recv(count - len(data))
        if not chunk:
            raise EOFError('the client closed')
        data += chunk
    return data


def relay(conn, host, port):
    """Passes bytes both ways until either side closes; the counts each way."""
    upstream = socket.create_connection((host, port), timeout=20)
    counts = {conn: 0, upstream: 0}
    try:
        while True:
            readable, _, _ = select.select([conn, upstream], [], [], 20)
            if not readable:
                break
            for source in readable:
                chunk = source.recv(65536)
                if not chunk:
                    return counts[conn], counts[upstream]
                counts[source] += len(chunk)
                (upstream if source is conn else conn).sendall(chunk)
    finally:
        upstream.close()
    return counts[conn], counts[upstream]


def main(args):
    address, port, keyhex, reply, record = args[:5]
    tls = None
    send = b''
    relay_host = None
    rest = args[5:]
    while rest:
        if rest[0] == '--tls':
            tls = (rest[1], rest[2])
            rest = rest[3:]
        elif rest[0] == '--relay':
            relay_host = rest[1]
            rest = rest[2:]
        elif rest[0] == '--send':
            send = bytes.fromhex(rest[1])
            rest = rest[2:]
        else:
            raise SystemExit('unknown argument ' + rest[0])
    key = hashlib.md5(bytes.fromhex(keyhex)).digest()[:5]

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((address, int(port)))
    listener.listen(1)
    listener.settimeout(20)
    print('READY', flush=True)
    conn, _ = listener.accept()
    conn.settimeout(20)
    if tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.set_ciphers('DEFAULT:@SECLEVEL=0')
        context.minimum_version = ssl.TLSVersion.TLSv1
        context.maximum_version = ssl.TLSVersion.TLSv1
        context.load_cert_chain(tls[0], tls[1])
        conn = context.wrap_socket(conn, server_side=True)

    lines = []
    try:
        # The first 13 blocks hold the random bytes and the host's length.
        head = read_exactly(conn, 104)
        first = ARC2.new(key + bytes(11), ARC2.MODE_CBC, iv=bytes(8), effective_keylen=40).decrypt(head)
        length = struct.unpack('>I', first[100:104])[0]
        if length == 0 or length > 4096:
            raise ValueError('bad host length %d' % length)
        total = (100 + 4 + length + 2 + 100) // 8 * 8 + 8
        cipher = head + read_exactly(conn, total - 104)
        plain = decrypt('rc2', key, cipher)
        host = plain[104:104 + length - 1].decode('latin-1')
        dest_port = struct.unpack('>H', plain[104 + length:106 + length])[0]
        lines.append('DEST %s %d' % (host, dest_port))
        lines.append('PLAIN ' + plain.hex())
        lines.append('CIPHER %d' % len(cipher))
        conn.sendall(reply.encode('latin-1').ljust(10, b' ')[:10])
        if reply == 'CONNECTED' and relay_host:
            lines.append('RELAYED %d %d' % relay(conn, relay_host, dest_port))
        elif reply == 'CONNECTED':
            if send:
                conn.sendall(send)
            received = b''
            while True:
                chunk = conn.recv(65536)
                if not chunk:
                    break
                received += chunk
            lines.append('RECEIVED ' + received.hex())
    except (EOFError, OSError, ValueError) as failure:
        lines.append('ERROR %s' % failure)
    with open(record, 'w') as out:
        out.write('\n'.join(lines) + '\n')
    conn.close()


if __name__ == '__main__':
    main(sys.argv[1:])
