#!/usr/bin/python3
"""An HTTP proxy for the NTLM tests, on loopback; it checks NTLMv2 answers
itself (MD4 from pycryptodome, HMAC-MD5 from the standard library).

The first connection's CONNECT gets 407 offering NTLM and Basic, and is
closed. On the second connection the negotiate message gets 407 with a
challenge (and a body, the connection kept open); the authenticate message is
checked against the user, domain and password given: a right answer gets
"HTTP/1.0 200 Connection established" followed at once by the bytes XYZ, a
wrong one 407 without NTLM. With --again the answer always gets a further NTLM
challenge. It prints READY once it listens and writes to the record file:
  REQUEST <first line of each request>
  USER <user> DOMAIN <domain> VALID <0|1>

usage: ntlm_proxy.py ADDRESS PORT USER DOMAIN PASSWORD RECORD [--again]
"""

import base64
import hashlib
import hmac
import socket
import struct
import sys

from Cryptodome.Hash import MD4

CHALLENGE = bytes.fromhex('0123456789abcdef')
FLAGS = 0x00000001 | 0x00000200 | 0x00008000 | 0x00080000 | 0x00800000 | 0x20000000 | 0x80000000


def read_header(conn):
    data = b''
    while not data.endswith(b'\r\n\r\n'):
        chunk = conn.recv(1)
        if not chunk:
            break
        data += chunk
    return data.decode('latin-1')


def challenge_message():
    domain = 'TESTDOM'.encode('utf-16le')
    info = struct.pack('<HH', 2, len(domain)) + domain + struct.pack('<HH', 0, 0)
    offset = 56
    message = b'NTLMSSP\0' + struct.pack('<I', 2)
    message += struct.pack('<HHI', len(domain), len(domain), offset)
    message += struct.pack('<I', FLAGS) + CHALLENGE + bytes(8)
    message += struct.pack('<HHI', len(info), len(info), offset + len(domain))
    message += bytes(8)
    return message + domain + info


def field(message, at):
    length, _, offset = struct.unpack('<HHI', message[at:at + 8])
    return message[offset:offset + length]


def check(message, user, domain, password):
    if message[:8] != b'NTLMSSP\0' or struct.unpack('<I', message[8:12])[0] != 3:
        return None, None, False
    nt = field(message, 20)
    their_domain = field(message, 28).decode('utf-16le')
    their_user = field(message, 36).decode('utf-16le')
    key = hmac.new(MD4.new(password.encode('utf-16le')).digest(),
                   (their_user.upper() + their_domain).encode('utf-16le'), hashlib.md5).digest()
    proof = hmac.new(key, CHALLENGE + nt[16:], hashlib.md5).digest()
    valid = proof == nt[:16] and their_user == user and their_domain == domain
    return their_user, their_domain, valid


def token_of(header):
    for line in header.split('\r\n'):
        if line.startswith('Proxy-Authorization: NTLM '):
            return base64.b64decode(line[len('Proxy-Authorization: NTLM '):])
    return b''


def main(args):
    address, port, user, domain, password, record = args[:6]
    again = '--again' in args[6:]
    lines = []
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((address, int(port)))
    listener.listen(2)
    listener.settimeout(20)
    print('READY', flush=True)
    try:
        conn, _ = listener.accept()
        lines.append('REQUEST ' + read_header(conn).split('\r\n')[0])
        conn.sendall(b'HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: NTLM\r\n'
                     b'Proxy-Authenticate: Basic realm="Test Proxy"\r\nConnection: close\r\n\r\n')
        conn.close()

        conn, _ = listener.accept()
        conn.settimeout(20)
        header = read_header(conn)
        lines.append('REQUEST ' + header.split('\r\n')[0])
        if token_of(header)[:12] != b'NTLMSSP\0\x01\0\0\0':
            raise ValueError('no negotiate message')
        body = b'<html><body>Authentication required</body></html>'
        conn.sendall(b'HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: NTLM ' +
                     base64.b64encode(challenge_message()) +
                     b'\r\nProxy-Connection: keep-alive\r\nContent-Length: %d\r\n\r\n' % len(body) + body)
        header = read_header(conn)
        lines.append('REQUEST ' + header.split('\r\n')[0])
        their_user, their_domain, valid = check(token_of(header), user, domain, password)
        lines.append('USER %s DOMAIN %s VALID %d' % (their_user, their_domain, 1 if valid else 0))
        if again:
            conn.sendall(b'HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: NTLM ' +
                         base64.b64encode(challenge_message()) + b'\r\nContent-Length: 0\r\n\r\n')
        elif valid:
            conn.sendall(b'HTTP/1.0 200 Connection established\r\n\r\nXYZ')
        else:
            conn.sendall(b'HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n')
        while conn.recv(4096):
            pass
        conn.close()
    except (OSError, ValueError) as failure:
        lines.append('ERROR %s' % failure)
    with open(record, 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main(sys.argv[1:])
