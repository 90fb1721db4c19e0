"""IP Relay searches against a simulated relay device on the loopback of a
fresh namespace: the 02 request by UDP unicast, and the device list over TCP
(the way a relay is asked when no --protocol is given)."""

import e2e_support as e2e

RELAY = "127.0.0.2"
LOCAL = "127.0.0.1"
DEVICES = 5
EXPECTED_IPS = [f"10.77.1.{n}" for n in range(1, DEVICES + 1)]

# The reason in the system's own words (a pattern): Linux's, or Windows' text for WSAENETUNREACH (wine has
# none and gives its number).
UNREACHABLE_NETWORK = ("(A socket operation was attempted to an unreachable network\\.|Winsock error 10051)"
                       if e2e.on_windows() else "Network is unreachable")


class RelaySearch(e2e.E2eTestCase):
    @classmethod
    def setUpClass(cls):
        cls.devsim = e2e.Devsim("--bind", RELAY, "--devices", str(DEVICES), "--first-ip", "10.77.1.1",
                                "--relay-tcp", "--verbose", in_device_ns=False)
        cls.devsim.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.devsim.__exit__(None, None, None)

    def relay_search(self, *args, relay=RELAY):
        return e2e.run_cli("search", "--local", LOCAL, "--relay", relay, "--delay", "short",
                           "--format", "json", *args)

    def test_udp_relay_lists_the_relayed_devices(self):
        records = self.assertListed(self.relay_search("--protocol", "udp"))
        self.assertCountEqual([record["ip"] for record in records], EXPECTED_IPS)
        # The request went to the relay device itself, as a relay search.
        self.assertIn(f"search 02 from {LOCAL}:6667", self.devsim.stderr())

    def test_tcp_relay_lists_the_relayed_devices(self):
        records = self.assertListed(self.relay_search("--protocol", "tcp"))
        self.assertCountEqual([record["ip"] for record in records], EXPECTED_IPS)

    def test_relay_without_a_route_is_named_with_the_reason(self):
        # The first-run relay address; this namespace has no route to it. TCP is the default way.
        for args in ((), ("--protocol", "tcp")):
            with self.subTest(args=args):
                result = self.relay_search(*args, relay="192.168.0.0")
                self.assertEqual(self.assertListed(result, expected_exit=1), [])
                self.assertRegex(result.stderr, "(?m)^zeltra-cli search: cannot connect to the relay device "
                                 rf"192\.168\.0\.0:6666: {UNREACHABLE_NETWORK}$")

    def test_unreachable_relays_list_nothing(self):
        for protocol in ("udp", "tcp"):
            with self.subTest(protocol=protocol):
                result = self.relay_search("--protocol", protocol, relay="127.0.0.3")
                self.assertEqual(self.assertListed(result, expected_exit=1), [])


if __name__ == "__main__":
    e2e.main()
