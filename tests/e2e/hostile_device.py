"""Hostile devices for the end-to-end tests: each mode misbehaves in one way a
real device or relay could, for --lifetime seconds at most, then exits. Prints
READY_LINE once its socket is open. Run as a program (usually through
e2e_support.Background in the device namespace):

  hostile_device.py empty-datagrams --to ADDR   an empty UDP datagram to ADDR:6667 every 0.3 s
  hostile_device.py junk-answers --from ADDR...  answers each search query on 6666 with JUNK_PER_QUERY
                                                datagrams from each ADDR, none a device's reply; prints
                                                "junk: query" to stderr for each query heard
  hostile_device.py comma-relay --bind ADDR     TCP relay on 6666: ~4 MiB whose decoded text is
                                                "Brevane,01," and commas
  hostile_device.py digest-trickler --bind ADDR HTTP on 80: answers each Digest reboot step,
                                                then sends a byte every 0.4 s
  hostile_device.py forged-version --bind ADDR  HTTP on 80 and 8080: a version text that forges a
                                                result line and clears the screen
  hostile_device.py platform-trickler --bind ADDR  HTTP on 80: answers the upgrade's platform check a
                                                byte every 0.4 s, without end; refuses the rest (401)
  hostile_device.py ssdp-elsewhere --bind ADDR --location URL...
                                                answers each SSDP search, from ADDR, once per URL:
                                                LOCATIONs that name other hosts
  hostile_device.py witness --bind ADDR --port N
                                                HTTP on N: prints "witness: " and the request line of
                                                every request it gets (it should get none)
"""

import argparse
import base64
import socket
import socketserver
import struct
import sys
import threading
import time

READY_LINE = "hostile device ready"
RELAY_PORT = 6666
CLIENT_PORT = 6667
# Under the relay's 4 MiB reply buffer, so the reply is read whole.
RELAY_REPLY_BYTES = 4 * 1024 * 1024 - 4
FORGED_VERSION = "V1.0\r\n10.77.0.99\tFORGED-9.9\u202e\u2028\x1b[2J\x1b[H\r\n".encode()
SSDP_GROUP, SSDP_PORT = "239.255.255.250", 1900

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


# A junk answer: bytes that decode to nothing, a search query as another program would send it, and an
# empty datagram.
JUNK_ANSWER = [b"\x00\xffnot a reply", wire_text(b"Brevane,00,"), b""]
JUNK_PER_QUERY = len(JUNK_ANSWER)


def junk_answers(args):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as listener:
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("", RELAY_PORT))
        listener.settimeout(0.2)
        senders = []
        for address in getattr(args, "from"):
            sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            sender.bind((address, 0))
            senders.append(sender)
        ready()
        while alive():
            try:
                _, searcher = listener.recvfrom(2048)
            except socket.timeout:
                continue
            print("junk: query", file=sys.stderr, flush=True)
            for sender in senders:
                for datagram in JUNK_ANSWER:
                    sender.sendto(datagram, (searcher[0], CLIENT_PORT))
        for sender in senders:
            sender.close()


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


class PlatformTrickler(socketserver.BaseRequestHandler):
    def handle(self):
        head = read_head(self.request)
        print(head.split("\r\n", 1)[0], file=sys.stderr, flush=True)
        if "/cgi-bin/admin/getplatform.cgi " not in head.split("\r\n", 1)[0]:
            self.request.sendall(b"HTTP/1.1 401 Unauthorized\r\n\r\n")
            return
        for byte in b"HTTP/1.1 200 OK\r\n":
            if not alive():
                return
            time.sleep(0.4)
            try:
                self.request.sendall(bytes([byte]))
            except OSError:
                return
        trickle(self.request, 0.4)


def ssdp_elsewhere(args):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as listener, \
            socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sender:
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("", SSDP_PORT))
        listener.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                            struct.pack("4s4s", socket.inet_aton(SSDP_GROUP), socket.inet_aton(args.bind)))
        listener.settimeout(0.2)
        sender.bind((args.bind, 0))
        ready()
        while alive():
            try:
                datagram, searcher = listener.recvfrom(2048)
            except socket.timeout:
                continue
            if not datagram.upper().startswith(b"M-SEARCH "):
                continue
            for location in args.location:
                sender.sendto(f"HTTP/1.1 200 OK\r\nLOCATION: {location}\r\nST: upnp:rootdevice\r\n"
                              f"USN: uuid:elsewhere::upnp:rootdevice\r\n\r\n".encode(), searcher)


class Witness(socketserver.BaseRequestHandler):
    def handle(self):
        head = read_head(self.request)
        print("witness: " + head.split("\r\n", 1)[0], file=sys.stderr, flush=True)
        self.request.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")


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
    parser.add_argument("mode", choices=["empty-datagrams", "junk-answers", "comma-relay", "digest-trickler", "forged-version",
                                         "platform-trickler", "ssdp-elsewhere", "witness"])
    parser.add_argument("--to", help="empty-datagrams: the client's address")
    parser.add_argument("--bind", help="the address to serve on")
    parser.add_argument("--from", action="append", default=[], help="junk-answers: an address to send from")
    parser.add_argument("--location", action="append", default=[], help="ssdp-elsewhere: a LOCATION to give")
    parser.add_argument("--port", type=int, help="witness: the port to listen on")
    parser.add_argument("--lifetime", type=float, default=150)
    args = parser.parse_args()
    _deadline = time.monotonic() + args.lifetime
    if args.mode == "empty-datagrams":
        empty_datagrams(args)
    elif args.mode == "junk-answers":
        junk_answers(args)
    elif args.mode == "comma-relay":
        comma_relay(args)
    elif args.mode == "digest-trickler":
        serve_http(args, DigestTrickler, [80])
    elif args.mode == "platform-trickler":
        serve_http(args, PlatformTrickler, [80])
    elif args.mode == "ssdp-elsewhere":
        ssdp_elsewhere(args)
    elif args.mode == "witness":
        serve_http(args, Witness, [args.port])
    else:
        serve_http(args, ForgedVersion, [80, 8080])


if __name__ == "__main__":
    main()
