"""--report FILE of zeltra-cli's device commands against simulated devices: JSON and CSV over a run where
some devices fail and one where all fail, device text that a spreadsheet would run kept inert, a FILE
that cannot be written, is not a regular file or has no room refused before anything is sent, and "-"
for stdout."""

import csv
import os
import stat
import subprocess
import tempfile
import unittest

import e2e_support as e2e

GOOD, FORMULA, OTHER_PASSWORD = "10.77.9.1", "10.77.9.2", "10.77.9.3"
CLOSED = GOOD + ":81"  # nothing listens there: the connection is refused
FORMULA_VERSION = "=HYPERLINK(\"http://x\",\"1\")"
SITE = {"devices": [
    {"ip": GOOD, "firmware": "V2.4.1", "mac": "00:11:22:33:44:01"},
    {"ip": FORMULA, "firmware": FORMULA_VERSION},
    {"ip": OTHER_PASSWORD, "password": "other"},
]}


class RunReport(e2e.E2eTestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        site = os.path.join(cls.dir.name, "site.json")
        with open(site, "w") as out:
            out.write(e2e.json.dumps(SITE))
        cls.devsim = e2e.Devsim("--bind", "0.0.0.0", "--http", "--verbose", "--config", site)
        cls.devsim.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.devsim.__exit__(None, None, None)
        cls.dir.cleanup()

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def test_json_report_of_a_run_where_some_devices_fail(self):
        report = self.path("versions.json")
        result = e2e.run_cli("fw-version", "--report", report, GOOD, FORMULA, OTHER_PASSWORD, CLOSED)
        self.assertEqual(result.returncode, 1, result.describe())
        with open(report) as file:
            records = e2e.json.load(file)
        self.assertEqual([(r["operation"], r["ip"], r["mac"], r["status"]) for r in records], [
            ("fw-version", GOOD, "", "V2.4.1"),
            ("fw-version", FORMULA, "", FORMULA_VERSION),  # JSON keeps device text exact
            ("fw-version", OTHER_PASSWORD, "", "Unauthorized"),
            ("fw-version", GOOD, "", "unknown"),
        ])
        self.assertEqual([list(r) for r in records], [["time", "operation", "ip", "mac", "status"]] * 4)
        self.assertEqual(os.listdir(self.dir.name).count("versions.json"), 1)
        self.assertFalse([n for n in os.listdir(self.dir.name) if n.startswith(".zeltra-")])

    def test_csv_report_keeps_formulas_inert(self):
        report = self.path("versions.csv")
        result = e2e.run_cli("fw-version", "--report", report, FORMULA, GOOD)
        self.assertEqual(result.returncode, 0, result.describe())
        with open(report, newline="") as file:
            rows = list(csv.reader(file))
        self.assertEqual(rows[0], ["time", "operation", "ip", "mac", "status"])
        self.assertEqual([row[1:] for row in rows[1:]], [
            ["fw-version", FORMULA, "", "'" + FORMULA_VERSION],
            ["fw-version", GOOD, "", "V2.4.1"],
        ])

    def test_report_of_a_run_where_every_device_fails(self):
        report = self.path("restart.csv")
        result = e2e.run_cli("restart", "--report", report, CLOSED, OTHER_PASSWORD)
        self.assertEqual(result.returncode, 1, result.describe())
        with open(report, newline="") as file:
            rows = list(csv.DictReader(file))
        self.assertEqual([(r["operation"], r["ip"], r["status"]) for r in rows],
                         [("restart", GOOD, "Send Command"), ("restart", OTHER_PASSWORD, "Unauthorized")])

    def test_an_unwritable_report_is_refused_with_nothing_sent(self):
        before = self.devsim.stderr()
        # An empty name (an unset variable in a script) is no file either; stdout holds one of the two.
        for report in [[self.path("missing/run.csv")], [self.dir.name], [""], ["-", "--format", "json"]]:
            result = e2e.run_cli("restart", "--report", *report, GOOD)
            self.assertEqual(result.returncode, 2, result.describe())
            self.assertIn("--report", result.stderr)
            self.assertIn("nothing sent", result.stderr)
            self.assertEqual(result.stdout, "")
        self.assertEqual(self.devsim.stderr(), before, "a request reached a device")

    def test_what_is_not_a_regular_file_is_refused_and_left_as_it_was(self):
        before = self.devsim.stderr()
        if e2e.on_windows():
            nodes = [(self.path("NUL"), None)]  # the null device, in every folder
        else:
            fifo, device = self.path("fifo.csv"), self.path("null.csv")
            os.mkfifo(fifo)
            os.mknod(device, 0o600 | stat.S_IFCHR, os.makedev(1, 3))  # a null device node of our own
            nodes = [(fifo, stat.S_ISFIFO), (device, stat.S_ISCHR)]
        for node, kind in nodes:
            with self.subTest(node=node):
                result = e2e.run_cli("restart", "--report", node, GOOD)
                self.assertEqual((result.returncode, result.stdout), (2, ""), result.describe())
                self.assertIn("not a regular file; nothing sent", result.stderr)
                if kind:
                    self.assertTrue(kind(os.stat(node).st_mode))
                    os.remove(node)
        self.assertEqual(self.devsim.stderr(), before, "a request reached a device")

    def test_a_dash_writes_the_report_to_stdout(self):
        def dash_file():
            return os.stat("-").st_mtime_ns if os.path.exists("-") else None

        before = dash_file()
        result = e2e.run_cli("fw-version", "--report", "-", GOOD)
        self.assertEqual(result.returncode, 0, result.describe())
        lines = result.stdout.splitlines()
        header = lines.index("time,operation,ip,mac,status")  # after the device's own line
        self.assertEqual([line.split(",")[1:] for line in lines[header + 1:]], [["fw-version", GOOD, "", "V2.4.1"]])
        self.assertEqual(dash_file(), before, "a file named - was written")

    @unittest.skipIf(e2e.on_windows(), "the full folder is a mount of the test's own")
    def test_a_report_whose_folder_is_full_is_refused_with_nothing_sent(self):
        full = self.path("full")
        os.mkdir(full)
        before = self.devsim.stderr()
        # A small file system of its own, in a mount namespace of its own, filled to the last block.
        fill_then_run = 'mount -t tmpfs -o size=64k zeltra-full "$0" && { head -c 1048576 /dev/zero > "$0/filler"; exec "$@"; }'
        completed = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c", fill_then_run, full,
                                    *e2e.cli_command(), "restart", "--report", os.path.join(full, "run.csv"), GOOD],
                                   capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
        self.assertEqual((completed.returncode, completed.stdout), (2, ""), completed.stderr)
        self.assertIn("nothing sent", completed.stderr)
        self.assertEqual(self.devsim.stderr(), before, "a request reached a device")


if __name__ == "__main__":
    e2e.main()
