"""Start-up time and memory of a Windows build under wine, against plain Qt of the same build.

    run_x11.sh python3 bench/wine_start_up.py FOLDER [RUNS]

FOLDER is a Windows program folder (build-windows/hygiene-inspection-…-windows-x64 or -x86)
into which the benchmark's program_timed.exe and texts_floor.exe of the same build have been
copied: the program and the yardstick, the main window's first screen in plain Qt widgets, both
printing "painted …" at their first paint. Each runs RUNS times (default 7), taking turns, in
one fresh wine prefix of the folder's width whose wine server stays up between runs. Prints the
median time from the start of wine to the first paint, and the peak resident memory of the
Windows process by then, for both and as the program's ratio to the yardstick.
"""

import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def machine(path):
    """'x64' or 'x86', from the PE header's machine field."""
    with open(path, "rb") as f:
        data = f.read(4096)
    header = int.from_bytes(data[60:64], "little")
    return {0x8664: "x64", 0x14C: "x86"}.get(int.from_bytes(data[header + 4:header + 6], "little"))


def windows_process(name):
    """The pid of the Linux process that runs the Windows program NAME under wine."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            continue
        if argv and argv[0].decode(errors="replace").lower().endswith(name.lower()):
            return int(pid)
    return None


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def one_run(folder, exe, environment, timeout=60):
    started = time.monotonic()
    process = subprocess.Popen(["wine", os.path.join(folder, exe)], env=environment,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    output = b""
    try:
        while b"painted" not in output:
            left = timeout - (time.monotonic() - started)
            if left <= 0 or process.poll() is not None:
                raise RuntimeError("%s showed no first paint" % exe)
            ready, _, _ = select.select([process.stdout], [], [], left)
            if ready:
                output += os.read(process.stdout.fileno(), 4096)
        painted = time.monotonic() - started
        pid = windows_process(exe)
        memory = peak_kib(pid) if pid else 0
    finally:
        pid = windows_process(exe)
        if pid:
            os.kill(pid, 9)
        process.wait()
    return painted, memory


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    folder = os.path.abspath(argv[1])
    runs = int(argv[2]) if len(argv) == 3 else 7
    programs = ["program_timed.exe", "texts_floor.exe"]
    width = machine(os.path.join(folder, programs[0]))
    prefix = tempfile.mkdtemp(prefix="wine-bench-")
    environment = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", LC_ALL="C.UTF-8",
                       WINEARCH="win64" if width == "x64" else "win32",
                       WINEDLLOVERRIDES="mscoree,mshtml=")
    environment.pop("QT_QPA_PLATFORM", None)
    try:
        # The wine server stays up from run to run, as it does on a desktop in use.
        subprocess.run(["wineserver", "-p"], env=environment, check=True)
        subprocess.run(["wine", "wineboot", "--init"], env=environment, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for exe in programs:  # one run each to warm the file cache
            one_run(folder, exe, environment)
        figures = {exe: [] for exe in programs}
        for _ in range(runs):
            for exe in programs:
                figures[exe].append(one_run(folder, exe, environment))
    finally:
        subprocess.run(["wineserver", "-k"], env=environment)
        shutil.rmtree(prefix, ignore_errors=True)

    print("%s under wine, %d runs each, medians:" % (os.path.basename(folder), runs))
    medians = {}
    for exe in programs:
        seconds = statistics.median(run[0] for run in figures[exe])
        kib = statistics.median(run[1] for run in figures[exe])
        medians[exe] = (seconds, kib)
        print("  %-18s first paint %6.0f ms   peak memory %6.1f MiB"
              % (exe, seconds * 1000, kib / 1024))
    program, floor = medians[programs[0]], medians[programs[1]]
    print("  ratio program / plain Qt: start-up %.2f, memory %.2f"
          % (program[0] / floor[0], program[1] / floor[1] if floor[1] else float("nan")))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
