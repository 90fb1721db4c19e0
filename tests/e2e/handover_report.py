"""zeltra-cli handover: the page of a saved site compared with an earlier visit, read back as XML; site
files that are refused and pages that are not written, with nothing written or replaced."""

import json
import os
import stat
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import e2e_support as e2e

HOSTILE = "<script>alert(1)</script> & \"Lobby\" \uffff"
# Markup shown as text; U+FFFF, which no XML may hold, as the escape of its bytes.
HOSTILE_SHOWN = "<script>alert(1)</script> & \"Lobby\" \\xef\\xbf\\xbf"
OLD_PAGE = "the page of last week\n"


def device(ip, mac, firmware, model="MP-2130", name="Lobby"):
    record = dict.fromkeys(e2e.RECORD_KEYS, "")
    record.update({"model": model, "name": name, "ip": ip, "mac": mac, "idpw": "0"})
    return {**record, "firmware": firmware, "local": "10.77.0.1", "warnings": []}


def site(name, saved, devices, **overrides):
    return {"format": "zeltra-site", "version": 1, "name": name, "saved": saved,
            "adapters": ["10.77.0.1/16"], "relays": [], "devices": devices, **overrides}


FIRST_VISIT = site("First visit", "2026-11-02T08:15:00Z", [
    device("10.77.1.5", "02:5a:45:10:00:01", "V2.4.1"),
    device("10.77.1.6", "02:5A:45:10:00:02", "V2.4.1"),
    device("10.77.1.9", "02:5A:45:10:00:09", "V1.0", model="NVR-1608"),
])
SECOND_VISIT = site(HOSTILE, "2026-12-14T03:52:07Z", [
    device("10.77.1.15", "02:5A:45:10:00:01", "V2.4.1", name=HOSTILE),
    device("10.77.1.6", "02:5A:45:10:00:02", "V2.10.0"),
    device("10.77.1.7", "02:5A:45:10:00:03", "V2.4.1"),
])


class HandoverReport(e2e.E2eTestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.first = self.write("first.json", json.dumps(FIRST_VISIT))
        self.second = self.write("second.json", json.dumps(SECOND_VISIT))

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def write(self, name, text):
        with open(self.path(name), "w", encoding="utf-8") as file:
            file.write(text)
        return self.path(name)

    def read(self, name):
        with open(self.path(name), encoding="utf-8") as file:
            return file.read()

    def test_page_of_a_visit_compared_with_the_earlier_one(self):
        result = e2e.run_cli("handover", "--site", self.second, "--compare", self.first,
                             "--out", self.path("handover.html"))
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.describe())
        page = self.read("handover.html")
        self.assertNotIn("<script", page)
        root = ElementTree.fromstring(page)
        self.assertEqual(root.findtext("body/header/h1"), "Handover report: " + HOSTILE_SHOWN)
        # Each cell's lines (a change of several fields takes one line each).
        rows = [[list(cell.itertext()) for cell in row] for row in root.iterfind(".//tbody/tr")]
        self.assertEqual([(row[1], row[2], row[4], row[6]) for row in rows], [
            ([HOSTILE_SHOWN], ["10.77.1.15"], ["V2.4.1"], ["moved from 10.77.1.5", "Name was Lobby"]),
            (["Lobby"], ["10.77.1.6"], ["V2.10.0"], ["Firmware was V2.4.1"]),
            (["Lobby"], ["10.77.1.7"], ["V2.4.1"], ["new"]),
            (["Lobby"], ["10.77.1.9"], ["V1.0"], ["missing: not found on this visit"]),
        ])
        bars = ["".join(text.itertext()) for text in root.iterfind(".//svg/g/text")]
        self.assertEqual(bars, ["V2.4.1", "2 (older version)", "V2.10.0", "1"])

    def test_refused_site_files_leave_the_page_as_it_was(self):
        out = self.write("handover.html", OLD_PAGE)
        os.mkdir(self.path("folder.json"))
        refused = {
            "not JSON": self.write("notes.json", "Site notes: camera 3 moved"),
            "another format": self.write("other.json", json.dumps({**FIRST_VISIT, "format": "other"})),
            "a newer version": self.write("newer.json", json.dumps({**FIRST_VISIT, "version": 2})),
            "no file": self.path("missing.json"),
            "a folder": self.path("folder.json"),
        }
        for what, path in refused.items():
            for args in (["--site", path], ["--site", self.second, "--compare", path]):
                with self.subTest(what=what, args=args[0::2]):
                    result = e2e.run_cli("handover", *args, "--out", out)
                    self.assertEqual(result.returncode, 2, result.describe())
                    self.assertIn(path, result.stderr)
                    self.assertIn("Nothing written.", result.stderr)
                    self.assertEqual(self.read("handover.html"), OLD_PAGE)

    def test_a_pdf_or_a_name_that_is_no_page_is_refused(self):
        for name, reason in (("handover.pdf", "window"), ("handover.PDF", "window"), ("first.json", ".html")):
            with self.subTest(name=name):
                before = sorted(os.listdir(self.dir.name))
                result = e2e.run_cli("handover", "--site", self.second, "--out", self.path(name))
                self.assertEqual(result.returncode, 2, result.describe())
                self.assertIn(reason, result.stderr)
                self.assertEqual(sorted(os.listdir(self.dir.name)), before)
        self.assertEqual(json.loads(self.read("first.json")), FIRST_VISIT)
        # A site saved under a page's name, given as the page to write: refused, the visit kept.
        visit = self.write("visit.html", json.dumps(SECOND_VISIT))
        for args in (("--site", visit), ("--site", self.first, "--compare", visit)):
            with self.subTest(args=args):
                result = e2e.run_cli("handover", *args, "--out", os.path.join(self.dir.name, ".", "visit.html"))
                self.assertEqual(result.returncode, 2, result.describe())
                self.assertIn("made from", result.stderr)
                self.assertEqual(json.loads(self.read("visit.html")), SECOND_VISIT)

    def test_what_is_not_a_regular_file_is_never_replaced(self):
        folder = self.path("folder.html")
        os.mkdir(folder)
        nodes = [(folder, stat.S_ISDIR)]
        if not e2e.on_windows():
            os.mkfifo(self.path("fifo.html"))
            nodes.append((self.path("fifo.html"), stat.S_ISFIFO))
        for node, kind in nodes:
            with self.subTest(node=node):
                result = e2e.run_cli("handover", "--site", self.second, "--out", node)
                self.assertEqual(result.returncode, 1, result.describe())
                self.assertIn("was not written", result.stderr)
                self.assertTrue(kind(os.stat(node).st_mode))


if __name__ == "__main__":
    e2e.main()
