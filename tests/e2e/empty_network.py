"""A search on a network where nothing answers lists nothing, exits 1, and
lasts the two first waits of the Delay Time (Short: 1 s each)."""

import e2e_support as e2e

SHORT_EMPTY_SEARCH_S = 2.0
MIDDLE_EMPTY_SEARCH_S = 6.0


class EmptyNetwork(e2e.E2eTestCase):
    def test_no_device_ends_after_both_first_waits(self):
        result = e2e.search()
        self.assertEqual(self.assertListed(result, expected_exit=1), [])
        self.assertGreaterEqual(result.elapsed_s, SHORT_EMPTY_SEARCH_S, "a pass ended early")
        # Well below the Middle setting: the Short waits were used.
        self.assertLess(result.elapsed_s, MIDDLE_EMPTY_SEARCH_S - 0.5, "the waits were not Short ones")
        self.assertNotIn("Receive buffer is full.", result.stderr)


if __name__ == "__main__":
    e2e.main()
