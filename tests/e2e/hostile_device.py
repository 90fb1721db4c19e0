"""Hostile devices for the end-to-end tests: each mode misbehaves in one way a
real device or relay could, for --lifetime seconds at most, then exits. Prints
READY_LINE once its socket is open. Run as a program (usually through
e2e_support.Background in the device namespace):

  hostile_device.py empty-datagrams --to ADDR   an empty UDP datagram to ADDR:6667 every 0.3 s
  hostile_device.py comma-relay --bind ADDR     TCP relay on 6666: ~4 MiB whose decoded text is
                                                "Brevane,01," and commas
  hostile_device.py digest-trickler --bind ADDR HTTP on 80: answers each Digest reboot step,
                                                then sends a byte every 0.4 s
  hostile_device.py forged-version --bind ADDR  HTTP on 80 and 8080: a version text that forges a
                                                result line and clears the screen
"""

import argparse
import base64
import socket
import socketserver
import sys
import threading
import time

READY_LINE = "hostile device ready"
RELAY_PORT = 6666
CLIENT_PORT = 6667
# Under the relay's 4 MiB reply buffer, so the reply is read whole.
RELAY_REPLY_BYTES = 4 * 1024 * 1024 - 4
FORGED_VERSION = "V1.0\r\n10.77.0.99\tFORGED-9.9\u202e\u2028\x1b[2J\x1b[H\r\n".encode()

_deadline = 0.0


def alive():
    return time.monotonic() < _deadline


def ready():
    print(READY_LINE, flush=True)


def wire_text(plain):
    """The discovery wire form: the bytes and a closing NUL complemented, then Base64."""
    return base64.b64encode(bytes(~b & 0xFF for b in plain + b"\0"))


def empty_datagrams(args):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sender:
        ready()
        while alive():
            sender.sendto(b"", (args.to, CLIENT_PORT))
            time.sleep(0.3)


def comma_relay(args):
    plain_size = RELAY_REPLY_BYTES // 4 * 3 - 1  # the NUL makes it a whole number of Base64 groups
    head = b"Brevane,01,"
    reply = wire_text(head + b"," * (plain_size - len(head)))
    assert len(reply) == RELAY_REPLY_BYTES
    with socket.create_server((args.bind, RELAY_PORT)) as listener:
        listener.settimeout(0.2)
        ready()
        while alive():
            try:
                client, _ = listener.accept()
            except socket.timeout:
                continue
            with client:
                client.settimeout(5)
                try:
                    client.recv(4096)  # the relay search request
                    client.sendall(reply)
                except OSError:
                    pass


class _Http(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def read_head(connection):
    head = b""
    connection.settimeout(5)
    while b"\r\n\r\n" not in head and alive():
        chunk = connection.recv(4096)
        if not chunk:
            break
        head += chunk
    return head.decode("latin-1")


def trickle(connection, every_s):
    """A byte now and then: no wait of the client ever runs out, the answer never ends."""
    while alive():
        time.sleep(every_s)
        try:
            connection.sendall(b" ")
        except OSError:
            return


def digest_answer(head):
    signed = "\r\nAuthorization: Digest " in head
    if head.startswith("GET /auth/login "):
        if not signed:
            return b'HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm="NVR", qop="auth", nonce="n1"\r\n\r\n'
        return b"HTTP/1.1 200 OK\r\n\r\nThreadID=[77]\r\n"
    if head.startswith("GET /auth/config.set?REBOOT&THREAD_ID=77 "):
        if not signed:
            return b'HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm="NVR", qop="auth", nonce="n2"\r\n\r\n'
        return b"HTTP/1.1 200 OK\r\n\r\nOK\r\n"
    return b"HTTP/1.1 404 Not Found\r\n\r\n"


class DigestTrickler(socketserver.BaseRequestHandler):
    def handle(self):
        head = read_head(self.request)
        print(head.split("\r\n", 1)[0], file=sys.stderr, flush=True)
        self.request.sendall(digest_answer(head))
        trickle(self.request, 0.4)


class ForgedVersion(socketserver.BaseRequestHandler):
    def handle(self):
        read_head(self.request)
        self.request.sendall(b"HTTP/1.1 200 OK\r\n\r\nroot.Properties.Firmware.Version=" + FORGED_VERSION)


def serve_http(args, handler, ports):
    servers = [_Http((args.bind, port), handler) for port in ports]
    for server in servers:
        threading.Thread(target=server.serve_forever, args=(0.1,), daemon=True).start()
    ready()
    while alive():
        time.sleep(0.1)
    for server in servers:
        server.shutdown()


def main():
    global _deadline
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["empty-datagrams", "comma-relay", "digest-trickler", "forged-version"])
    parser.add_argument("--to", help="empty-datagrams: the client's address")
    parser.add_argument("--bind", help="the address to serve on")
    parser.add_argument("--lifetime", type=float, default=150)
    args = parser.parse_args()
    _deadline = time.monotonic() + args.lifetime
    if args.mode == "empty-datagrams":
        empty_datagrams(args)
    elif args.mode == "comma-relay":
        comma_relay(args)
    elif args.mode == "digest-trickler":
        serve_http(args, DigestTrickler, [80])
    else:
        serve_http(args, ForgedVersion, [80, 8080])


if __name__ == "__main__":
    main()
