"""The relay device's web page (--protocol httpcmd) against a simulated relay on
the loopback of a fresh namespace: the page's rows in page order, the filter
carried in the page's address, "No available items", and CR LF line ends."""

import e2e_support as e2e

RELAY = "127.0.0.2"
PAGE_PORT = 8081
DEVICES = 4
EXPECTED_IPS = [f"10.77.3.{n}" for n in range(1, DEVICES + 1)]


class RelayPageSearch(e2e.E2eTestCase):
    def page_search(self, *args, port=PAGE_PORT):
        return e2e.run_cli("search", "--relay", f"{RELAY}:{port}", "--protocol", "httpcmd",
                           "--format", "json", *args)

    def serve(self, *extra):
        return e2e.Devsim("--bind", RELAY, "--devices", str(DEVICES), "--first-ip", "10.77.3.1",
                          "--relay-page", "--relay-page-port", str(PAGE_PORT), "--verbose", *extra,
                          in_device_ns=False)

    def test_the_page_lists_every_device_with_either_line_end(self):
        for extra in ((), ("--relay-page-crlf",)):
            with self.subTest(extra=extra), self.serve(*extra) as devsim:
                records = self.assertListed(self.page_search())
                self.assertCountEqual([record["ip"] for record in records], EXPECTED_IPS)
                # Heard through the relay, on no adapter of this computer.
                self.assertEqual({record["local"] for record in records}, {""})
                self.assertIn("relay page: DeviceType=ALL", devsim.stderr())

    def test_a_type_the_relay_does_not_have_lists_nothing(self):
        with self.serve() as devsim:
            result = self.page_search("--filter", "NVR/VSS")
            self.assertEqual(self.assertListed(result, expected_exit=1), [])
            self.assertIn("relay page: DeviceType=NVR/VSS", devsim.stderr())

    def test_no_page_is_named(self):
        result = self.page_search(port=PAGE_PORT + 1)
        self.assertEqual(self.assertListed(result, expected_exit=1), [])
        self.assertIn(f"cannot read the relay device's page at {RELAY}:{PAGE_PORT + 1}: Connection refused",
                      result.stderr)


if __name__ == "__main__":
    e2e.main()
