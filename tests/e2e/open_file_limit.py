"""zeltra-cli and the window lift the open-file soft limit to the hard one as they
start: a command over a thousand and more devices holds a socket for each at once,
which a soft limit of 1,024 would refuse. The window's path comes in ZELTRA_GUI."""

import os
import resource
import subprocess
import tempfile
import time
import unittest

import e2e_support as e2e

LOW_SOFT_LIMIT = 256
START_TIMEOUT_S = 10


def soft_open_files(pid):
    """The soft open-file limit /proc shows for the process ("unlimited" or a number)."""
    with open(f"/proc/{pid}/limits", encoding="ascii") as limits:
        for line in limits:
            if line.startswith("Max open files"):
                return line.split()[3]
    return None


class OpenFileLimit(e2e.E2eTestCase):
    def assertStartsWithTheHardLimit(self, command, env=None):
        hard = resource.getrlimit(resource.RLIMIT_NOFILE)[1]
        if hard != resource.RLIM_INFINITY and hard <= LOW_SOFT_LIMIT:
            self.skipTest(f"the hard limit ({hard}) leaves nothing to lift")
        expected = "unlimited" if hard == resource.RLIM_INFINITY else str(hard)

        def lower_soft_limit():
            resource.setrlimit(resource.RLIMIT_NOFILE, (LOW_SOFT_LIMIT, hard))

        # Popen returns once the program runs: the limit read below is the program's own.
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   preexec_fn=lower_soft_limit)
        seen = None
        try:
            deadline = time.monotonic() + START_TIMEOUT_S
            while time.monotonic() < deadline and process.poll() is None:
                seen = soft_open_files(process.pid)
                if seen == expected:
                    return
                time.sleep(0.02)
        finally:
            process.kill()
            process.wait()
        self.fail(f"{os.path.basename(command[0])} ran with a soft limit of {seen}, not {expected}")

    def test_cli_search(self):
        # A search where nothing answers lasts its two short waits: time enough to look.
        self.assertStartsWithTheHardLimit([*e2e.cli_command(), "search", "--local", e2e.client_addr(),
                                           "--delay", "short"])

    @unittest.skipUnless(os.environ.get("ZELTRA_GUI"), "built without the window")
    def test_window(self):
        with tempfile.TemporaryDirectory() as home:
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=home, XDG_CONFIG_HOME=home)
            self.assertStartsWithTheHardLimit([os.environ["ZELTRA_GUI"]], env)


if __name__ == "__main__":
    e2e.main()
