"""zeltra-cli set-network and batch-network against simulated devices: static and DHCP with and
without credentials, a wrong password, a device that refuses the command, a MAC two devices claim, DHCP
for a device on its subnet's edge address, the checks that refuse before anything is sent, a range that
skips taken addresses and a netmask widened with a gateway only the new netmask admits; each device's
old and new address in the output and the report, and every changed device then found at its new
address, its web interface there too and no longer at the old one. Then devices that answer the command
with lies: a refusal about an address that merely begins with the device's, a flood of junk before the
real refusal, and a refusal with its fields in another order."""

import csv
import os
import sys
import tempfile

import e2e_support as e2e

PLAIN, LOCKED, REFUSES, TWIN, LOCKED_DHCP, CHECKS, EDGE = (f"02:5A:45:30:00:0{i}" for i in (1, 2, 3, 4, 6, 7, 8))
ROWS = ["02:5A:45:40:00:01", "02:5A:45:40:00:02", "02:5A:45:40:00:03"]
DHCP_ROWS = ["02:5A:45:50:00:01", "02:5A:45:50:00:02"]
NARROW_ROWS = ["02:5A:45:70:00:01", "02:5A:45:70:00:02"]
SENT = "Control package sent.\nPlease try to re-search the device after one minute.\n"
REFUSED = "Username or password Error.\nPlease check username & password.\n"
COMMAND_REFUSED = "Control package Error.\nPlease check setting.\n"


def moved(old, new, report):
    """set-network's output: where the device was and where it is now, then the report."""
    return f"{old} -> {new}\n{report}"
LIAR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "set_network_liar.py")
LIAR_MAC = "02:5A:45:60:00:05"


def run(command, *args, env_password=None):
    args = [command, "--local", e2e.client_addr(), "--delay", "short", *args]
    if env_password is None:
        return e2e.run_cli(*args)
    old = os.environ.get("ZELTRA_PASSWORD")
    os.environ["ZELTRA_PASSWORD"] = env_password
    try:
        return e2e.run_cli(*args)
    finally:
        if old is None:
            del os.environ["ZELTRA_PASSWORD"]
        else:
            os.environ["ZELTRA_PASSWORD"] = old


