"""What the tests that drive the running program from outside share: checks that note a failure
and go on, a Failure that ends the drive, and the run that reports them as an exit code."""

import subprocess
import sys


class Failure(Exception):
    pass


failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print(f"FAIL: {message}", file=sys.stderr)
    return condition


def run(name, drive):
    """Runs drive(); 0 when it ended and every check held, else 1, with the failures listed."""
    try:
        drive()
    except (Failure, subprocess.CalledProcessError) as failure:
        failures.append(str(failure))
        print(f"FAIL: {failure}", file=sys.stderr)
    if failures:
        print(f"{name}: {len(failures)} failure(s)", file=sys.stderr)
        return 1
    print(f"{name}: passed")
    return 0
