"""scripts/lib/tidy_plan.py on a small CMake project built with Ninja: after a recorded clean pass, a
source is planned exactly when a file it reads changed, wherever that file lives."""

import contextlib
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

PLAN = Path(__file__).resolve().parents[2] / "scripts" / "lib" / "tidy_plan.py"
CONFIG = "clang-tidy version 14\nChecks: bugprone-*"

PROJECT = {
    "CMakeLists.txt": """cmake_minimum_required(VERSION 3.20)
project(planned CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
configure_file(generated.h.in generated.h)
add_library(planned STATIC src/reads_shared.cpp src/reads_generated.cpp src/alone.cpp)
target_include_directories(planned PRIVATE src ${CMAKE_CURRENT_BINARY_DIR})
""",
    "generated.h.in": "inline int Generated() { return 1; }\n",
    "src/shared.h": "inline int Shared() { return 1; }\n",
    "src/reads_shared.cpp": '#include "shared.h"\nint ReadsShared() { return Shared(); }\n',
    "src/reads_generated.cpp": '#include "generated.h"\nint ReadsGenerated() { return Generated(); }\n',
    "src/alone.cpp": "int Alone() { return 0; }\n",
}
EVERY_SOURCE = {"reads_shared.cpp", "reads_generated.cpp", "alone.cpp"}


class TidyPlan(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.root = Path(cls.scratch.name) / "tree"
        for name, text in PROJECT.items():
            (cls.root / name).parent.mkdir(parents=True, exist_ok=True)
            (cls.root / name).write_text(text)
        cls.build = cls.root / "build"
        subprocess.run(["cmake", "-S", cls.root, "-B", cls.build, "-G", "Ninja"], check=True, capture_output=True)
        subprocess.run(["ninja", "-C", cls.build], check=True, capture_output=True)
        cls.record = cls.root / ".tidy-clean"
        cls.stamps = cls.build / "stamps"
        cls.stamps.mkdir()

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def tearDown(self):
        self.record.unlink(missing_ok=True)
        for stamp in self.stamps.iterdir():
            stamp.unlink()

    def run_plan(self, *extra, config=CONFIG):
        args = [sys.executable, PLAN, self.build, self.root, self.stamps, config, self.record, *extra]
        lines = subprocess.run(args, check=True, capture_output=True, text=True).stdout.splitlines()
        return {line.split("\t")[1]: line.split("\t")[0] for line in lines}

    def planned(self, *extra, config=CONFIG):
        return {os.path.basename(path) for path in self.run_plan(*extra, config=config)}

    def record_clean_pass(self):
        self.run_plan("--full", "--record-to", self.record)

    @staticmethod
    @contextlib.contextmanager
    def edited(path):
        """PATH with one more line inside the block, as it was after it."""
        text = path.read_text()
        path.write_text(text + "// edited\n")
        try:
            yield
        finally:
            path.write_text(text)

    def test_without_a_record_or_with_another_configuration_every_source(self):
        self.assertEqual(self.planned(), EVERY_SOURCE)
        self.record_clean_pass()
        self.assertEqual(self.planned(), set())
        self.assertEqual(self.planned(config=CONFIG + ",performance-*"), EVERY_SOURCE)
        self.assertEqual(self.planned("--full"), EVERY_SOURCE)

    def test_a_changed_file_plans_just_the_sources_that_read_it(self):
        self.record_clean_pass()
        cases = [
            (self.root / "src" / "shared.h", {"reads_shared.cpp"}),
            (self.build / "generated.h", {"reads_generated.cpp"}),
            (self.root / "src" / "alone.cpp", {"alone.cpp"}),
        ]
        for path, expected in cases:
            with self.subTest(changed=path.name):
                with self.edited(path):
                    self.assertEqual(self.planned(), expected)
                self.assertEqual(self.planned(), set())

    def test_a_source_found_clean_here_is_left_out_but_not_from_a_full_pass(self):
        for key in self.run_plan().values():
            (self.stamps / key).touch()
        self.assertEqual(self.planned(), set())
        self.assertEqual(self.planned("--full"), EVERY_SOURCE)
        with self.edited(self.root / "src" / "shared.h"):
            self.assertEqual(self.planned(), {"reads_shared.cpp"})

    def test_a_pass_over_what_changed_records_the_whole_tree_as_it_is_now(self):
        self.record_clean_pass()
        with self.edited(self.root / "src" / "shared.h"):
            self.assertEqual(set(map(os.path.basename, self.run_plan("--record-to", self.record))),
                             {"reads_shared.cpp"})
            self.assertEqual(self.planned(), set())
        self.assertEqual(self.planned(), {"reads_shared.cpp"})


if __name__ == "__main__":
    unittest.main()
