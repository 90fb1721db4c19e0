"""Why a search lists what it lists: one line per adapter on stderr when the broadcast search lists no
device, or always with --diagnose, each saying only what was counted: a silent network, one where only
junk answers, devices that answer from outside the adapter's subnet, and a port with no link."""

import os
import re
import subprocess
import sys

import e2e_support as e2e

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hostile_device import JUNK_PER_QUERY, READY_LINE  # noqa: E402

FIRST, SECOND = "10.77.0.1", "192.168.1.10"  # as the test's netns-run options give them
JUNK_SENDERS = ["10.77.3.1", "10.77.3.2"]
UNPLUGGED = "10.0.0.5"
HELPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hostile_device.py")


class SearchDiagnosis(e2e.E2eTestCase):
    @classmethod
    def setUpClass(cls):
        # Up, with an address, but its peer stays down: no carrier. Gone with the namespace.
        subprocess.run(["ip", "link", "add", "zu0", "type", "veth", "peer", "name", "zu1"], check=True)
        subprocess.run(["ip", "addr", "add", f"{UNPLUGGED}/24", "dev", "zu0"], check=True)
        subprocess.run(["ip", "link", "set", "zu0", "up"], check=True)

    def diagnosis(self, result, searched):
        """The lines of the search's stderr; on Windows each adapter searched has one more, naming the
        profile of its network (wine's network list answers that) and the firewall's word, which is left
        out (what wine answers is no Windows Firewall's)."""
        lines = [line for line in result.stderr.splitlines() if re.match(r"\d+\.\d+\.\d+\.\d+: ", line)]
        if not e2e.on_windows():
            return lines
        firewall = [line for line in lines if " network profile " in line]
        self.assertEqual([line.split(":")[0] for line in firewall], searched, result.describe())
        for line in firewall:
            self.assertRegex(line, r": network profile (Public|Private|Domain), ")
        return [line for line in lines if line not in firewall]

    def unplugged(self):
        """The line for the port without link: wine tells every adapter that is up as operational, so
        there it is searched (a real Windows reports it down; see docs/windows-checklist.md)."""
        if e2e.on_windows():
            return [f"{UNPLUGGED}: 2 queries sent, 0 datagrams heard"]
        return [f"{UNPLUGGED}: no link"]

    def test_a_silent_network_and_a_port_without_link(self):
        result = e2e.run_cli("search", "--delay", "short")
        self.assertEqual(result.returncode, 1, result.describe())
        searched = [UNPLUGGED, FIRST, SECOND] if e2e.on_windows() else [FIRST, SECOND]
        silent = [f"{FIRST}: 2 queries sent, 0 datagrams heard", f"{SECOND}: 2 queries sent, 0 datagrams heard"]
        expected = self.unplugged() + silent if e2e.on_windows() else silent + self.unplugged()
        self.assertEqual(self.diagnosis(result, searched), expected, result.describe())
        self.assertTrue(result.stderr.endswith("0 device(s) found!\n"), result.describe())

    def test_only_junk_answers(self):
        sender = [sys.executable, HELPER, "junk-answers", "--lifetime", "30"]
        for address in JUNK_SENDERS:
            sender += ["--from", address]
        with e2e.Background(sender, READY_LINE) as junk:
            result = e2e.run_cli("search", "--local", FIRST, "--delay", "short")
            told = junk.stderr()
        queries = told.count("junk: query")
        self.assertEqual(queries, 2, told)
        heard = queries * JUNK_PER_QUERY * len(JUNK_SENDERS)
        self.assertEqual(result.returncode, 1, result.describe())
        linkless = [] if e2e.on_windows() else self.unplugged()
        self.assertEqual(self.diagnosis(result, [FIRST]), [
            f"{FIRST}: 2 queries sent, {heard} datagrams from 2 addresses, none a device reply"] + linkless,
            result.describe())

    def test_devices_from_outside_the_subnet_with_diagnose(self):
        with e2e.Devsim("--bind", "0.0.0.0", "--config", e2e.data_path("lan_two.json"),
                        namespace=os.environ["ZELTRA_DEVNS2"]):
            result = e2e.run_cli("search", "--local", SECOND, "--delay", "short", "--format", "json",
                                 "--diagnose")
        records = self.assertListed(result)
        outside = [record for record in records if "other-subnet" in record["warnings"]]
        self.assertEqual(len(outside), 3, result.describe())
        lines = self.diagnosis(result, [SECOND])
        self.assertRegex(lines[0], rf"^{re.escape(SECOND)}: 2 queries sent, \d+ datagrams from 1 address, "
                                   rf"\d+ device replies$")
        linkless = [] if e2e.on_windows() else self.unplugged()
        self.assertEqual(lines[1:], [
            f"{SECOND}: 3 devices answer from outside 192.168.1.0/24 (listed with other-subnet)"] + linkless,
            result.describe())


if __name__ == "__main__":
    e2e.main()
