"""A device that answers the set-network command the way a hostile or broken LAN
would, for the end-to-end tests. It answers searches with its own record (it
wants credentials but in the no-account scenario) and every set-network command
for its MAC with the replies of one scenario, for --lifetime seconds at most.
Prints the hostile device ready line once its socket is open. Run in the device
namespace:

  set_network_liar.py prefix-twin   a refusal about the address with one more digit (10.77.3.55)
  set_network_liar.py junk-first    6,000 datagrams that are no reply about it, then its refusal
  set_network_liar.py mac-first     its refusal with the MAC before the address and one field more
  set_network_liar.py no-account    a device that wants no credentials and refuses the command
"""

import argparse
import base64
import socket
import time

from hostile_device import CLIENT_PORT, ready, wire_text

DEVICE_PORT = 6666
IP, MAC = "10.77.3.5", "02:5A:45:60:00:05"
RECORD = (f"Brevane,01,HX-1,MegaPixelCamera,Liar,{IP},80,255.255.0.0,10.77.0.254,10.77.0.253,{MAC},"
          "dev,static,1").encode()
JUNK_DATAGRAMS = 6000


def plain(datagram):
    """The complemented Base64 payload back to its first text."""
    try:
        data = base64.b64decode(datagram, validate=False)
    except ValueError:
        return ""
    return bytes(~b & 0xFF for b in data).split(b"\0", 1)[0].decode("latin-1")


def record(scenario):
    """Its search answer: the last field says whether it wants credentials."""
    return RECORD[:-1] + b"0" if scenario == "no-account" else RECORD


def replies(scenario):
    if scenario == "no-account":
        return [f"Brevane,ErrorCmd,{IP},{MAC}".encode()]
    if scenario == "prefix-twin":
        return [f"Brevane,ErrorIDPW,{IP}5,{MAC}".encode()]
    if scenario == "mac-first":
        return [f"Brevane,ErrorIDPW,{MAC},{IP},HX-1".encode()]
    junk = [f"Brevane,ErrorIDPW,junk {i}".encode() for i in range(JUNK_DATAGRAMS)]
    return junk + [f"Brevane,ErrorIDPW,{IP},{MAC}".encode()]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("scenario", choices=["prefix-twin", "junk-first", "mac-first", "no-account"])
    parser.add_argument("--lifetime", type=float, default=60)
    args = parser.parse_args()
    deadline = time.monotonic() + args.lifetime
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as device:
        device.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        device.bind(("0.0.0.0", DEVICE_PORT))
        device.settimeout(0.2)
        ready()
        while time.monotonic() < deadline:
            try:
                datagram, (host, _) = device.recvfrom(65536)
            except socket.timeout:
                continue
            fields = plain(datagram).split(",")
            to = (host, CLIENT_PORT)
            if fields[1:2] == ["00"]:
                device.sendto(wire_text(record(args.scenario)), to)
            elif fields[1:2] == ["03"] and MAC in fields:
                for i, reply in enumerate(replies(args.scenario)):
                    device.sendto(wire_text(reply), to)
                    if i % 50 == 49:
                        time.sleep(0.002)  # a pace no receive buffer drops at


if __name__ == "__main__":
    main()
