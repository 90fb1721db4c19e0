"""Helpers for the end-to-end tests: run the real zeltra-devsim and zeltra-cli.

Every test script runs inside scripts/netns-run, so the simulator and the
searches live in throw-away network namespaces. Scripts take the paths of the
built programs as their first two arguments: CLI DEVSIM. A CLI ending in .exe
is the Windows build, started with the wine of scripts/wine-session.
"""

import json
import os
import pty
import re
import subprocess
import sys
import tempfile
import time
import unittest

RECORD_KEYS = ["model", "proj", "name", "ip", "trigger_port", "netmask", "gateway",
               "dns", "mac", "dev", "note", "idpw", "vendor"]
# What a search listing adds beside each record: the grid's firmware cell (empty: a search reads no
# version), the adapter it was heard on and its warnings.
LISTED_KEYS = RECORD_KEYS + ["firmware", "local", "warnings"]
READY_LINE = "zeltra-devsim ready"
READY_TIMEOUT_S = 10
STOP_TIMEOUT_S = 5

_programs = {}


def main():
    """unittest.main() after taking the program paths off the command line."""
    if len(sys.argv) < 3:
        sys.exit(f"usage: {sys.argv[0]} ZELTRA_CLI ZELTRA_DEVSIM [unittest args]")
    _programs["cli"], _programs["devsim"] = [sys.argv[1]], sys.argv[2]
    if "ZELTRA_DEVNS" not in os.environ:
        sys.exit(f"{sys.argv[0]}: run me through scripts/netns-run")
    if sys.argv[1].endswith(".exe"):
        if "ZELTRA_WINE" not in os.environ:
            sys.exit(f"{sys.argv[0]}: run a Windows program through scripts/wine-session")
        _programs["cli"].insert(0, os.environ["ZELTRA_WINE"])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)


def cli_command():
    """The command that starts zeltra-cli (a list: the program, or wine and the program)."""
    return list(_programs["cli"])


def on_windows():
    """Whether the CLI under test is the Windows build; known from the command line, so that decorators
    may ask before main() runs."""
    return len(sys.argv) > 1 and sys.argv[1].endswith(".exe")


def client_addr():
    return os.environ["ZELTRA_CLIENT_ADDR"]


def data_path(name):
    return os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", name)


class Background:
    """A program for the length of a with-block, stopped by its own PID; the block
    starts once the program has printed its ready line.

    in_device_ns: run it in the device namespace (or the one named by namespace);
    otherwise it runs beside the test, in the client namespace.
    """

    def __init__(self, command, ready_line, in_device_ns=True, namespace=None):
        if in_device_ns:
            command = ["ip", "netns", "exec", namespace or os.environ["ZELTRA_DEVNS"], *command]
        self._command = command
        self._ready_line = ready_line
        self._process = None
        # Files, not pipes: a chatty simulator never blocks on a reader.
        self._out = tempfile.TemporaryFile("w+")
        self._err = tempfile.TemporaryFile("w+")

    def __enter__(self):
        # ip netns exec replaces itself with the simulator: the PID is the simulator's.
        self._process = subprocess.Popen(self._command, stdout=self._out, stderr=self._err,
                                         stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + READY_TIMEOUT_S
        while self._ready_line not in self._read(self._out):
            if self._process.poll() is not None or time.monotonic() > deadline:
                self._stop()
                raise RuntimeError(f"did not get ready: {self._command}\n"
                                   f"{self._read(self._err)}")
            time.sleep(0.02)
        return self

    def __exit__(self, *exc):
        self._stop()
        self._out.close()
        self._err.close()
        return False

    def stderr(self):
        return self._read(self._err)

    def _stop(self):
        if self._process.poll() is None:
            self._process.terminate()
            try:
                self._process.wait(STOP_TIMEOUT_S)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()

    @staticmethod
    def _read(file):
        file.seek(0)
        return file.read()


class Devsim(Background):
    """zeltra-devsim for the length of a with-block (see Background)."""

    def __init__(self, *args, in_device_ns=True, namespace=None, lifetime_s=120):
        super().__init__([_programs["devsim"], *args, "--lifetime", str(lifetime_s)], READY_LINE,
                         in_device_ns=in_device_ns, namespace=namespace)


class CliResult:
    def __init__(self, completed, elapsed_s):
        self.returncode = completed.returncode
        self.stdout = completed.stdout
        self.stderr = completed.stderr
        self.elapsed_s = elapsed_s

    def json(self):
        return json.loads(self.stdout)

    def describe(self):
        return f"exit {self.returncode}\nstdout:\n{self.stdout}\nstderr:\n{self.stderr}"


def run_cli(*args, timeout_s=60):
    start = time.monotonic()
    completed = subprocess.run([*_programs["cli"], *args], capture_output=True, text=True,
                               timeout=timeout_s, stdin=subprocess.DEVNULL)
    return CliResult(completed, time.monotonic() - start)


def run_cli_on_terminal(*args, timeout_s=60):
    """zeltra-cli with a terminal for its output; returns the text shown, cursor sequences left out.

    On Windows the terminal is a console set to code page 850, as on a Western European system: a
    program that wrote its UTF-8 bytes there as they are would show each accented letter as two others.
    """
    command = [*_programs["cli"], *args]
    if on_windows():
        wine, program = command[0], command[1:]
        command = [wine, "cmd", "/c", "chcp 850 >nul & Z:" + subprocess.list2cmdline(program)]
    controller, terminal = pty.openpty()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=terminal, stderr=terminal)
    os.close(terminal)
    shown = b""
    deadline = time.monotonic() + timeout_s
    try:
        while time.monotonic() < deadline:
            try:
                chunk = os.read(controller, 4096)
            except OSError:  # the terminal's last writer is gone
                break
            if not chunk:
                break
            shown += chunk
    finally:
        os.close(controller)
        if process.poll() is None:
            process.kill()
        process.wait()
    return re.sub(rb"\x1b\[[?0-9;]*[A-Za-z]", b"", shown).decode("utf-8", "replace")


def search(*args):
    """A short broadcast search from the client address, as JSON."""
    return run_cli("search", "--local", client_addr(), "--delay", "short", "--format", "json", *args)


class E2eTestCase(unittest.TestCase):
    def assertListed(self, result, expected_exit=0):
        """Checks the exit code and the JSON shape; returns the records."""
        self.assertEqual(result.returncode, expected_exit, result.describe())
        records = result.json()
        self.assertIsInstance(records, list)
        for record in records:
            self.assertEqual(list(record), LISTED_KEYS, record)
        models = [record["model"].casefold() for record in records]
        self.assertEqual(models, sorted(models), "rows are not in model order")
        return records

    @staticmethod
    def endpoints(records):
        """(ip, mac) of every record, in order: the identity of a listed device."""
        return [(record["ip"], record["mac"]) for record in records]
