"""A laptop on two networks at once, beside an unplugged port whose address sorts first: the default
search asks from both networks (never from the unplugged port) and says so, lists a device heard on
both once, under the first adapter, and warns about two devices on one address, one MAC claimed twice
and devices outside the subnet of the adapter they were heard on. A command to a device of the second
network leaves from the second adapter, and each row of a batch from its device's adapter."""

import os
import subprocess

import e2e_support as e2e

FIRST, SECOND = "10.77.0.1", "192.168.1.10"  # as the test's netns-run options give them
UNPLUGGED = "10.0.0.5"
WAREHOUSE = "02:5A:45:70:00:01"
OFFICE, FACTORY_DEFAULT = "02:5A:45:60:00:01", "02:5A:45:70:00:05"


class TwoLans(e2e.E2eTestCase):
    @classmethod
    def setUpClass(cls):
        # An adapter that is up but has no carrier: its peer stays down. Gone with the namespace.
        subprocess.run(["ip", "link", "add", "zu0", "type", "veth", "peer", "name", "zu1"], check=True)
        subprocess.run(["ip", "addr", "add", f"{UNPLUGGED}/24", "dev", "zu0"], check=True)
        subprocess.run(["ip", "link", "set", "zu0", "up"], check=True)
        cls.lan_one = e2e.Devsim("--bind", "0.0.0.0", "--verbose", "--config", e2e.data_path("lan_one.json"))
        cls.lan_two = e2e.Devsim("--bind", "0.0.0.0", "--verbose", "--config", e2e.data_path("lan_two.json"),
                                 namespace=os.environ["ZELTRA_DEVNS2"])
        cls.lan_one.__enter__()
        cls.lan_two.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.lan_two.__exit__(None, None, None)
        cls.lan_one.__exit__(None, None, None)

    def by_name(self, result):
        records = self.assertListed(result)
        names = [record["name"] for record in records]
        self.assertEqual(len(names), len(set(names)), "a device is listed twice")
        return {record["name"]: record for record in records}

    def test_the_default_search_asks_from_every_usable_adapter_and_warns(self):
        result = e2e.run_cli("search", "--delay", "short", "--format", "json")
        listed = self.by_name(result)
        if e2e.on_windows():
            # Wine tells every adapter that is up as operational, carrier or not: the unplugged port is
            # searched too there (a real Windows reports it down; see docs/windows-checklist.md).
            self.assertIn(f"searched from {UNPLUGGED}, {FIRST}, {SECOND}\n", result.stderr)
        else:
            self.assertIn(f"searched from {FIRST}, {SECOND}\n", result.stderr)
            self.assertNotIn(UNPLUGGED, result.stderr)
        expected = {  # name: (adapter, warnings)
            "Office": (FIRST, []),
            "On both networks": (FIRST, []),
            "Address twin A": (FIRST, ["ip-conflict"]),
            "MAC twin A": (FIRST, ["mac-conflict"]),
            "Warehouse": (SECOND, []),
            "MAC twin B": (SECOND, ["mac-conflict"]),
            "Address twin B": (SECOND, ["ip-conflict", "other-subnet"]),
            "Factory default": (SECOND, ["other-subnet"]),
        }
        self.assertEqual({name: (record["local"], record["warnings"]) for name, record in listed.items()},
                         expected)

    def test_a_chosen_address_searches_from_that_adapter_only(self):
        result = e2e.run_cli("search", "--local", SECOND, "--delay", "short", "--format", "json")
        listed = self.by_name(result)
        self.assertEqual(result.stderr, f"searched from {SECOND}\n")
        self.assertEqual(sorted(listed), ["Address twin B", "Factory default", "MAC twin B", "On both networks",
                                          "Warehouse"])
        self.assertEqual({record["local"] for record in listed.values()}, {SECOND})

    def test_set_network_leaves_from_the_adapter_the_device_was_heard_on(self):
        result = e2e.run_cli("set-network", "--delay", "short", "--mac", WAREHOUSE, "--mode", "static",
                             "--ip", "192.168.1.31")
        self.assertEqual(result.returncode, 0, result.describe())
        self.assertIn(f"set-network from {SECOND}:6667", self.lan_two.stderr())
        moved = self.by_name(e2e.run_cli("search", "--delay", "short", "--format", "json"))["Warehouse"]
        self.assertEqual((moved["ip"], moved["local"]), ("192.168.1.31", SECOND))

    def test_a_batch_sends_each_row_from_its_own_adapter(self):
        result = e2e.run_cli("batch-network", "--delay", "short", "--dhcp", "--mac", OFFICE, "--mac",
                             FACTORY_DEFAULT)
        self.assertEqual(result.returncode, 0, result.describe())
        self.assertIn(f"set-network from {FIRST}:6667", self.lan_one.stderr())
        self.assertIn(f"set-network from {SECOND}:6667", self.lan_two.stderr())


if __name__ == "__main__":
    e2e.main()
