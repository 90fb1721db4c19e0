"""The device commands of zeltra-cli against simulated devices' web servers: firmware versions,
restart (plain and the recorders' Digest login), factory default and numbered API commands, with a
device that refuses the account and one that never answers; and the usage of every command."""

import re

import e2e_support as e2e

CAMERA, RECORDER, OTHER_PASSWORD, SILENT = "10.77.2.1", "10.77.2.2", "10.77.2.3", "10.77.2.4"
# A silent device costs the connect and the empty waits of one exchange, never an open-ended wait.
SILENT_DEVICE_BOUND_S = 20


def lines(result):
    return dict(line.split("\t", 1) for line in result.stdout.splitlines())


class DeviceCommands(e2e.E2eTestCase):
    @classmethod
    def setUpClass(cls):
        cls.devsim = e2e.Devsim("--bind", "0.0.0.0", "--http", "--verbose", "--config", e2e.data_path("web_site.json"))
        cls.devsim.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.devsim.__exit__(None, None, None)

    def test_firmware_versions_per_device(self):
        result = e2e.run_cli("fw-version", CAMERA, RECORDER + ":80", OTHER_PASSWORD, SILENT)
        self.assertEqual(result.returncode, 1, result.describe())
        self.assertEqual(lines(result), {CAMERA: "V2.4.1-cam", RECORDER: "V3.0.7-nvr",
                                         OTHER_PASSWORD: "Unauthorized", SILENT: "unknown"})
        self.assertLess(result.elapsed_s, SILENT_DEVICE_BOUND_S)

    def test_version_text_keeps_the_device_line_break_in_json(self):
        result = e2e.run_cli("fw-version", "--format", "json", CAMERA)
        self.assertEqual(result.returncode, 0, result.describe())
        self.assertEqual(result.json(), [{"ip": CAMERA, "port": "80", "result": 1,
                                          "text": "V2.4.1-cam\r\n"}])

    def test_restart_uses_the_digest_login_for_recorders(self):
        plain = e2e.run_cli("restart", CAMERA, OTHER_PASSWORD)
        self.assertEqual(lines(plain), {CAMERA: "Reboot OK", OTHER_PASSWORD: "Unauthorized"})
        self.assertEqual(plain.returncode, 1)
        digest = e2e.run_cli("restart", "--project", "NVR", RECORDER)
        self.assertEqual((digest.returncode, lines(digest)), (0, {RECORDER: "Reboot OK"}), digest.describe())
        wrong = e2e.run_cli("restart", "--project", "NVR", "--password", "wrong", RECORDER)
        self.assertEqual(wrong.returncode, 1, wrong.describe())
        self.assertNotEqual(lines(wrong)[RECORDER], "Reboot OK")

    def test_factory_default_with_the_right_account(self):
        result = e2e.run_cli("factory-default", "--password", "not-the-default", OTHER_PASSWORD)
        self.assertEqual((result.returncode, lines(result)), (0, {OTHER_PASSWORD: "Default OK"}),
                         result.describe())

    def test_api_command_numbers_count_down(self):
        result = e2e.run_cli("api", "--command", "cgi-bin/set?channel=%d", "--number", "2",
                             "--step", "decrement", CAMERA, RECORDER)
        self.assertEqual((result.returncode, lines(result)),
                         (0, {CAMERA: "Send API Cmd OK", RECORDER: "Send API Cmd OK"}), result.describe())
        log = self.devsim.stderr()
        self.assertIn("GET /cgi-bin/set?channel=2", log)
        self.assertIn("GET /cgi-bin/set?channel=1", log)

    def test_usage_errors_name_the_problem(self):
        cases = [
            (["api", "--command", "a%db%d", "--number", "1", CAMERA], "Here supports only one %d."),
            (["api", "--command", "x?%d", "--number", "0", "--step", "decrement", CAMERA, RECORDER],
             "Number is too small to send cmd."),
            (["api", "--command", "x?%d", "--number", "9223372036854775807", "--step", "increment",
              CAMERA, RECORDER], "'9223372036854775807' is out of range"),
            (["api", "--command", "x?%d", "--number", "99999999999999999999", CAMERA],
             "'99999999999999999999' is out of range"),
            (["api", "--command", "x?%d", "--number", "2147483647", "--step", "increment", CAMERA, RECORDER],
             "the number 2147483648, which is out of range"),
            (["api", "--command", "x\r\nHost: evil", CAMERA], "line break"),
            (["fw-version", "10.77.2.1:99999"], "10.77.2.1:99999"),
            # Classic parsing reads 012 as octal 10 and would send the password to the camera at 10.77.2.1.
            (["fw-version", "--password", "s3cret", "012.77.2.1"], "'012.77.2.1'"),
            (["fw-version", "1.2.3"], "'1.2.3'"),
            (["search", "--relay", "10.77.0.2 junk"], "'10.77.0.2 junk'"),
            (["search", "--local", "10.77.0.1 junk"], "'10.77.0.1 junk'"),
            (["restart"], "DEVICE"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = e2e.run_cli(*args)
                self.assertEqual(result.returncode, 2, result.describe())
                self.assertIn(message, result.stderr)
        self.assertNotIn("GET /x", self.devsim.stderr())

    def test_every_command_shows_its_usage_and_refuses_unknown_options(self):
        listing = e2e.run_cli("--help")
        self.assertEqual(listing.returncode, 0, listing.describe())
        commands = re.findall(r"^  (\S+) +\S", listing.stdout, re.MULTILINE)
        self.assertEqual(commands, ["search", "handover", "fw-version", "restart", "factory-default", "api", "upgrade",
                                    "upload-config", "upnp-info", "set-network", "batch-network"])
        for command in commands:
            with self.subTest(command=command):
                usage = e2e.run_cli(command, "--help")
                self.assertEqual((usage.returncode, usage.stderr), (0, ""), usage.describe())
                self.assertRegex(usage.stdout.splitlines()[0], rf"^usage: zeltra-cli \S*\b{command}\b")
                refused = e2e.run_cli(command, "--no-such-option", CAMERA)
                self.assertEqual(refused.returncode, 2, refused.describe())
                self.assertEqual(refused.stderr,
                                 f"zeltra-cli {command}: unknown option --no-such-option\n{usage.stdout}")
        unknown = e2e.run_cli("no-such-command")
        self.assertEqual((unknown.returncode, unknown.stderr),
                         (2, f"zeltra-cli: unknown command 'no-such-command'\n{listing.stdout}"))

    def test_the_commands_that_search_advertise_the_protocols_the_search_takes(self):
        refused = e2e.run_cli("search", "--relay", CAMERA, "--protocol", "none")
        self.assertEqual(refused.returncode, 2, refused.describe())
        taken = re.search(r"is not one of (.*)\n", refused.stderr).group(1).split(", ")
        for command in ["search", "set-network", "batch-network"]:
            with self.subTest(command=command):
                usage = e2e.run_cli(command, "--help").stdout
                self.assertEqual(re.search(r"--protocol ([\w|]+)", usage).group(1).split("|"), taken)


if __name__ == "__main__":
    e2e.main()
