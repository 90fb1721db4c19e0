"""zeltra-cli upgrade --verify against simulated devices that reboot after taking the image: back with
the new version, back with the old one, never back, and one whose upload fails; each line's text, the
JSON records, the report and the exit status."""

import csv
import fcntl
import os
import pty
import re
import signal
import struct
import subprocess
import tempfile
import termios

import e2e_support as e2e

UPGRADED, UNCHANGED, NEVER_BACK, REFUSING, SLOW_LINK = (f"10.77.8.{n}" for n in range(1, 6))
SITE = {"devices": [
    {"ip": UPGRADED, "firmware": "V1.0", "upgrade_reboot_s": 2, "upgrade_to": "V2.0"},
    {"ip": UNCHANGED, "firmware": "V1.0", "upgrade_reboot_s": 2},
    {"ip": NEVER_BACK, "firmware": "V1.0", "never_back": True},
    {"ip": REFUSING, "firmware": "V1.0", "upload_401": True},
    {"ip": SLOW_LINK, "link_kib_per_s": 4096, "slow_ms": 400},
]}
SHORT_VERIFY_S = 5


def lines(result):
    return {line.split("\t")[0]: line.split("\t")[1:] for line in result.stdout.splitlines()}


class UpgradeVerify(e2e.E2eTestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.site = os.path.join(self.dir.name, "site.json")
        with open(self.site, "w") as out:
            out.write(e2e.json.dumps(SITE))
        self.image = os.path.join(self.dir.name, "fw.bin")
        with open(self.image, "wb") as out:
            out.write(b"firmware image" * 1000)

    def tearDown(self):
        self.dir.cleanup()

    def devsim(self):
        return e2e.Devsim("--bind", "0.0.0.0", "--http", "--verbose", "--config", self.site)

    def test_each_device_says_what_came_back(self):
        report = os.path.join(self.dir.name, "upgrade.csv")
        with self.devsim() as devsim:
            result = e2e.run_cli("upgrade", "--file", self.image, f"--verify={SHORT_VERIFY_S}", "--report", report,
                                 UPGRADED, UNCHANGED, NEVER_BACK, REFUSING, timeout_s=60)
            self.assertIn("rebooting after the upgrade, never back", devsim.stderr())
        self.assertEqual(result.returncode, 1, result.describe())
        self.assertEqual(lines(result), {
            UPGRADED: ["Upload finished!", "upgraded V1.0 -> V2.0"],
            UNCHANGED: ["Upload finished!", "unchanged V1.0"],
            NEVER_BACK: ["Upload finished!", f"not back after {SHORT_VERIFY_S} s"],
            REFUSING: ["Upload failed!", "-"],
        })
        # The wait is bounded by --verify, not the default ten minutes.
        self.assertLess(result.elapsed_s, SHORT_VERIFY_S + 20)
        with open(report, newline="") as file:
            rows = list(csv.DictReader(file))
        self.assertEqual([(r["ip"], r["operation"], r["mac"], r["status"], r["before"], r["after"], r["verified"])
                          for r in rows], [
            (UPGRADED, "upgrade", "", "Upload finished!", "V1.0", "V2.0", "upgraded"),
            (UNCHANGED, "upgrade", "", "Upload finished!", "V1.0", "V1.0", "unchanged"),
            (NEVER_BACK, "upgrade", "", "Upload finished!", "V1.0", "", "not-back"),
            (REFUSING, "upgrade", "", "Upload failed!", "V1.0", "", "skipped"),
        ])
        for row in rows:
            self.assertRegex(row["time"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")

    def test_every_device_upgraded_exits_zero_and_json_carries_the_versions(self):
        with self.devsim():
            result = e2e.run_cli("upgrade", "--format", "json", "--file", self.image, "--verify", UPGRADED,
                                 timeout_s=60)
        self.assertEqual(result.returncode, 0, result.describe())
        self.assertEqual(result.json(), [{"ip": UPGRADED, "port": "80", "status": "Upload finished!",
                                          "before": "V1.0", "after": "V2.0", "verified": "upgraded"}])

    def test_an_unreachable_device_reads_as_such_not_as_a_wrong_password(self):
        result = e2e.run_cli("upgrade", "--file", self.image, UPGRADED + ":81", timeout_s=60)
        self.assertEqual(result.returncode, 1, result.describe())
        self.assertEqual(lines(result), {UPGRADED: ["Login failed! (no connection)"]})

    def test_a_terminal_sees_each_device_state_as_it_changes(self):
        controller, terminal = pty.openpty()
        # Wide enough for the whole progress line: wine's console breaks a line at the terminal's width.
        fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 200, 0, 0))
        with self.devsim():
            # Checks answered slowly, then about four seconds of upload over the slow link, of which the
            # socket buffers on both sides take in a few MiB at once.
            image = os.path.join(self.dir.name, "large.bin")
            with open(image, "wb") as out:
                out.write(os.urandom(16 << 20))
            cli = subprocess.Popen([*e2e.cli_command(), "upgrade", "--file", image, SLOW_LINK],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=terminal)
            os.close(terminal)
            shown = b""
            while True:
                try:
                    chunk = os.read(controller, 4096)
                except OSError:  # the program has ended and closed the terminal
                    break
                if not chunk:
                    break
                shown += chunk
            out, _ = cli.communicate(timeout=60)
        os.close(controller)
        self.assertEqual((cli.returncode, out.replace(b"\r\n", b"\n")),
                         (0, f"{SLOW_LINK}\tUpload finished!\n".encode()))
        self.assertIn(f"{SLOW_LINK} Verifying...".encode(), shown)
        percents = {int(p) for p in re.findall(rb"Uploading\.\.\. (\d+) %", shown)}
        self.assertGreaterEqual(len(percents - {0, 100}), 3, shown)

    def test_ctrl_c_ends_the_wait_with_what_is_known(self):
        report = os.path.join(self.dir.name, "cancelled.json")
        with self.devsim():
            cli = subprocess.Popen([*e2e.cli_command(), "upgrade", "--file", self.image, "--verify", "--report",
                                    report, UPGRADED, NEVER_BACK], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            first = cli.stdout.readline()  # the device back from its reboot
            cli.send_signal(signal.SIGINT)
            out, err = cli.communicate(timeout=20)
        self.assertEqual(first, f"{UPGRADED}\tUpload finished!\tupgraded V1.0 -> V2.0\n", err)
        self.assertEqual(cli.returncode, 1, err)
        self.assertRegex(out, rf"^{NEVER_BACK}\tUpload finished!\tnot back after \d s\n$")
        with open(report) as file:
            self.assertEqual([r["verified"] for r in e2e.json.load(file)], ["upgraded", "not-back"])

    def test_bad_verify_values_send_nothing(self):
        with self.devsim() as devsim:
            for value in ["0", "abc", "", "-5", "99999999"]:
                result = e2e.run_cli("upgrade", "--file", self.image, f"--verify={value}", UPGRADED)
                self.assertEqual(result.returncode, 2, result.describe())
                self.assertIn("--verify=SECONDS", result.stderr)
            self.assertNotIn(f"http {UPGRADED}", devsim.stderr())


if __name__ == "__main__":
    e2e.main()
