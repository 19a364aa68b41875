"""What the editor set-up tests share: the story they open, checks that are
counted and reported, and a skip for a missing editor that fails under
CI=true, where every tool the suite needs is installed."""
import os
import pathlib
import shutil
import sys

HERE = pathlib.Path(__file__).resolve().parent
EDITORS = HERE.parent.parent / "editors"
STORY = HERE / "cellar-door.qkn"
SKIP = 77
failures = []


def skip(reason):
    if os.environ.get("CI") == "true":
        print(f"FAIL (CI=true, nothing skips): {reason}")
        sys.exit(1)
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


def tool(name, package):
    path = shutil.which(name)
    if not path:
        skip(f"{name} is missing (Debian's {package}; sh scripts/setup.sh test installs it)")
    return path


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def story_lines():
    return STORY.read_bytes().decode("cp1252").split("\r\n")


def finish():
    print(f"{len(failures)} check(s) failed" if failures else "all checks passed")
    sys.exit(1 if failures else 0)
