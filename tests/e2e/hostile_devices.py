"""Hostile devices and relays against the real zeltra-cli: each row is one way a
device can try to hold, flood or fool a run, and asserts that the run ends
within its bound and reports what honestly happened. The bounds are generous
(a loaded two-core machine must not make them flake): they tell "ends" from
"hangs", not fast from slow."""

import json
import os
import select
import subprocess
import sys
import tempfile
import unicodedata

import e2e_support as e2e

HELPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hostile_device.py")
RELAY = "127.0.0.2"
# The namespace's extra device addresses (see CMakeLists.txt: --device-addrs).
ENDLESS_FIRST, ENDLESS_DEVICES = "10.77.5.1", 200
# Two of them, for UPnP hosts beside the honest one at the device address.
UPNP_HOSTILE, UPNP_OTHER_HOST = "10.77.5.1", "10.77.5.2"
UPNP_HONEST_IPS = {f"10.78.0.{n}" for n in range(1, 5)}
WITNESS_PORT = 49160

# A short search ends 10 s after its first wait ended, per pass, whatever arrives.
SEARCH_BOUND_S = 45
# Parsing a 4 MiB relay reply is linear: well under a second, plus the relay's 1 s pause.
RELAY_BOUND_S = 30
# A command's operation as a whole ends after 60 s.
DIGEST_BOUND_S = 90
# An upgrade's platform check ends after 60 s, whatever its device does.
UPLOAD_BOUND_S = 90
# The honest device's upload, once the run has started.
HONEST_LINE_S = 30
ENDLESS_BOUND_S = 60


def hostile(mode, *args, in_device_ns=True):
    return e2e.Background([sys.executable, HELPER, mode, *args], "hostile device ready",
                          in_device_ns=in_device_ns)


def honest_upnp_devices():
    """Four listed UPnP cameras answering from the device address."""
    return e2e.Devsim("--bind", "0.0.0.0", "--devices", "1", "--first-ip", "10.77.0.40",
                      "--upnp", os.environ["ZELTRA_DEVICE_ADDR"], "--upnp-devices", "4",
                      "--upnp-first-ip", "10.78.0.1", "--upnp-makes", "AXIS,Vivotek Inc.")


def upnp_ips(result):
    return [record["ip"] for record in result.json() if record["mac"] == "NULL"]


def device_config(devices):
    """A zeltra-devsim device file, deleted when the test ends."""
    file = tempfile.NamedTemporaryFile("w", suffix=".json", delete=False)
    json.dump({"devices": devices}, file)
    file.close()
    return file.name


def raw_controls(text):
    """Control, format and separator characters in output, apart from the line breaks and the
    IP<TAB>TEXT tabs."""
    return sorted({c for c in text if (ord(c) < 0x20 and c not in "\t\n") or 0x7F <= ord(c) <= 0x9F
                   or unicodedata.category(c) in ("Cf", "Zl", "Zp")})