class NetworkSetup(e2e.E2eTestCase):
    @classmethod
    def setUpClass(cls):
        cls.devsim = e2e.Devsim("--bind", "0.0.0.0", "--http", "--verbose", "--config",
                                e2e.data_path("network_site.json"))
        cls.devsim.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.devsim.__exit__(None, None, None)

    def records_by_mac(self):
        records = self.assertListed(e2e.search())
        return {record["mac"]: record for record in records}

    def test_static_without_credentials_then_found_and_served_at_the_new_address(self):
        with tempfile.TemporaryDirectory() as folder:
            report = os.path.join(folder, "moved.csv")
            result = run("set-network", "--mac", PLAIN.lower(), "--mode", "static", "--ip", "10.77.3.101",
                         "--gateway", "10.77.0.1", "--dns", "10.77.0.2", "--report", report)
            with open(report, newline="") as file:
                records = list(csv.DictReader(file))
        self.assertEqual((result.returncode, result.stdout), (0, moved("10.77.3.1", "10.77.3.101", SENT)),
                         result.describe())
        self.assertEqual([(r["ip"], r["new_ip"], r["mac"]) for r in records], [("10.77.3.1", "10.77.3.101", PLAIN)])
        device = self.records_by_mac()[PLAIN]
        self.assertEqual((device["ip"], device["gateway"], device["dns"], device["netmask"], device["note"]),
                         ("10.77.3.101", "10.77.0.1", "10.77.0.2", "255.255.0.0", "static"))
        versions = e2e.run_cli("fw-version", "10.77.3.101", "10.77.3.1")
        self.assertEqual(versions.stdout, "10.77.3.101\tV2.4.1\n10.77.3.1\tunknown\n", versions.describe())

    def test_credentials_wrong_then_right_from_the_environment(self):
        wrong = run("set-network", "--mac", LOCKED, "--mode", "static", "--ip", "10.77.3.102",
                    "--password", "wrong")
        self.assertEqual(wrong.returncode, 1, wrong.describe())
        self.assertEqual(wrong.stdout, moved("10.77.3.2", "10.77.3.2", REFUSED))
        self.assertEqual(self.records_by_mac()[LOCKED]["ip"], "10.77.3.2")

        right = run("set-network", "--mac", LOCKED, "--mode", "static", "--ip", "10.77.3.102",
                    env_password="8642")
        self.assertEqual((right.returncode, right.stdout), (0, moved("10.77.3.2", "10.77.3.102", SENT)),
                         right.describe())
        self.assertEqual(self.records_by_mac()[LOCKED]["ip"], "10.77.3.102")

    def test_dhcp_with_credentials(self):
        result = run("set-network", "--mac", LOCKED_DHCP, "--mode", "dhcp", "--user", "Admin", "--password", "8642")
        self.assertEqual((result.returncode, result.stdout), (0, moved("10.77.3.6", "dhcp", SENT)), result.describe())
        device = self.records_by_mac()[LOCKED_DHCP]
        self.assertEqual((device["ip"], device["note"]), ("10.77.3.6", "dhcp"))

    def test_error_cmd_is_reported(self):
        result = run("set-network", "--mac", REFUSES, "--mode", "static", "--ip", "10.77.3.103")
        self.assertEqual(result.returncode, 1, result.describe())
        self.assertEqual(result.stdout, moved("10.77.3.3", "10.77.3.3", "Control package Error.\nPlease check setting.\n"))

    def test_a_mac_two_devices_claim_is_refused(self):
        # Both twins would take the command, the one the filter hides too.
        commands = [
            ("set-network", "--filter", "IP-Cam", "--mac", TWIN, "--mode", "static", "--ip", "10.77.3.104"),
            ("batch-network", "--dhcp", "--mac", ROWS[0], "--mac", TWIN.lower()),
        ]
        for command in commands:
            with self.subTest(command=command[0]):
                result = run(*command)
                self.assertEqual((result.returncode, result.stdout), (1, ""), result.describe())
                # The addresses in the order their answers came.
                self.assertRegex(result.stderr, rf"\[{TWIN} - (10\.77\.3\.4, 10\.77\.3\.5|10\.77\.3\.5, 10\.77\.3\.4)\]; "
                                                "nothing sent")
        self.assertNotIn(f"set-network {TWIN}", self.devsim.stderr())
        self.assertNotIn(f"set-network {ROWS[0]}", self.devsim.stderr())

    def test_dhcp_for_a_device_on_its_subnets_edge_address(self):
        result = run("set-network", "--mac", EDGE, "--mode", "dhcp")
        self.assertEqual((result.returncode, result.stdout), (0, moved("10.77.9.255", "dhcp", SENT)), result.describe())
        self.assertEqual(self.records_by_mac()[EDGE]["note"], "dhcp")

    def test_checks_refuse_before_sending(self):
        cases = [
            (["--ip", "10.77.3.300"], "Invalid IP Address - [10.77.3.300]"),
            (["--netmask", "255.0.255.0"], "Invalid Netmask."),
            (["--ip", "10.77.255.255"], "Invalid IP Address - [10.77.255.255]"),
            (["--ip", "10.77.4.11"], "IP address conflict"),
        ]
        for extra, message in cases:
            with self.subTest(extra=extra):
                result = run("set-network", "--mac", CHECKS, "--mode", "static", *extra)
                self.assertEqual(result.returncode, 2, result.describe())
                self.assertIn(message, result.stderr)
                self.assertEqual(result.stdout, "")
        two = run("set-network", "--mac", CHECKS, "--mac", PLAIN, "--mode", "dhcp")
        self.assertEqual(two.returncode, 2, two.describe())
        self.assertIn("one --mac only", two.stderr)
        unknown = run("set-network", "--mac", "02:00:00:00:00:99", "--mode", "dhcp")
        self.assertEqual(unknown.returncode, 1, unknown.describe())
        self.assertIn("no searched device has the MAC", unknown.stderr)
        self.assertEqual(self.records_by_mac()[CHECKS]["ip"], "10.77.3.7")
        self.assertNotIn(f"set-network {CHECKS}", self.devsim.stderr())

    def test_batch_static_range_skips_taken_addresses(self):
        args = ["batch-network", "--start-ip", "10.77.4.10", "--gateway", "10.77.0.1"]
        for mac in ROWS:
            args += ["--mac", mac]
        result = run(*args)
        self.assertEqual(result.returncode, 0, result.describe())
        self.assertEqual(result.stdout.splitlines(), [f"10.77.4.{old}\tSuccessfully allocated.\t10.77.4.{new}"
                                                      for old, new in ((1, 10), (2, 12), (3, 13))])
        found = self.records_by_mac()
        self.assertEqual([found[mac]["ip"] for mac in ROWS], ["10.77.4.10", "10.77.4.12", "10.77.4.13"])
        self.assertEqual({found[mac]["gateway"] for mac in ROWS}, {"10.77.0.1"})

    def test_batch_widens_the_netmask_with_a_gateway_only_the_new_one_admits(self):
        result = run("batch-network", "--start-ip", "10.77.8.10", "--gateway", "10.77.0.254", "--netmask",
                     "255.255.0.0", "--mac", NARROW_ROWS[0], "--mac", NARROW_ROWS[1])
        self.assertEqual(result.returncode, 0, result.describe())
        self.assertEqual(result.stdout.splitlines(),
                         [f"10.77.8.{old}\tSuccessfully allocated.\t10.77.8.{new}" for old, new in ((1, 10), (2, 11))])
        found = self.records_by_mac()
        self.assertEqual([(found[mac]["ip"], found[mac]["netmask"], found[mac]["gateway"]) for mac in NARROW_ROWS],
                         [("10.77.8.10", "255.255.0.0", "10.77.0.254"), ("10.77.8.11", "255.255.0.0", "10.77.0.254")])

    def test_batch_dhcp_with_per_row_statuses(self):
        with tempfile.TemporaryDirectory() as folder:
            report = os.path.join(folder, "batch.json")
            result = run("batch-network", "--dhcp", "--report", report, "--mac", DHCP_ROWS[0], "--mac", DHCP_ROWS[1])
            with open(report) as file:
                records = e2e.json.load(file)
        self.assertEqual(result.returncode, 1, result.describe())
        self.assertEqual(result.stdout.splitlines(),
                         ["10.77.5.1\tSuccessfully allocated.\tdhcp", "10.77.5.2\tUsername or password Error.\t10.77.5.2"])
        self.assertEqual([(r["operation"], r["ip"], r["new_ip"], r["mac"], r["status"]) for r in records],
                         [("batch-network", "10.77.5.1", "dhcp", DHCP_ROWS[0], "Successfully allocated."),
                          ("batch-network", "10.77.5.2", "10.77.5.2", DHCP_ROWS[1], "Username or password Error.")])
        found = self.records_by_mac()
        self.assertEqual([found[mac]["note"] for mac in DHCP_ROWS][0], "dhcp")

    def test_batch_refusals(self):
        cases = [
            (["--start-ip", "10.77.4.10", "--gateway", "10.1.0.1"], 2, "Invalid Gateway."),
            (["--start-ip", "10.77.4"], 2, "Invalid IP - [10.77.4]"),
            (["--dhcp", "--start-ip", "10.77.4.10"], 2, "either --dhcp or --start-ip"),
            (["--start-ip", "10.77.4.10", "--netmask", "255.255.0.255"], 2, "Invalid Netmask."),
            (["--start-ip", "10.77.4.10", "--mac", "02:00:00:00:00:99"], 1, "no searched device has the MAC"),
        ]
        for extra, code, message in cases:
            with self.subTest(extra=extra):
                result = run("batch-network", "--mac", ROWS[0], *extra)
                self.assertEqual(result.returncode, code, result.describe())
                self.assertIn(message, result.stderr)
                self.assertEqual(result.stdout, "")


class LyingReplies(e2e.E2eTestCase):
    """Only a reply whose fields name the device's own address and MAC counts, in whatever order, and junk
    does not end the wait for it."""

    def test_the_reply_about_the_device_decides(self):
        cases = [("prefix-twin", 0, moved("10.77.3.5", "10.77.3.105", SENT)),
                 ("junk-first", 1, moved("10.77.3.5", "10.77.3.5", REFUSED)),
                 ("mac-first", 1, moved("10.77.3.5", "10.77.3.5", REFUSED)),
                 ("no-account", 1, moved("10.77.3.5", "10.77.3.5", COMMAND_REFUSED))]
        for scenario, code, report in cases:
            with self.subTest(scenario=scenario):
                with e2e.Background([sys.executable, LIAR, scenario], "hostile device ready"):
                    result = run("set-network", "--mac", LIAR_MAC, "--mode", "static", "--ip", "10.77.3.105",
                                 "--password", "8642")
                self.assertEqual((result.returncode, result.stdout), (code, report), result.describe())


if __name__ == "__main__":
    e2e.main()
