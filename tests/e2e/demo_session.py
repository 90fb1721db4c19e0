"""The demo as the README tells it, inside scripts/demo/session: the earlier visit's site file, compared
with a search of the demo, shows each change the README names; on the third network the devices answer,
but a firewall rule drops their answers, so a search from that adapter lists nothing."""

import json
import os
import subprocess

import e2e_support as e2e

DROPPED_LAN = "172.20.0.10"  # as scripts/demo/session gives it
DROPPED_LAN_DEVICES = ["Gatehouse", "Gatehouse rack", "Weighbridge"]  # as in scripts/demo/dropped_lan.json
EARLIER_VISIT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "demo",
                             "earlier_visit.json")
# (name, ip): (change, was) as the README's table tells them; every other device listed is the same.
PROMISED = {
    ("Far shed", "10.77.1.9"): ("new", {}),
    ("Back office", "10.77.1.5"): ("moved", {"ip": "10.77.1.15"}),
    ("Server room", "10.77.1.6"): ("changed", {"firmware": "V2.3.9"}),
    ("Control room", "10.77.1.7"): ("changed", {"name": "Control desk"}),
    ("Side gate", "10.77.1.10"): ("missing", {}),
}


def dropping_rule():
    """The session's rule that drops the answers, as iproute2 tells it."""
    rules = json.loads(subprocess.run(["ip", "-j", "rule", "show"], check=True, capture_output=True,
                                      text=True).stdout)
    dropping = [rule for rule in rules if rule.get("action") == "blackhole"]
    assert len(dropping) == 1, rules
    return dropping[0]


class DemoSession(e2e.E2eTestCase):
    def search_dropped_lan(self, expected_exit):
        result = e2e.run_cli("search", "--local", DROPPED_LAN, "--delay", "short", "--format", "json")
        return sorted(record["name"] for record in self.assertListed(result, expected_exit))

    def test_the_earlier_visit_shows_each_promised_change(self):
        # The default delay, so that the slow device is heard; the versions are read as the README says.
        result = e2e.run_cli("search", "--firmware", "--compare", EARLIER_VISIT, "--format", "json")
        self.assertEqual(result.returncode, 0, result.describe())
        listed = {(record["name"], record["ip"]): (record["change"], record["was"])
                  for record in result.json()}
        self.assertEqual({device: change for device, change in listed.items() if change != ("same", {})},
                         PROMISED)

    def test_the_dropped_lan_lists_nothing_though_its_devices_answer(self):
        self.assertEqual(self.search_dropped_lan(expected_exit=1), [])
        rule = dropping_rule()
        selectors = ["pref", str(rule["priority"]), "iif", rule["iif"], "ipproto", rule["ipproto"],
                     "dport", str(rule["dport"])]
        subprocess.run(["ip", "rule", "del", *selectors], check=True)
        try:
            self.assertEqual(self.search_dropped_lan(expected_exit=0), DROPPED_LAN_DEVICES)
        finally:
            subprocess.run(["ip", "rule", "add", *selectors, "blackhole"], check=True)


if __name__ == "__main__":
    e2e.main()
