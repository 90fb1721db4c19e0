"""A laptop on two LANs where the second must not be drowned: a flood of answers on the first, a host on
the first repeating a device of the second, twenty more adapters (tunnels, link-local leftovers) that
sort between them, and UPnP devices on the second only. Every device of the second LAN is still found,
commands to it leave from its own adapter, and the adapters left out are named."""

import json
import os
import subprocess
import tempfile

import e2e_support as e2e

FIRST, SECOND = "10.77.0.1", "192.168.1.10"  # as the test's netns-run options give them
WAREHOUSE = {"ip": "192.168.1.21", "model": "MP-2130", "proj": "MegaPixelCamera", "name": "Warehouse",
             "netmask": "255.255.255.0", "gateway": "192.168.1.1", "dns": "192.168.1.1",
             "mac": "02:5A:45:70:00:01", "idpw": "0"}
DOCK = dict(WAREHOUSE, ip="192.168.1.22", name="Dock", mac="02:5A:45:70:00:02")


def site_file(folder, name, devices):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as file:
        json.dump({"devices": devices}, file)
    return path


def ip(*args):
    subprocess.run(["ip", *args], check=True)


class CrowdedLans(e2e.E2eTestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def second_lan(self, *args):
        return e2e.Devsim("--bind", "0.0.0.0", "--verbose", "--config",
                          site_file(self.folder, "second.json", [WAREHOUSE, DOCK]), *args,
                          namespace=os.environ["ZELTRA_DEVNS2"])

    def search(self, *args):
        result = e2e.run_cli("search", "--delay", "short", "--format", "json", *args)
        self.assertEqual(result.returncode, 0, result.describe())
        return result, {record["name"]: record for record in result.json()}

    def test_a_flood_on_one_lan_does_not_hide_the_devices_of_the_other(self):
        with e2e.Devsim("--bind", "0.0.0.0", "--devices", "20000", "--first-ip", "10.77.100.1"), \
                self.second_lan():
            result, listed = self.search()
        self.assertEqual((listed["Warehouse"]["local"], listed["Dock"]["local"]), (SECOND, SECOND),
                         result.stderr)
        self.assertIn("Receive buffer is full.", result.stderr.splitlines())

    def test_commands_go_to_the_lan_that_holds_the_device_not_to_a_host_repeating_it(self):
        # A host on the first LAN repeats the Warehouse's record word for word.
        with e2e.Devsim("--bind", "0.0.0.0", "--verbose", "--config",
                        site_file(self.folder, "first.json", [WAREHOUSE])) as first, self.second_lan() as second:
            result = e2e.run_cli("set-network", "--delay", "short", "--mac", WAREHOUSE["mac"], "--mode", "static",
                                 "--ip", "192.168.1.31")
            self.assertIn(f"set-network from {SECOND}:6667", second.stderr(), result.describe())
            self.assertNotIn("set-network from", first.stderr())

    def test_beyond_sixteen_adapters_both_lans_are_searched_and_the_rest_named(self):
        # Tunnels and link-local leftovers, each up with a link (its peer up beside it); gone with the
        # namespace, or at the end of the test.
        extra = [f"100.64.{n}.1" for n in range(11)] + [f"169.254.{n}.1" for n in range(9)]
        for n, address in enumerate(extra):
            ip("link", "add", f"zt{n}", "type", "veth", "peer", "name", f"zp{n}")
            self.addCleanup(ip, "link", "del", f"zt{n}")
            ip("addr", "add", f"{address}/24", "dev", f"zt{n}")
            ip("link", "set", f"zp{n}", "up")
            ip("link", "set", f"zt{n}", "up")
        with self.second_lan():
            result, listed = self.search()
        self.assertEqual(listed["Warehouse"]["local"], SECOND, result.stderr)
        left_out = ", ".join(sorted(extra)[-6:])
        self.assertIn(f"zeltra-cli search: not searched, more than 16 adapters: {left_out}\n", result.stderr)
        # The commands that search first say so too.
        command = e2e.run_cli("set-network", "--delay", "short", "--mac", "02:00:00:00:00:99", "--mode", "dhcp")
        self.assertIn(f"zeltra-cli set-network: not searched, more than 16 adapters: {left_out}\n",
                      command.stderr)

    def test_upnp_searches_from_every_adapter(self):
        with self.second_lan("--upnp", os.environ["ZELTRA_DEVICE_ADDR2"], "--upnp-devices", "2",
                             "--upnp-first-ip", "192.168.1.100") as second:
            result, listed = self.search("--upnp")
            self.assertIn("SSDP: M-SEARCH from", second.stderr())
        upnp = sorted(record["ip"] for record in listed.values() if record["mac"] == "NULL")
        self.assertEqual(upnp, ["192.168.1.100", "192.168.1.101"], result.describe())


if __name__ == "__main__":
    e2e.main()