class HostileDevices(e2e.E2eTestCase):
    def test_empty_datagram_trickle_does_not_hold_a_search(self):
        with hostile("empty-datagrams", "--to", e2e.client_addr()):
            result = e2e.run_cli("search", "--local", e2e.client_addr(), "--delay", "short",
                                 "--format", "json", timeout_s=2 * SEARCH_BOUND_S)
        self.assertEqual(self.assertListed(result, expected_exit=1), [])
        self.assertLess(result.elapsed_s, SEARCH_BOUND_S, result.describe())

    def test_comma_flood_relay_reply_is_parsed_quickly(self):
        with hostile("comma-relay", "--bind", RELAY, in_device_ns=False):
            result = e2e.run_cli("search", "--local", "127.0.0.1", "--relay", RELAY, "--protocol", "tcp",
                                 "--format", "json", timeout_s=2 * RELAY_BOUND_S)
        self.assertIn(result.returncode, (0, 1), result.describe())
        self.assertIsInstance(result.json(), list)
        self.assertNotIn("missing", result.stderr, "the reply was read whole")
        self.assertLess(result.elapsed_s, RELAY_BOUND_S, result.describe())

    def test_digest_trickler_restart_ends_within_the_operation_bound(self):
        device = os.environ["ZELTRA_DEVICE_ADDR"]
        with hostile("digest-trickler", "--bind", device):
            result = e2e.run_cli("restart", "--project", "DVR", device, timeout_s=DIGEST_BOUND_S + 20)
        self.assertEqual((result.returncode, result.stdout), (1, f"{device}\tReboot failed\n"),
                         result.describe())
        self.assertLess(result.elapsed_s, DIGEST_BOUND_S, result.describe())

    def test_forged_version_text_cannot_forge_lines_or_move_the_cursor(self):
        device = os.environ["ZELTRA_DEVICE_ADDR"]
        asked = [device, f"{device}:8080"]
        with hostile("forged-version", "--bind", device):
            result = e2e.run_cli("fw-version", *asked)
            exact = e2e.run_cli("fw-version", "--format", "json", device)
        lines = result.stdout.splitlines()
        self.assertEqual(len(lines), len(asked), result.describe())
        for line in lines:
            ip, text = line.split("\t")
            self.assertEqual(ip, device)
            self.assertEqual(text, "V1.0\\x0d\\x0a10.77.0.99\\x09FORGED-9.9\\xe2\\x80\\xae\\xe2\\x80\\xa8"
                                   "\\x1b[2J\\x1b[H")
        self.assertEqual(raw_controls(result.stdout), [])
        self.assertEqual(exact.json()[0]["text"],
                         "V1.0\r\n10.77.0.99\tFORGED-9.9\u202e\u2028\x1b[2J\x1b[H\r\n")

    def test_device_record_text_is_shown_safely_in_table_and_csv(self):
        # A bidi override shows the rest reversed, a line separator splits the row.
        name = "=1+1\x1b[2J\r\x07\u202egpj.exe\u2066"
        model = "MP-\u009b2J\u2028X"
        config = device_config([{"ip": "10.77.0.50", "mac": "02:5A:45:20:00:50", "name": name,
                                 "model": model}])
        try:
            with e2e.Devsim("--bind", "0.0.0.0", "--config", config):
                table = e2e.search("--format", "table")
                csv = e2e.search("--format", "csv")
                exact = e2e.search()
        finally:
            os.unlink(config)
        for result in (table, csv):
            self.assertEqual(result.returncode, 0, result.describe())
            self.assertEqual(len(result.stdout.splitlines()), 2, result.describe())  # titles and the device
            self.assertEqual(raw_controls(result.stdout), [], result.describe())
        self.assertIn("=1+1\\x1b[2J\\x0d\\x07\\xe2\\x80\\xaegpj.exe\\xe2\\x81\\xa6", table.stdout)
        self.assertIn("MP-\\xc2\\x9b2J\\xe2\\x80\\xa8X", table.stdout)
        self.assertIn(",'=1+1\\x1b[2J\\x0d\\x07\\xe2\\x80\\xaegpj.exe\\xe2\\x81\\xa6,", csv.stdout)
        self.assertEqual([(r["name"], r["model"]) for r in self.assertListed(exact)], [(name, model)])

    def test_endless_answers_from_many_devices_end_with_an_honest_result(self):
        first = [int(part) for part in ENDLESS_FIRST.split(".")]
        ips = [".".join(map(str, first[:3] + [first[3] + i])) for i in range(ENDLESS_DEVICES)]
        config = device_config([{"ip": ip, "flood": True} for ip in ips])
        try:
            with e2e.Devsim("--bind", "0.0.0.0", "--http", "--config", config):
                result = e2e.run_cli("fw-version", *ips, timeout_s=2 * ENDLESS_BOUND_S)
        finally:
            os.unlink(config)
        # An endless answer carries no version: every device is reported, none with a made-up one.
        self.assertEqual(result.returncode, 1, result.describe())
        self.assertEqual(result.stdout.splitlines(), [f"{ip}\tunknown" for ip in ips])
        self.assertLess(result.elapsed_s, ENDLESS_BOUND_S, result.describe())

    def test_an_honest_upload_is_printed_while_a_trickling_device_still_runs(self):
        hostile_ip, honest_ip = os.environ["ZELTRA_DEVICE_ADDR"], ENDLESS_FIRST
        config = device_config([{"ip": honest_ip}])
        with tempfile.NamedTemporaryFile(suffix=".bin") as image:
            image.write(b"firmware")
            image.flush()
            try:
                with e2e.Devsim("--bind", "0.0.0.0", "--http", "--config", config), \
                        hostile("platform-trickler", "--bind", hostile_ip):
                    cli = subprocess.Popen([*e2e.cli_command(), "upgrade", "--file", image.name, hostile_ip, honest_ip],
                                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE, text=True)
                    readable, _, _ = select.select([cli.stdout], [], [], HONEST_LINE_S)
                    first = cli.stdout.readline() if readable else ""
                    running_after_it = cli.poll() is None
                    rest, stderr = cli.communicate(timeout=UPLOAD_BOUND_S)
            finally:
                os.unlink(config)
        self.assertEqual(first, f"{honest_ip}\tUpload finished!\n", stderr)
        self.assertTrue(running_after_it, "the honest line came only once the run was over")
        # The trickled platform check ends at its bound; the device then refuses the login.
        self.assertEqual((cli.returncode, rest), (1, f"{hostile_ip}\tLogin failed!\n"), stderr)

    def test_upnp_fetches_a_description_only_from_the_host_that_answered(self):
        elsewhere = [f"http://{host}:{WITNESS_PORT}/desc.xml"
                     for host in ("127.0.0.1", "0.0.0.0", e2e.client_addr(), UPNP_OTHER_HOST, "198.51.100.7")]
        locations = [arg for location in elsewhere for arg in ("--location", location)]
        with honest_upnp_devices(), \
                hostile("witness", "--bind", "0.0.0.0", "--port", str(WITNESS_PORT), in_device_ns=False) as here, \
                hostile("witness", "--bind", UPNP_OTHER_HOST, "--port", str(WITNESS_PORT)) as there, \
                hostile("ssdp-elsewhere", "--bind", UPNP_HOSTILE, *locations):
            result = e2e.search("--upnp", "--verbose")
            asked = here.stderr() + there.stderr()
        self.assertEqual(result.returncode, 0, result.describe())
        self.assertNotIn("witness:", asked)
        self.assertEqual(sorted(upnp_ips(result)), sorted(UPNP_HONEST_IPS))
        self.assertRegex(result.stderr, r"UPnP: \d+ answers whose LOCATION is not on their sender ignored")

    def test_one_upnp_host_cannot_crowd_out_the_others(self):
        flooder = e2e.Devsim("--bind", UPNP_HOSTILE, "--port", "6690", "--devices", "1", "--first-ip", UPNP_HOSTILE,
                             "--upnp", UPNP_HOSTILE, "--upnp-devices", "130", "--upnp-first-ip", "10.79.0.1",
                             "--upnp-makes", "AXIS")
        with honest_upnp_devices(), flooder:
            result = e2e.search("--upnp", "--verbose")
        self.assertEqual(result.returncode, 0, result.describe())
        ips = upnp_ips(result)
        self.assertTrue(UPNP_HONEST_IPS <= set(ips), result.describe())
        self.assertEqual(len([ip for ip in ips if ip.startswith("10.79.")]), 8, result.describe())
        self.assertEqual(len(ips), len(set(ips)))
        self.assertRegex(result.stderr, r"UPnP: \d+ answers past the first 8 LOCATIONs of their sender not followed")


if __name__ == "__main__":
    e2e.main()
