"""Two visits to one site through zeltra-cli search: the first saved as a site file; then one device
re-addressed with set-network, one renamed, one gone and one new; the second compared with the first
(and saved over it): every device told what changed, with the old values, the gone one listed after the
others from the file, in JSON, CSV and the table. A compared file that is not a site refuses the
search before it starts, and a site of no device is not saved over the one there."""

import csv
import io
import json
import os
import re
import tempfile

import e2e_support as e2e

KEPT, MOVED, RENAMED, GONE, NEW = (f"02:5A:45:A0:00:0{i}" for i in range(1, 6))


def device(mac, ip, name, model="MP-2130"):
    return {"ip": ip, "model": model, "proj": "MegaPixelCamera", "name": name, "netmask": "255.255.0.0",
            "gateway": "10.77.0.254", "dns": "10.77.0.253", "mac": mac, "idpw": "0"}


FIRST_VISIT = [device(KEPT, "10.77.4.1", "Lobby"), device(MOVED, "10.77.4.2", "Gate"),
               device(RENAMED.lower(), "10.77.4.3", "Yard"), device(GONE, "10.77.4.4", "Dock \"4\"\x1b")]
SECOND_VISIT = [device(KEPT, "10.77.4.1", "Lobby"), device(MOVED, "10.77.4.2", "Gate"),
                device(RENAMED, "10.77.4.3", "Yard West"), device(NEW, "10.77.4.5", "Roof", model="VS-1040")]


def search(*args):
    return e2e.run_cli("search", "--local", e2e.client_addr(), "--delay", "short", *args)


class SiteVisits(e2e.E2eTestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.configs = tempfile.TemporaryDirectory()  # beside, so that the folder holds only what zeltra-cli wrote
        self.addCleanup(self.configs.cleanup)

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def devsim(self, devices):
        config = os.path.join(self.configs.name, "devices.json")
        with open(config, "w") as file:
            json.dump({"devices": devices}, file)
        return e2e.Devsim("--bind", "0.0.0.0", "--config", config)

    def test_a_second_visit_is_compared_with_the_first(self):
        site = self.path("site.json")
        with self.devsim(FIRST_VISIT):
            first = search("--save-site", site, "--site-name", "Harbour <North>", "--format", "json")
        listed = self.assertListed(first)
        with open(site, encoding="utf-8") as file:
            text = file.read()
        saved = json.loads(text)
        self.assertEqual([saved[key] for key in ("format", "version", "name", "adapters", "relays")],
                         ["zeltra-site", 1, "Harbour <North>", ["10.77.0.1/16"], []])
        self.assertRegex(saved["saved"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
        # The file's devices are the list as search's JSON gives it.
        self.assertEqual(saved["devices"], listed)
        self.assertEqual(os.listdir(self.folder.name), ["site.json"])

        with self.devsim(SECOND_VISIT):
            moved = e2e.run_cli("set-network", "--local", e2e.client_addr(), "--delay", "short",
                                "--mac", MOVED, "--mode", "static", "--ip", "10.77.4.20")
            self.assertEqual(moved.returncode, 0, moved.describe())
            table = search("--compare", site, "--format", "table")
            sheet = search("--compare", site, "--format", "csv")
            second = search("--compare", site, "--save-site", site, "--format", "json")
        self.assertEqual(second.returncode, 0, second.describe())
        rows = second.json()
        told = [(row["mac"], row["ip"], row["change"], row["was"]) for row in rows]
        heard = sorted(told[:4], key=lambda row: row[0])
        self.assertEqual(heard, [(KEPT, "10.77.4.1", "same", {}),
                                 (MOVED, "10.77.4.20", "moved", {"ip": "10.77.4.2"}),
                                 (RENAMED, "10.77.4.3", "changed", {"name": "Yard"}),
                                 (NEW, "10.77.4.5", "new", {})])
        # The gone device comes last, as the file had it.
        self.assertEqual(told[4:], [(GONE, "10.77.4.4", "missing", {})])
        self.assertEqual(rows[4]["name"], "Dock \"4\"\x1b")

        # Saved over the compared file: this visit, the gone device no longer in it.
        with open(site, encoding="utf-8") as file:
            again = json.load(file)
        self.assertEqual(sorted(row["mac"] for row in again["devices"]), [KEPT, MOVED, RENAMED, NEW])
        self.assertEqual(again["name"], "site")

        # The table has the change column, the gone device's escaped; CSV "change" and "was".
        self.assertEqual(table.returncode, 0, table.describe())
        lines = table.stdout.splitlines()
        self.assertTrue(lines[0].endswith("Change"), lines[0])
        self.assertRegex(table.stdout, r"10\.77\.4\.20 .*moved ip=10\.77\.4\.2\n")
        self.assertTrue(re.search(r"Dock \"4\"\\x1b .*missing$", lines[-1]), lines[-1])
        records = list(csv.DictReader(io.StringIO(sheet.stdout)))
        self.assertEqual([(r["MAC"], r["change"], r["was"]) for r in records
                          if r["change"] != "same" and r["change"] != "new"],
                         [(MOVED, "moved", "ip=10.77.4.2"), (RENAMED, "changed", "name=Yard"), (GONE, "missing", "")])

    def test_a_file_that_is_not_a_site_refuses_the_search(self):
        not_site = self.path("notes.json")
        with open(not_site, "w") as file:
            file.write('{"devices": []}')
        newer = self.path("newer.json")
        with open(newer, "w") as file:
            file.write('{"format": "zeltra-site", "version": 7}')
        saved = self.path("saved.json")
        with self.devsim(FIRST_VISIT):
            for compared, problem in [(not_site, 'its "format" is not "zeltra-site"'),
                                      (newer, "version 7, newer than this program reads (1)"),
                                      (self.folder.name, "it is not a regular file")]:
                with self.subTest(compared=compared):
                    result = search("--compare", compared, "--save-site", saved)
                    self.assertEqual((result.returncode, result.stdout), (2, ""), result.describe())
                    self.assertIn(problem, result.stderr)
                    self.assertNotIn("searched from", result.stderr)
        self.assertEqual(sorted(os.listdir(self.folder.name)), ["newer.json", "notes.json"])

    def test_a_search_that_lists_nothing_saves_no_site(self):
        site = self.path("site.json")
        with open(site, "w") as file:
            file.write("earlier visit")
        result = search("--save-site", site)
        self.assertEqual(result.returncode, 1, result.describe())
        self.assertIn("the site was not saved", result.stderr)
        with open(site) as file:
            self.assertEqual(file.read(), "earlier visit")


if __name__ == "__main__":
    e2e.main()
