"""Chooses the sources scripts/tidy checks.

  tidy_plan.py BUILD_DIR ROOT STAMP_DIR CONFIG_TEXT RECORD [--full] [--record-to FILE] [FILE...]

prints "KEY<TAB>PATH" for each source to check, and on stderr how many and why. With --record-to, also
writes FILE: the record of the whole tree as its files are now, which scripts/tidy puts in RECORD's place
when the pass finds nothing (so a file edited during the pass is checked again next time). A pass without
--full may be recorded too: each source it leaves out is unchanged since RECORD or has a stamp for its
inputs as they are now, so when the rest are found clean the whole tree is.

The sources are those of BUILD_DIR's compile_commands.json under ROOT, less the files the build writes
itself (moc, rcc), or just the FILEs given. A source's inputs are the source and every header the last
build saw it include (ninja's dependency log) inside ROOT or BUILD_DIR.

RECORD (the committed .tidy-clean) holds the configuration (clang-tidy's version and .clang-tidy) and the
content hash of every input of the last whole pass that found nothing. With no FILEs and no --full, only
the sources with an input whose content is not the recorded one (or a new input) are checked; every
source when there is no record or the configuration differs. It depends on no history, so a shallow
clone or a tarball checks just as little. Changed compile options alone are not a reason.

A source's KEY hashes everything its findings depend on: the configuration, its compile commands and the
content of its inputs. A source whose KEY has a stamp in STAMP_DIR was checked clean as it is on this
machine and is left out (not with --full). Without FILEs, stamps of keys no source has any more are removed.
"""

import hashlib
import json
import os
import shlex
import subprocess
import sys

RECORD_HEAD = """\
# Written by `scripts/tidy --record` once clang-tidy found nothing in the whole tree:
# its configuration and the content of every file that pass read. scripts/tidy checks only the sources
# that read a file whose content differs from this (every source when the configuration differs).
"""
CONFIG_TAG = "config"


def short_hash(data):
    # 64 bits tell one content from another; nobody chooses these contents to collide.
    return hashlib.sha256(data).hexdigest()[:16]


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


class Tree:
    """The build's sources, what each reads, and the content of those files."""

    def __init__(self, build_dir, root, wanted=()):
        self.build_dir, self.root = os.path.realpath(build_dir), os.path.realpath(root)
        wanted = {os.path.realpath(path) for path in wanted}
        with open(os.path.join(self.build_dir, "compile_commands.json")) as database:
            entries = json.load(database)
        # A source built into several targets (a test helper) has one entry each; clang-tidy checks it
        # with every one of them in a single run, so it is listed once.
        self.commands = {}
        for entry in entries:
            source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
            if not self.inside(source, self.root) or self.inside(source, self.build_dir):
                continue
            if wanted and source not in wanted:
                continue
            self.commands.setdefault(source, []).append(entry["command"])
        strangers = sorted(wanted - self.commands.keys())
        if strangers:
            sys.exit(f"not a source the build compiles: {' '.join(strangers)} (a header is checked through one)")
        dependencies = ninja_dependencies(self.build_dir)
        self.inputs, self.unknown = {}, set()  # unknown: never built, so what it reads is not known
        for source, commands in self.commands.items():
            files = {source}
            for command in commands:
                headers = dependencies.get(object_path(command))
                if headers is None:
                    self.unknown.add(source)
                for header in headers or []:
                    files.add(os.path.realpath(os.path.join(self.build_dir, header)))
            self.inputs[source] = sorted(path for path in files if self.label(path))
        self.hashes = {}

    @staticmethod
    def inside(path, folder):
        return path.startswith(folder + os.sep)

    def label(self, path):
        """PATH as the record names it (the same on every machine), or None for a system header."""
        if self.inside(path, self.build_dir):
            return "<build>/" + os.path.relpath(path, self.build_dir)
        if self.inside(path, self.root):
            return os.path.relpath(path, self.root)
        return None

    def content_hash(self, path):
        if path not in self.hashes:
            try:
                with open(path, "rb") as file:
                    self.hashes[path] = short_hash(file.read())
            except OSError:
                self.hashes[path] = "missing"
        return self.hashes[path]

    def input_hashes(self, source):
        """{label: content hash} of what SOURCE reads."""
        return {self.label(path): self.content_hash(path) for path in self.inputs[source]}

    def key(self, config, source):
        key = hashlib.sha256()
        key.update(config.encode() + b"\0")
        for command in self.commands[source]:
            key.update(command.encode() + b"\0")
        for label, content in self.input_hashes(source).items():
            key.update(f"{label}\0{content}\0".encode())
        if source in self.unknown:
            key.update(os.urandom(16))  # nothing tells what it includes, so never taken as checked
        return key.hexdigest()


