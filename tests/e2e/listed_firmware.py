"""search --firmware against simulated devices: after the search every listed device is asked its
firmware version with the device commands' account options and bounds. A device that refuses the
account, one whose web server never says a word, one that answers without end and one that closes
without a word get the query's failure text, never a version."""

import csv
import io
import json
import os
import tempfile

import e2e_support as e2e

ANSWERS, OTHER_PASSWORD, SILENT, ENDLESS, CLOSES = (f"10.77.3.{n}" for n in range(1, 6))
# The search's short wait, then one exchange per device at once: the silent one ends by its empty waits.
FIRMWARE_SEARCH_BOUND_S = 30


def firmware_by_ip(records):
    return {record["ip"]: record["firmware"] for record in records}


class ListedFirmware(e2e.E2eTestCase):
    @classmethod
    def setUpClass(cls):
        cls.devsim = e2e.Devsim("--bind", "0.0.0.0", "--http", "--config", e2e.data_path("firmware_site.json"))
        cls.devsim.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.devsim.__exit__(None, None, None)

    def test_json_and_the_saved_site_give_each_device_its_version_or_the_failure_text(self):
        with tempfile.TemporaryDirectory() as folder:
            site = os.path.join(folder, "site.json")
            result = e2e.search("--firmware", "--save-site", site)
            with open(site, encoding="utf-8") as file:
                saved = json.load(file)
        expected = {ANSWERS: "V2.4.1-cam", OTHER_PASSWORD: "Unauthorized", SILENT: "unknown",
                    ENDLESS: "unknown", CLOSES: "unknown"}
        self.assertEqual(firmware_by_ip(self.assertListed(result)), expected)
        # The site keeps versions only: a failure text is nothing to compare the next visit with.
        self.assertEqual(firmware_by_ip(saved["devices"]), {ip: version if version.startswith("V") else ""
                                                            for ip, version in expected.items()})
        self.assertLess(result.elapsed_s, FIRMWARE_SEARCH_BOUND_S)

    def test_the_account_comes_from_the_environment_as_for_device_commands(self):
        os.environ["ZELTRA_PASSWORD"] = "not-the-default"
        try:
            result = e2e.search("--firmware")
        finally:
            del os.environ["ZELTRA_PASSWORD"]
        versions = firmware_by_ip(self.assertListed(result))
        self.assertEqual((versions[ANSWERS], versions[OTHER_PASSWORD]), ("Unauthorized", "V1.0.2-vs"))

    def test_csv_and_table_show_the_firmware_column(self):
        result = e2e.run_cli("search", "--local", e2e.client_addr(), "--delay", "short", "--format", "csv",
                             "--firmware", "--password", "not-the-default")
        self.assertEqual(result.returncode, 0, result.describe())
        header, *rows = list(csv.reader(io.StringIO(result.stdout)))
        self.assertEqual(header[7], "Firmware", header)
        self.assertEqual({row[3]: row[7] for row in rows}[OTHER_PASSWORD], "V1.0.2-vs")

        plain = e2e.run_cli("search", "--local", e2e.client_addr(), "--delay", "short")
        self.assertNotIn("Firmware", plain.stdout.splitlines()[0], plain.describe())
        table = e2e.run_cli("search", "--local", e2e.client_addr(), "--delay", "short", "--firmware")
        header, *lines = table.stdout.splitlines()
        self.assertTrue(header.endswith("Firmware"), table.describe())
        answering = next(line for line in lines if ANSWERS in line)
        self.assertEqual(answering[header.index("Firmware"):], "V2.4.1-cam")

    def test_an_account_without_firmware_is_refused(self):
        result = e2e.run_cli("search", "--local", e2e.client_addr(), "--password", "x")
        self.assertEqual(result.returncode, 2, result.describe())
        self.assertIn("--user and --password apply to --firmware", result.stderr)


if __name__ == "__main__":
    e2e.main()
