"""The Python tests' way of meeting a missing tool, as NeedsTool.h is the C++
tests': skip with the reason (exit 77, which CTest counts as skipped), but
fail under CI=true, where every tool the suite needs is installed."""
import os
import sys

SKIP = 77


def skip(reason):
    if os.environ.get("CI") == "true":
        print(f"FAIL (CI=true, nothing skips): {reason}")
        sys.exit(1)
    print(f"SKIP: {reason}")
    sys.exit(SKIP)
