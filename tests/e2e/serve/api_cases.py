#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The API of tarvik16-ctl serve over a real connection, as a table of cases, then a bounded
abuse run on loopback after which the service must still answer.
Usage: api_cases.py URL [CA_FILE]   (CA_FILE: the certificate to trust for https)"""
import http.client
import json
import socket
import ssl
import sys
import time
import urllib.parse

URL = sys.argv[1].rstrip('/')
CA = sys.argv[2] if len(sys.argv) > 2 else None
parts = urllib.parse.urlsplit(URL)
HOST, PORT, TLS = parts.hostname, parts.port, parts.scheme == 'https'
ORIGIN = f'{parts.scheme}://{parts.netloc}'
failures = []


def context():
    ctx = ssl.create_default_context(cafile=CA)
    ctx.check_hostname = False  # the test certificate names 127.0.0.1 by IP
    return ctx


def connect(timeout=10):
    if TLS:
        return http.client.HTTPSConnection(HOST, PORT, timeout=timeout, context=context())
    return http.client.HTTPConnection(HOST, PORT, timeout=timeout)


def request(method, path, body=None, cookie=None, origin=ORIGIN, host=None):
    conn = connect()
    headers = {'Host': host or parts.netloc}
    if origin:
        headers['Origin'] = origin
    if cookie:
        headers['Cookie'] = cookie
    data = None if body is None else json.dumps(body).encode()
    if data is not None:
        headers['Content-Type'] = 'application/json'
    conn.request(method, path, body=data, headers=headers)
    response = conn.getresponse()
    payload = response.read()
    conn.close()
    return response.status, dict(response.getheaders()), payload


def login(name, password):
    status, headers, _ = request('POST', '/api/anmelden', {'name': name, 'passwort': password})
    cookie = headers.get('Set-Cookie', '')
    return status, cookie.split(';')[0], cookie


def check(name, got, expected):
    if got != expected:
        failures.append(f'{name}: got {got!r}, expected {expected!r}')
        print(f'FAIL [{name}]: got {got!r}, expected {expected!r}')
    else:
        print(f'ok   [{name}]')


status, anna, anna_cookie = login('anna', 'geheim-anna')
check('login bedienen', status, 200)
check('cookie HttpOnly, SameSite=Strict', ('HttpOnly' in anna_cookie, 'SameSite=Strict' in anna_cookie),
      (True, True))
check('cookie Secure exactly over TLS', 'Secure' in anna_cookie, TLS)
status, gast, _ = login('gast', 'geheim-gast')
check('login zusehen', status, 200)

# The table: (name, method, path, body, cookie, origin, expected status).
CASES = [
    ('page without session', 'GET', '/', None, None, ORIGIN, 200),
    ('state without session', 'GET', '/api/zustand', None, None, ORIGIN, 401),
    ('command without session', 'POST', '/api/befehl', {'code': '21'}, None, ORIGIN, 401),
    ('command from another origin', 'POST', '/api/befehl', {'code': '21'}, anna, 'http://evil.example', 403),
    ('command without origin', 'POST', '/api/befehl', {'code': '21'}, anna, None, 403),
    ('command as zusehen', 'POST', '/api/befehl', {'code': '21'}, gast, ORIGIN, 403),
    ('stop as zusehen', 'POST', '/api/stopp', None, gast, ORIGIN, 403),
    ('state as zusehen', 'GET', '/api/zustand', None, gast, ORIGIN, 200),
    ('unknown path', 'GET', '/api/nichts', None, anna, ORIGIN, 404),
    ('no code of the panel', 'POST', '/api/befehl', {'code': '99'}, anna, ORIGIN, 400),
]
for name, method, path, body, cookie, origin, expected in CASES:
    check(name, request(method, path, body, cookie, origin)[0], expected)

# No access code in the page, the script or the state (the codes file holds 6272 ... 3683).
for path, cookie in (('/', None), ('/app.js', None), ('/api/zustand', anna)):
    payload = request('GET', path, cookie=cookie)[2].decode()
    check(f'no access code in {path}', [c for c in ('6272', '6273', '6275', '6277', '3681', '3683')
                                         if c in payload], [])

# A full queue: the first command plays (long tones, pause 10), five wait, the seventh is refused.
statuses = [request('POST', '/api/befehl', {'code': '21'}, anna)[0] for _ in range(7)]
check('five wait, the seventh is refused', statuses, [202] * 6 + [409])
state = json.loads(request('GET', '/api/zustand', cookie=anna)[2])
check('the state shows five waiting', len(state['wartet']), 5)
check('Stopp', request('POST', '/api/stopp', None, anna)[0], 200)
time.sleep(0.5)
state = json.loads(request('GET', '/api/zustand', cookie=anna)[2])
check('after Stopp nothing plays or waits', (state['spielt'], state['wartet']), (None, []))
check('after Stopp the last outcome', state['ergebnis'], 'abgebrochen')

# Guessing: five wrong passwords, then the right one is turned away too, with Retry-After.
for _ in range(5):
    login('gast', 'falsch-geraten')
status, headers, _ = request('POST', '/api/anmelden', {'name': 'gast', 'passwort': 'geheim-gast'})
check('guessing: 429 for the right password', status, 429)
check('guessing: Retry-After', int(headers.get('Retry-After', '0')) > 0, True)

# Logout ends the session on the service.
check('logout', request('POST', '/api/abmelden', None, anna)[0], 200)
check('state after logout', request('GET', '/api/zustand', cookie=anna)[0], 401)

# ---- The abuse run: bounded in count and time, only on loopback, only once (without TLS). ----
if TLS:
    if failures:
        print(f'{len(failures)} case(s) failed', file=sys.stderr)
    sys.exit(1 if failures else 0)
assert HOST in ('127.0.0.1', '::1', 'localhost')
started = time.monotonic()


def raw(data, read=True, timeout=5):
    """Sends raw bytes; returns what came back before the service closed or the timeout."""
    sock = socket.create_connection((HOST, PORT), timeout=timeout)
    if TLS:
        sock = context().wrap_socket(sock, server_hostname=HOST)
    try:
        sock.sendall(data)
        answer = b''
        while read:
            piece = sock.recv(65536)
            if not piece:
                break
            answer += piece
        return answer
    except OSError:
        return b'<closed>'
    finally:
        sock.close()


# Malformed requests: garbage, a request line without version, a header without colon,
# a negative and a huge Content-Length, a binary flood.
for garbage in (b'\x00\x01\x02\r\n\r\n', b'GET\r\n\r\n', b'GET / HTTP/1.1\r\nX\r\n\r\n',
                b'POST /api/befehl HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n',
                b'POST /api/befehl HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999\r\n\r\n',
                bytes(range(256)) * 64):
    raw(garbage)
print('ok   [malformed requests sent]')
# A header of 1 MiB: closed before it has all arrived.
huge = b'GET / HTTP/1.1\r\nHost: ' + parts.netloc.encode() + b'\r\nX-Gross: ' + b'a' * (1 << 20) + b'\r\n\r\n'
answer = raw(huge)
check('huge header: no page served', b'200 OK' in answer, False)
# A body of 1 MiB for a command.
body = b'{"code":"' + b'1' * (1 << 20) + b'"}'
answer = raw(b'POST /api/befehl HTTP/1.1\r\nHost: ' + parts.netloc.encode() + b'\r\nOrigin: ' +
             ORIGIN.encode() + b'\r\nContent-Length: ' + str(len(body)).encode() + b'\r\n\r\n' + body)
check('huge body: not accepted', b'202' in answer, False)

# A slow client sends its header a byte a second: closed once the request's time is up.
slow = socket.create_connection((HOST, PORT), timeout=30)
slow_started = time.monotonic()
slow_closed_after = None
try:
    for byte in b'GET / HTTP/1.1\r\nHost: ' + b'x' * 40:
        slow.send(bytes([byte]))
        slow.settimeout(1)
        try:
            if slow.recv(1) == b'':
                raise ConnectionResetError
        except socket.timeout:
            pass
        if time.monotonic() - slow_started > 25:
            break
except OSError:
    slow_closed_after = time.monotonic() - slow_started
slow.close()
check('a slow client is closed within 10 to 15 s',
      slow_closed_after is not None and 9 < slow_closed_after < 16, True)


def closed(sock):
    sock.settimeout(0.3)
    try:
        return sock.recv(1) == b''
    except socket.timeout:
        return False
    except OSError:
        return True


# Many idle connections, none sending a byte: the service keeps a bounded number from one
# address, and closes those once the request's time is up.
idle = []
for _ in range(200):
    try:
        idle.append(socket.create_connection((HOST, PORT), timeout=2))
    except OSError:
        break
time.sleep(1)
kept = [sock for sock in idle if not closed(sock)]
print(f'     {len(idle)} idle connections opened, {len(kept)} kept by the service')
check('idle connections from one address are bounded', 0 < len(kept) <= 32, True)
time.sleep(11)
check('idle connections are closed after the request time', [closed(s) for s in kept],
      [True] * len(kept))
for sock in idle:
    sock.close()

# Afterwards the service still answers, at once.
time.sleep(1)
t0 = time.monotonic()
status = request('GET', '/')[0]
check('still answers after the abuse run', status, 200)
# The API answers too: this address guessed above, so a login is still turned away.
check('and the API answers', login('anna', 'geheim-anna')[0], 429)
print(f'abuse run took {time.monotonic() - started:.1f} s; answer after it in '
      f'{(time.monotonic() - t0) * 1000:.0f} ms')

if failures:
    print(f'{len(failures)} case(s) failed', file=sys.stderr)
    sys.exit(1)
