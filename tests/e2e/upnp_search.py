"""zeltra-cli search --upnp and upnp-info against the simulator's SSDP responder
in the device namespace: the UPnP rows come after the broadcast rows in the
order the devices answered, only AXIS and Vivotek devices are listed, the UPNP
filter lists them alone, and without --upnp no M-SEARCH goes out."""

import os

import e2e_support as e2e

BROADCAST_DEVICES = 3
UPNP_DEVICES = 8  # makes cycle AXIS, Vivotek, mixed-case Axis, another make: 4 are listed
UPNP_IPS = {f"10.78.0.{n}" for n in (1, 2, 5, 6)}
NULL_FIELDS = ("netmask", "gateway", "dns", "mac", "dev", "note")


class UpnpSearch(e2e.E2eTestCase):
    @classmethod
    def setUpClass(cls):
        cls.devsim = e2e.Devsim("--bind", "0.0.0.0", "--devices", str(BROADCAST_DEVICES), "--first-ip", "10.77.0.2",
                                "--upnp", os.environ["ZELTRA_DEVICE_ADDR"], "--upnp-devices", str(UPNP_DEVICES),
                                "--upnp-first-ip", "10.78.0.1", "--verbose")
        cls.devsim.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.devsim.__exit__(None, None, None)

    def searches_seen(self):
        return self.devsim.stderr().count("SSDP: M-SEARCH from")

    def listed(self, result):
        """Checks exit code and keys; returns the records (not in model order as a whole)."""
        self.assertEqual(result.returncode, 0, result.describe())
        records = result.json()
        for record in records:
            self.assertEqual(list(record), e2e.LISTED_KEYS, record)
        return records

    def test_upnp_rows_follow_the_broadcast_rows(self):
        before = self.searches_seen()
        records = self.listed(e2e.search("--upnp"))
        self.assertEqual(self.searches_seen(), before + 2)  # the search goes out twice
        broadcast = [r for r in records if r["mac"] != "NULL"]
        upnp = [r for r in records if r["mac"] == "NULL"]
        self.assertEqual(len(broadcast), BROADCAST_DEVICES)
        self.assertEqual(records[:BROADCAST_DEVICES], broadcast)
        self.assertEqual({r["ip"] for r in upnp}, UPNP_IPS)
        for record in upnp:
            for field in NULL_FIELDS:
                self.assertEqual(record[field], "NULL", record)
            if record["model"] == "VivoTek 7000 Series":
                self.assertEqual((record["name"], record["trigger_port"]), ("IP8161 ", "8080"))
            else:
                self.assertEqual(record["model"], "Axis 200 Series")
                self.assertEqual(record["trigger_port"], "80")

    def test_the_upnp_filter_lists_the_upnp_devices_alone(self):
        records = self.listed(e2e.search("--upnp", "--filter", "upnp"))
        self.assertEqual({r["ip"] for r in records}, UPNP_IPS)
        self.assertTrue(all(r["mac"] == "NULL" for r in records))

    def test_no_m_search_without_upnp_or_with_a_product_filter(self):
        before = self.searches_seen()
        self.assertListed(e2e.search())
        result = e2e.search("--upnp", "--filter", "IP-Cam")
        self.assertTrue(all(r["mac"] != "NULL" for r in result.json()), result.describe())
        self.assertEqual(self.searches_seen(), before)

    def test_upnp_info_gives_the_detail_texts(self):
        result = e2e.run_cli("upnp-info", "--local", e2e.client_addr(), "10.78.0.2")
        self.assertEqual(result.returncode, 0, result.describe())
        [detail] = result.json()
        self.assertEqual(detail["FriendlyName"], "IP8161 (10.78.0.2)")
        self.assertEqual(detail["ManufacturerName"], "Vivotek Inc.")
        self.assertEqual(detail["Children"], "Yes: One child")
        self.assertEqual(detail["ParentDevice"], "This is a topmost device")
        self.assertEqual(len(detail), 19)


class UpnpDeviceAtASearchedAddress(e2e.E2eTestCase):
    def test_both_rows_carry_the_address_conflict(self):
        # A UPnP device answering at the address of a device of the search: the window marks both rows.
        with e2e.Devsim("--bind", "0.0.0.0", "--devices", "1", "--first-ip", "10.77.0.2", "--upnp",
                        os.environ["ZELTRA_DEVICE_ADDR"], "--upnp-devices", "1", "--upnp-first-ip", "10.77.0.2"):
            result = e2e.search("--upnp")
        self.assertEqual(result.returncode, 0, result.describe())
        self.assertEqual([(r["ip"], r["mac"] == "NULL", r["warnings"]) for r in result.json()],
                         [("10.77.0.2", False, ["ip-conflict"]), ("10.77.0.2", True, ["ip-conflict"])])


if __name__ == "__main__":
    e2e.main()
