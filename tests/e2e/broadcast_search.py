"""A broadcast search finds the simulated devices of data/site.json.

The file holds devices that answer both passes, one that answers only the
first, two with one MAC at different addresses, a silent one, and a device
followed by a second one with its ip and mac but another project: the first
answer wins, also when the project filter hides it.
"""

import csv
import io
import json
import unicodedata

import e2e_support as e2e

with open(e2e.data_path("site.json")) as site_file:
    SITE = json.load(site_file)["devices"]
LOBBY = SITE[0]  # every field set in the file


def cells(text):
    """The terminal cells text takes: two for an East Asian wide or fullwidth character."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


class BroadcastSearch(e2e.E2eTestCase):
    @classmethod
    def setUpClass(cls):
        cls.devsim = e2e.Devsim("--bind", "0.0.0.0", "--config", e2e.data_path("site.json"))
        cls.devsim.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.devsim.__exit__(None, None, None)

    def test_lists_each_answering_device_once(self):
        records = self.assertListed(e2e.search())
        self.assertCountEqual(self.endpoints(records), [
            ("10.77.1.1", "02:5A:45:10:00:01"),
            ("10.77.1.2", "02:5A:45:10:00:02"),
            ("10.77.1.3", "02:5A:45:10:00:03"),
            ("10.77.1.4", "02:5A:45:10:00:04"),
            ("10.77.1.5", "02:5A:45:10:00:05"),
            ("10.77.1.6", "02:5A:45:10:00:05"),
            ("10.77.1.7", "02:5A:45:10:00:07"),
        ])
        by_ip = {record["ip"]: record for record in records}
        self.assertEqual(by_ip["10.77.1.7"]["model"], "VS-2000", "the first answer must win")
        self.assertEqual({key: by_ip["10.77.1.1"][key] for key in e2e.RECORD_KEYS},
                         {key: LOBBY[key] for key in e2e.RECORD_KEYS})

    def test_project_filter_hides_but_still_deduplicates(self):
        records = self.assertListed(e2e.search("--filter", "IP-Cam"))
        self.assertEqual({record["proj"] for record in records}, {"MegaPixelCamera"})
        # MP-9000 passes the filter, but its ip and mac belong to the hidden VS-2000.
        self.assertCountEqual([record["name"] for record in records], ["Lobby", "Twin A", "Twin B"])

    def test_csv_lists_the_same_rows_as_json(self):
        result = e2e.run_cli("search", "--local", e2e.client_addr(), "--delay", "short",
                             "--format", "csv")
        self.assertEqual(result.returncode, 0, result.describe())
        header, *rows = list(csv.reader(io.StringIO(result.stdout)))
        self.assertEqual(header[8:], ["local", "warnings"], header)
        self.assertEqual(len(rows), 7, result.stdout)
        self.assertEqual({row[8] for row in rows}, {e2e.client_addr()})
        self.assertCountEqual([row[3] for row in rows],
                              ["10.77.1.1", "10.77.1.2", "10.77.1.3", "10.77.1.4", "10.77.1.5",
                               "10.77.1.6", "10.77.1.7"])

    def test_table_shows_accented_and_chinese_names_and_keeps_columns_in_line(self):
        result = e2e.run_cli("search", "--local", e2e.client_addr(), "--delay", "short")
        self.assertEqual(result.returncode, 0, result.describe())
        header, *rows = result.stdout.splitlines()
        self.assertEqual(len(rows), 7, result.stdout)
        self.assertIn("Caf\u00e9 \u0141\u00f3d\u017a", result.stdout)
        self.assertIn("\u524d\u95e8 Gate", result.stdout)
        # Columns are counted in terminal cells (a Chinese character takes two): every address starts
        # under the IP title.
        for row in rows:
            self.assertEqual(cells(row[:row.index("10.77.1.")]), cells(header[:header.index("IP")]),
                             result.stdout)

    def test_terminal_shows_accented_names(self):
        shown = e2e.run_cli_on_terminal("search", "--local", e2e.client_addr(), "--delay", "short")
        # A console may draw spaces as cursor moves: the two words are looked for one by one.
        for word in ("Caf\u00e9", "\u0141\u00f3d\u017a"):
            self.assertIn(word, shown)


if __name__ == "__main__":
    e2e.main()
