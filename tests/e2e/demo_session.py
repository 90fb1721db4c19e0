"""The demo as the README tells it, inside scripts/demo/session: on the third network the devices answer,
but a firewall rule drops their answers, so a search from that adapter lists nothing."""

import json
import subprocess

import e2e_support as e2e

DROPPED_LAN = "172.20.0.10"  # as scripts/demo/session gives it
DROPPED_LAN_DEVICES = ["Gatehouse", "Gatehouse rack", "Weighbridge"]  # as in scripts/demo/dropped_lan.json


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