def read_record(path):
    """(config hash, {label: content hash}) from RECORD, or None when there is none."""
    try:
        with open(path, encoding="utf-8") as file:
            lines = [line.split() for line in file if line.strip() and not line.startswith("#")]
    except FileNotFoundError:
        return None
    config = next((words[1] for words in lines if words[0] == CONFIG_TAG), None)
    return config, {words[1]: words[0] for words in lines if words[0] != CONFIG_TAG}


def changed_since_record(sources_inputs, record_hashes):
    """The sources that read a file whose content hash is not the recorded one (or that has none)."""
    return [
        source
        for source, inputs in sources_inputs.items()
        if any(record_hashes.get(label) != content for label, content in inputs.items())
    ]


def plan(build_dir, root, stamp_dir, config, record_path, rest):
    full = "--full" in rest
    record_to = rest[rest.index("--record-to") + 1] if "--record-to" in rest else None
    wanted = [arg for arg in rest if arg not in ("--full", "--record-to", record_to)]
    if record_to and wanted:
        sys.exit("tidy_plan.py: only a pass over the whole tree (no FILE) is recorded")
    tree = Tree(build_dir, root, wanted)
    sources = sorted(tree.commands)
    if full or wanted:
        why = "as asked"
    else:
        record = read_record(record_path)
        if record is None:
            why = f"the whole tree: no {os.path.basename(record_path)}"
        elif record[0] != short_hash(config.encode()):
            why = "the whole tree: the configuration is not the recorded one"
        else:
            inputs = {source: tree.input_hashes(source) for source in sources}
            sources = sorted(set(changed_since_record(inputs, record[1])) | tree.unknown)
            why = "those that read a file changed since the recorded clean pass"
    if record_to:
        write_record(tree, config, record_to)

    keys = {source: tree.key(config, source) for source in tree.commands}
    stamped = set() if full else {s for s in sources if os.path.exists(os.path.join(stamp_dir, keys[s]))}
    for source in sources:
        if source not in stamped:
            print(f"{keys[source]}\t{source}")
    print(
        f"{len(sources) - len(stamped)} of {len(tree.commands)} sources: {why}"
        + (f", less {len(stamped)} found clean here before" if stamped else ""),
        file=sys.stderr,
    )
    if not wanted and os.path.isdir(stamp_dir):
        for stale in set(os.listdir(stamp_dir)) - set(keys.values()):
            os.remove(os.path.join(stamp_dir, stale))


def write_record(tree, config, path):
    if tree.unknown:
        sys.exit(f"cannot record: {len(tree.unknown)} sources are not built, so what they read is unknown")
    hashes = {}
    for source in tree.commands:
        hashes.update(tree.input_hashes(source))
    with open(path, "w", encoding="utf-8") as file:
        file.write(RECORD_HEAD)
        file.write(f"{CONFIG_TAG} {short_hash(config.encode())}\n")
        for label in sorted(hashes):
            file.write(f"{hashes[label]} {label}\n")


if __name__ == "__main__":
    plan(*sys.argv[1:6], sys.argv[6:])
