"""When a pass receives 4,000 datagrams the store is full: the search says
"Receive buffer is full." and still lists what it stored."""

import e2e_support as e2e

STORE_PER_PASS = 4000
# A few more than one pass stores, so both passes fill up.
DEVICES = STORE_PER_PASS + 10


class StoreFull(e2e.E2eTestCase):
    def test_full_store_is_reported_and_its_devices_listed(self):
        # Spread over 300 ms: the reader keeps up whatever receive buffer it was granted.
        with e2e.Devsim("--bind", "0.0.0.0", "--devices", str(DEVICES), "--first-ip", "10.77.1.1",
                        "--spread-ms", "300"):
            result = e2e.search()
        records = self.assertListed(result)
        self.assertIn("Receive buffer is full.", result.stderr.splitlines())
        endpoints = self.endpoints(records)
        self.assertEqual(len(endpoints), len(set(endpoints)), "a device is listed twice")
        self.assertGreaterEqual(len(records), STORE_PER_PASS)
        self.assertLessEqual(len(records), DEVICES)


if __name__ == "__main__":
    e2e.main()
