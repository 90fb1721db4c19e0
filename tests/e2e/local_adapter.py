"""Searches with no --local, in a namespace shaped like an ordinary office network:
the client at 192.168.1.10/24, an address that sorts after loopback's 127.0.0.1,
beside an adapter that is down with an address sorting before it. Also devices
that answer by broadcast, and a computer with no adapter to search from."""

import subprocess
import unittest

import e2e_support as e2e


class LocalAdapter(e2e.E2eTestCase):
    @classmethod
    def setUpClass(cls):
        # Gone with the namespace when the test ends.
        subprocess.run(["ip", "link", "add", "zx0", "type", "veth", "peer", "name", "zx1"], check=True)
        subprocess.run(["ip", "addr", "add", "10.9.9.9/24", "dev", "zx0"], check=True)

    def test_default_search_uses_the_network_adapter(self):
        with e2e.Devsim("--bind", "0.0.0.0", "--devices", "3", "--first-ip", "192.168.1.100"):
            result = e2e.run_cli("search", "--delay", "short", "--format", "json")
        records = self.assertListed(result)
        self.assertCountEqual([record["ip"] for record in records],
                              ["192.168.1.100", "192.168.1.101", "192.168.1.102"])

    def test_devices_answering_by_broadcast_are_listed(self):
        # Devices of another subnet than the client's, as those that answer by broadcast often are.
        with e2e.Devsim("--bind", "0.0.0.0", "--devices", "3", "--first-ip", "172.16.5.1",
                        "--reply-broadcast", "--verbose") as devsim:
            records = self.assertListed(e2e.search())
            log = devsim.stderr()
        self.assertCountEqual([record["ip"] for record in records],
                              ["172.16.5.1", "172.16.5.2", "172.16.5.3"])
        # The request still left from the chosen address and the discovery port.
        self.assertIn(f"search 00 from {e2e.client_addr()}:6667 (pass 1): 3 replies by broadcast", log)

    @unittest.skipIf(e2e.on_windows(), "wine's adapters are its server's, which stays in the test's namespace")
    def test_no_adapter_is_said_plainly(self):
        # A namespace of its own holding loopback alone.
        completed = subprocess.run(
            ["unshare", "-n", "sh", "-c", 'ip link set lo up && exec "$@" search --delay short', "sh",
             *e2e.cli_command()],
            capture_output=True, text=True, timeout=30, stdin=subprocess.DEVNULL)
        self.assertEqual(completed.returncode, 1, completed.stderr)
        self.assertEqual(completed.stdout, "")
        self.assertEqual(completed.stderr,
                         "zeltra-cli search: no network adapter with an IPv4 address\n")


if __name__ == "__main__":
    e2e.main()
