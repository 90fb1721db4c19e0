"""Firmware upgrade and configuration upload with zeltra-cli against simulated devices' web servers:
what every device received (size, name, MD5), at most 7 uploads in flight while they do overlap, the
devices that refuse, and the usage errors that send nothing."""

import hashlib
import json
import os
import re
import signal
import subprocess
import tempfile
import time

import e2e_support as e2e

FIRST = 10
DEVICES = [f"10.77.6.{n}" for n in range(1, FIRST + 1)]
INVALID_FILE, REFUSING = "10.77.6.11", "10.77.6.12"
# Nine devices behind a link so slow that no upload ends before the test stops the run.
CRAWLING = [f"10.77.6.{n}" for n in range(21, 30)]
# A slow link makes each upload last about half a second, so the uploads of one batch overlap.
SITE = {"devices": [{"ip": ip, "link_kib_per_s": 512} for ip in DEVICES] +
        [{"ip": INVALID_FILE, "invalid_file": True}, {"ip": REFUSING, "upload_401": True}] +
        [{"ip": ip, "link_kib_per_s": 16} for ip in CRAWLING]}
RECEIVED = re.compile(r"http (\S+): upload received: file \"([^\"]*)\", (\d+) bytes, md5 ([0-9a-f]{32})")
IN_FLIGHT = re.compile(r"upload started, (\d+) uploads in flight")


def lines(result):
    return [tuple(line.split("\t", 1)) for line in result.stdout.splitlines()]


class Upgrade(e2e.E2eTestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.site = os.path.join(self.dir.name, "site.json")
        with open(self.site, "w") as out:
            out.write(json.dumps(SITE))

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, content):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as out:
            out.write(content)
        return path

    def devsim(self):
        return e2e.Devsim("--bind", "0.0.0.0", "--http", "--verbose", "--config", self.site)

    def received(self, devsim):
        return {m.group(1): (m.group(2), int(m.group(3)), m.group(4))
                for m in RECEIVED.finditer(devsim.stderr())}

    def test_ten_devices_get_the_file_seven_at_once(self):
        image = bytes(range(256)) * 1024 + b"\0\r\n\r\n--end"
        path = self.write("uImage", image)
        with self.devsim() as devsim:
            result = e2e.run_cli("upgrade", "--file", path, *DEVICES, timeout_s=120)
            self.assertEqual(result.returncode, 0, result.describe())
            self.assertEqual(sorted(lines(result)), sorted((ip, "Upload finished!") for ip in DEVICES))
            digest = hashlib.md5(image).hexdigest()
            self.assertEqual(self.received(devsim), {ip: ("uImage", len(image), digest) for ip in DEVICES})
            in_flight = [int(n) for n in IN_FLIGHT.findall(devsim.stderr())]
            self.assertEqual(len(in_flight), len(DEVICES))
            self.assertLessEqual(max(in_flight), 7, in_flight)
            self.assertGreater(max(in_flight), 1, "the uploads never overlapped")
        self.assertNotIn("devices done", result.stderr, "a progress line on a stderr that is no terminal")

    def test_a_file_named_beyond_the_ansi_code_page_is_read(self):
        image = b"firmware of a site in Poland"
        path = self.write("\u0141\u00f3d\u017a-fw.bin", image)
        with self.devsim() as devsim:
            result = e2e.run_cli("upgrade", "--file", path, DEVICES[0])
            self.assertEqual(result.returncode, 0, result.describe())
            _, size, digest = self.received(devsim)[DEVICES[0]]
            self.assertEqual((size, digest), (len(image), hashlib.md5(image).hexdigest()))

    def test_configuration_upload_goes_to_restore_and_json_names_each_device(self):
        content = b"[network]\r\nip=10.77.6.1\r\n\0"
        path = self.write("config_file_site", content)
        with self.devsim() as devsim:
            result = e2e.run_cli("upload-config", "--format", "json", "--file", path, DEVICES[0], DEVICES[1] + ":80")
            self.assertEqual(result.returncode, 0, result.describe())
            self.assertEqual(result.json(), [{"ip": ip, "port": "80", "status": "Upload finished!"}
                                             for ip in DEVICES[:2]])
            self.assertIn("POST /cgi-bin/admin/restore.cgi?filename=config_file_site", devsim.stderr())
            self.assertEqual(self.received(devsim)[DEVICES[0]],
                             ("config_file_site", len(content), hashlib.md5(content).hexdigest()))

    def test_refusing_devices_fail_and_each_message_comes_once(self):
        path = self.write("fw.bin", b"firmware")
        with self.devsim():
            result = e2e.run_cli("upgrade", "--file", path, DEVICES[0], INVALID_FILE, REFUSING)
        self.assertEqual(result.returncode, 1, result.describe())
        # Each device's line comes as soon as it has ended: in the order they end.
        self.assertEqual(sorted(lines(result)), sorted([(DEVICES[0], "Upload finished!"),
                                                        (INVALID_FILE, "Upload failed!"),
                                                        (REFUSING, "Upload failed!")]))
        self.assertEqual(result.stderr.count("Invalid file!"), 1, result.stderr)
        self.assertIn("Invalid file!\n" + INVALID_FILE, result.stderr)

    def test_ctrl_c_mid_upload_stops_and_reports_every_device(self):
        path = self.write("fw.bin", os.urandom(8 << 20))
        report = os.path.join(self.dir.name, "report.json")
        with self.devsim() as devsim:
            cli = subprocess.Popen([*e2e.cli_command(), "upgrade", "--format", "json", "--report", report,
                                    "--file", path, *CRAWLING], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            deadline = time.monotonic() + 30
            while "upload started" not in devsim.stderr() and time.monotonic() < deadline:
                time.sleep(0.1)
            time.sleep(0.5)
            cli.send_signal(signal.SIGINT)
            out, err = cli.communicate(timeout=30)
        self.assertEqual(cli.returncode, 130, err)
        # The seven running and the two never started: none took the file, every one has its line.
        self.assertEqual(json.loads(out), [{"ip": ip, "port": "80", "status": "cancelled"} for ip in CRAWLING])
        with open(report) as file:
            self.assertEqual([(r["ip"], r["status"]) for r in json.load(file)],
                             [(ip, "cancelled") for ip in CRAWLING])
        self.assertNotIn("Upload expired!", err)

    def test_usage_errors_send_nothing(self):
        empty = self.write("empty.bin", b"")
        firmware = self.write("fw.bin", b"firmware")
        cases = [
            (["upgrade", "--file", os.path.join(self.dir.name, "gone.bin"), DEVICES[0]],
             "No such file or directory"),
            (["upgrade", "--file", empty, DEVICES[0]], "the file is empty"),
            (["upload-config", "--file", firmware, DEVICES[0]], "File Error."),
            (["upgrade", DEVICES[0]], "--file PATH is required"),
        ]
        with self.devsim() as devsim:
            for args, message in cases:
                result = e2e.run_cli(*args)
                self.assertEqual(result.returncode, 2, result.describe())
                self.assertIn(message, result.stderr)
                self.assertEqual(result.stdout, "")
            self.assertNotIn("http 10.77.6.1:80", devsim.stderr())


if __name__ == "__main__":
    e2e.main()
