"""Lists the sources scripts/tidy must check, one "KEY<TAB>PATH" a line.

Usage: tidy_plan.py BUILD_DIR ROOT STAMP_DIR CONFIG_TEXT [FILE...]

The sources are those of BUILD_DIR's compile_commands.json under ROOT, less the files the build writes
itself (moc, rcc), or just the FILEs given. A source's KEY hashes everything its findings depend on:
the clang-tidy configuration (CONFIG_TEXT), its compile commands, and the content of the source and of
every header the last build saw it include (ninja's dependency log). A source whose KEY has a stamp in
STAMP_DIR was checked clean as it is and is left out. With no FILEs, stamps of keys no source has any
more are removed.
"""

import hashlib
import json
import os
import shlex
import subprocess
import sys


def object_path(command):
    words = shlex.split(command)
    return words[words.index("-o") + 1] if "-o" in words else None


def ninja_dependencies(build_dir):
    """{object path: [header path, ...]} from the last build."""
    log = subprocess.run(["ninja", "-C", build_dir, "-t", "deps"], capture_output=True, text=True).stdout
    dependencies, current = {}, None
    for line in log.splitlines():
        if line.startswith("    ") and current is not None:
            dependencies[current].append(line.strip())
        elif ": #deps" in line:
            current = line.split(": #deps")[0]
            dependencies[current] = []
        else:
            current = None
    return dependencies


def main():
    build_dir, root, stamp_dir, config = sys.argv[1:5]
    build_dir, root = os.path.realpath(build_dir), os.path.realpath(root)
    wanted = {os.path.realpath(path) for path in sys.argv[5:]}
    with open(os.path.join(build_dir, "compile_commands.json")) as database:
        entries = json.load(database)
    dependencies = ninja_dependencies(build_dir)
    content_hashes = {}

    def content_hash(path):
        if path not in content_hashes:
            try:
                with open(path, "rb") as file:
                    content_hashes[path] = hashlib.sha256(file.read()).hexdigest()
            except OSError:
                content_hashes[path] = "missing"
        return content_hashes[path]

    # A source built into several targets (a test helper) has one entry each; clang-tidy checks it with
    # every one of them in a single run, so it is listed once.
    commands = {}
    for entry in entries:
        source = os.path.realpath(entry["file"])
        if not source.startswith(root + os.sep) or source.startswith(build_dir + os.sep):
            continue
        if wanted and source not in wanted:
            continue
        commands.setdefault(source, []).append(entry["command"])

    keys = set()
    for source in sorted(commands):
        key = hashlib.sha256()
        for part in (config, source, content_hash(source)):
            key.update(part.encode() + b"\0")
        for command in commands[source]:
            key.update(command.encode() + b"\0")
            headers = dependencies.get(object_path(command))
            if headers is None:
                key.update(os.urandom(16))  # never built: nothing tells what it includes, so always checked
            for header in headers or []:
                path = os.path.normpath(os.path.join(build_dir, header))
                key.update(path.encode() + b"\0" + content_hash(path).encode() + b"\0")
        key = key.hexdigest()
        keys.add(key)
        if not os.path.exists(os.path.join(stamp_dir, key)):
            print(f"{key}\t{source}")
    if not wanted and os.path.isdir(stamp_dir):
        for stale in set(os.listdir(stamp_dir)) - keys:
            os.remove(os.path.join(stamp_dir, stale))


main()
