#!/usr/bin/python3
"""Measures the program against its yardsticks and prints medians and ratios.

Runs on the X display it is given (bench/run.sh starts Xvfb and openbox for it) with the
programs of a build made with -DINSPECTION_BENCH=ON. Every figure is printed; none fails.
"""

import argparse
import io
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CAPTION = "体育卫生检查系统"
# The program's windows on a test display: no system bus, and a desktop opener that does nothing.
ENV = dict(
    os.environ,
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=/nonexistent",
    PATH=f"{ROOT / 'tests' / 'fakebin'}{os.pathsep}{os.environ['PATH']}",
)
PICTURE_SIZE = (6666, 4734)
PICTURE_BYTES = 2_600_000

rows = []  # (figure, measured, baseline, goal), printed at the end


def report(figure, measured, baseline="", goal=""):
    rows.append((figure, measured, baseline, goal))
    print(f"  {figure}: {measured}" + (f"  (baseline {baseline})" if baseline else "")
          + (f"  {goal}" if goal else ""), flush=True)


def load():
    return Path("/proc/loadavg").read_text().split()[:3]


def status(pid):
    """The KiB fields of /proc/PID/status."""
    fields = {}
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        name, _, value = line.partition(":")
        if value.strip().endswith(" kB"):
            fields[name] = int(value.split()[0])
    return fields


def cpu_ns(pid):
    """CPU time of every thread of the process so far, in ns, and its voluntary switches."""
    total = switches = 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        total += int((task / "schedstat").read_text().split()[0])
        for line in (task / "status").read_text().splitlines():
            if line.startswith("voluntary_ctxt_switches:"):
                switches += int(line.split()[1])
    return total, switches


def programs(build):
    """The program and its two yardsticks, each with the first-paint probe."""
    return {
        "program": build / "bench" / "program_timed",
        "floor": build / "bench" / "texts_floor",
        "bare": build / "bench" / "bare_window",
    }


def first_paint(process, timeout=30):
    """The probe's line: CLOCK_MONOTONIC and the process's CPU time at its first paint, in ns."""
    line = ""
    deadline = time.monotonic() + timeout
    while not line.startswith("painted") and time.monotonic() < deadline:
        line = process.stdout.readline()
        if not line and process.poll() is not None:
            break
    if not line.startswith("painted"):
        process.kill()
        sys.exit(f"{process.args[0]} never painted")
    _, wall, cpu = line.split()
    return int(wall), int(cpu)


def start_up(program):
    """Wall and CPU ms from starting the program to its first paint; its memory 2 s later."""
    started = time.monotonic_ns()
    process = subprocess.Popen([program], env=ENV, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True)
    painted, cpu = first_paint(process)
    time.sleep(2)
    memory = status(process.pid)
    process.terminate()
    process.wait()
    return (painted - started) / 1e6, cpu / 1e6, memory


def median(values):
    return statistics.median(values)


def ratios(figures, name, key=lambda value: value):
    """The median of the program's figure over the floor's, pair by pair (run by run)."""
    return median(key(p) / key(f) for p, f in zip(figures["program"], figures[name]))


def measure_start_up(build, runs):
    print(f"Start-up to the first paint and memory 2 s later, {runs} runs each, in turn", flush=True)
    paths = programs(build)
    for program in paths.values():  # fills the page cache for all
        start_up(program)
    figures = {name: [] for name in paths}
    for run in range(runs):
        names = list(paths)
        for name in names[run % 3:] + names[:run % 3]:
            figures[name].append(start_up(paths[name]))
    for index, figure in ((0, "wall time to first paint (ms)"), (1, "CPU time to first paint, all threads (ms)")):
        program, floor, bare = (median(f[index] for f in figures[name]) for name in paths)
        report(figure, f"{program:.1f}", f"floor {floor:.1f}; bare {bare:.1f}",
               f"ratio {ratios(figures, 'floor', lambda f: f[index]):.2f}"
               + (" (goal <= 1.00)" if index == 1 else ""))
    for field in ("VmRSS", "RssAnon", "RssFile"):
        program, floor, bare = (median(f[2][field] for f in figures[name]) / 1024 for name in paths)
        report(f"{field} 2 s after first paint (MiB)", f"{program:.1f}", f"floor {floor:.1f}; bare {bare:.1f}",
               f"ratio {ratios(figures, 'floor', lambda f: f[2][field]):.3f}"
               + (" (goal <= 1.00)" if field == "VmRSS" else ""))


def idle(program, after, seconds):
    """CPU share (% of one core) and wake-ups a second of the program alone, from `after` s after
    its start, over `seconds`. Alone, so that it is the active window, as for its user: the
    caret then blinks in the box that has the keyboard."""
    process = subprocess.Popen([program], env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(after)
    before = cpu_ns(process.pid)
    started = time.monotonic_ns()
    time.sleep(seconds)
    wall = time.monotonic_ns() - started
    after_cpu = cpu_ns(process.pid)
    process.terminate()
    process.wait()
    return 100 * (after_cpu[0] - before[0]) / wall, (after_cpu[1] - before[1]) * 1e9 / wall


def measure_idle_cpu(build, pairs, seconds):
    print(f"Idle CPU from 15 s after start, over {seconds} s, {pairs} pairs of program and floor, "
          "one at a time, alternating", flush=True)
    paths = programs(build)
    figures = {"program": [], "floor": []}
    for pair in range(pairs):
        for name in ("program", "floor") if pair % 2 == 0 else ("floor", "program"):
            figures[name].append(idle(paths[name], 15, seconds))
            print(f"  {name}: {figures[name][-1][0]:.3f} %, {figures[name][-1][1]:.1f} wake-ups/s", flush=True)
    program, floor = (median(f[0] for f in figures[name]) for name in figures)
    report("idle CPU from 15 s (% of one core)", f"{program:.3f}", f"floor {floor:.3f}",
           f"ratio {program / floor:.2f} (goal <= 0.5)")
    program, floor = (median(f[1] for f in figures[name]) for name in figures)
    report("idle wake-ups (per s, all threads)", f"{program:.1f}", f"floor {floor:.1f}", f"ratio {program / floor:.2f}")


def callgrind_total(path):
    for line in Path(path).read_text().splitlines():
        if line.startswith(("summary:", "totals:")):
            return int(line.split()[1])
    raise RuntimeError(f"no totals in {path}")


def measure_instructions(build, idle_from=15, idle_seconds=10):
    print("Instructions to the first paint, and when idle, under callgrind", flush=True)
    counts, idle = {}, {}
    with tempfile.TemporaryDirectory() as scratch:
        for name, program in programs(build).items():
            out = Path(scratch) / name
            process = subprocess.Popen(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", program],
                                       env=ENV, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            first_paint(process, timeout=300)
            # The probe's dump is the first part: the counts from the start to the first paint.
            counts[name] = callgrind_total(f"{out}.1")
            if name != "bare":
                # Then the counts of an idle stretch: zeroed once the caret could have stopped,
                # dumped after it.
                time.sleep(idle_from)
                subprocess.run(["callgrind_control", "--zero", str(process.pid)], check=True,
                               capture_output=True)
                time.sleep(idle_seconds)
                subprocess.run(["callgrind_control", "--dump", str(process.pid)], check=True,
                               capture_output=True)
                idle[name] = callgrind_total(f"{out}.2")
            process.terminate()
            process.wait()
    report("instructions to first paint (M)", f"{counts['program'] / 1e6:.1f}",
           f"floor {counts['floor'] / 1e6:.1f}; bare {counts['bare'] / 1e6:.1f}",
           f"ratio {counts['program'] / counts['floor']:.3f}")
    report(f"instructions when idle, over {idle_seconds} s from {idle_from} s (M)",
           f"{idle['program'] / 1e6:.2f}", f"floor {idle['floor'] / 1e6:.2f}",
           f"ratio {idle['program'] / idle['floor']:.2f}")


def measure_long_line(build):
    print("A keystroke at the end of a megabyte in a single-line box", flush=True)
    out = subprocess.run([build / "bench" / "bench_driver", "longline", "10"],
                         env=ENV, capture_output=True, text=True, check=True).stdout
    figures = {}
    for line in out.splitlines():
        name, *values = line.split()
        figures.setdefault(name, []).extend(float(v) for v in values)
    report("setting the megabyte into the box (ms)", f"{figures['set_text_ms'][0]:.1f}")
    report("a key, to the end of its handling / repaint (ms)",
           f"{median(figures['key_handled_ms']):.1f} / {median(figures['key_painted_ms']):.1f}", "",
           f"median of {len(figures['key_painted_ms'])} keys")


def make_picture(path):
    """A 6666 × 4734 baseline JPEG of about 2.6 MB: gradients with blurred noise for detail."""
    from PIL import Image

    width, height = PICTURE_SIZE
    detail = Image.effect_noise((width // 8, height // 8), 40).resize(PICTURE_SIZE, Image.BILINEAR)
    picture = Image.merge("RGB", [Image.linear_gradient("L").resize(PICTURE_SIZE), detail,
                                  Image.radial_gradient("L").resize(PICTURE_SIZE)])
    low, high = 20, 95  # the quality whose file comes nearest the size, by bisection
    while low < high:
        quality = (low + high) // 2
        encoded = io.BytesIO()
        picture.save(encoded, "JPEG", quality=quality)
        if encoded.tell() < PICTURE_BYTES:
            low = quality + 1
        else:
            high = quality
    picture.save(path, "JPEG", quality=low)
    return path.stat().st_size


def spawn(argv):
    """Wall time of one run of a program, in ms."""
    with open(os.devnull, "wb") as null:
        actions = [(os.POSIX_SPAWN_DUP2, null.fileno(), 1), (os.POSIX_SPAWN_DUP2, null.fileno(), 2)]
        started = time.monotonic_ns()
        pid = os.posix_spawn(argv[0], argv, ENV, file_actions=actions)
        _, code = os.waitpid(pid, 0)
        wall = (time.monotonic_ns() - started) / 1e6
    if code != 0:
        sys.exit(f"{argv} failed")
    return wall


def peak_kib(argv):
    """Peak RSS of one run of a program, in KiB. The child's own rusage would count this
    script's memory too: vfork() shares it, and exec keeps the larger peak. GNU time forks a
    small process of its own."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], env=ENV, check=True,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(result.stderr.split()[-1])


def measure_decoding(build, runs):
    print(f"Decoding a large JPEG into the picture box, {runs} runs", flush=True)
    with tempfile.TemporaryDirectory() as scratch:
        picture = Path(scratch) / "large.jpg"
        size = make_picture(picture)
        out = subprocess.run([build / "bench" / "bench_driver", "decode", picture, str(runs)],
                             env=ENV, capture_output=True, text=True, check=True).stdout
        djpeg = "/usr/bin/djpeg"
        started = [spawn([djpeg, "-version"]) for _ in range(runs)]
        scaled = [djpeg, "-scale", "1/8", "-outfile", "/dev/null", str(picture)]
        decoded = [spawn(scaled) for _ in range(runs)]
        djpeg_kib = peak_kib(scaled)
    figures = {}
    times = []
    for line in out.splitlines():
        name, *values = line.split()
        if name == "decode_ms":
            times.append(float(values[0]))
            box = values[1]
        else:
            figures[name] = int(values[0])
    program = median(times)
    djpeg_ms = median(decoded)
    exec_ms = median(started)
    print(f"  picture: {PICTURE_SIZE[0]} × {PICTURE_SIZE[1]}, {size / 1e6:.2f} MB, decoded to {box}")
    report("decode time (ms)", f"{program:.1f}", f"djpeg {djpeg_ms:.1f}",
           f"ratio {program / djpeg_ms:.2f} (goal <= 1.2)")
    report("djpeg start and exit alone (-version, ms)", f"{exec_ms:.1f}", "",
           f"ratio to djpeg less that: {program / (djpeg_ms - exec_ms):.2f}")
    report("decode peak above idle RSS (MiB)", f"{(figures['peak_kib'] - figures['idle_kib']) / 1024:.1f}",
           f"djpeg peak RSS {djpeg_kib / 1024:.1f}", "goal <= 16")
    report("  of which the file held in memory (MiB)",
           f"{(figures['loaded_kib'] - figures['idle_kib']) / 1024:.1f}")


def measure_windows(build, runs, cycles):
    print(f"Dialog-mode windows: {runs} timed openings each, then {cycles} open/close cycles", flush=True)
    out = subprocess.run([build / "bench" / "bench_driver", "windows", str(runs), str(cycles)],
                         env=ENV, capture_output=True, text=True, check=True).stdout
    exposed, painted, rss = {}, {}, {}
    for line in out.splitlines():
        name, *values = line.split()
        if name == "open":
            exposed.setdefault(values[0], []).append(float(values[1]))
            painted.setdefault(values[0], []).append(float(values[2]))
        elif name == "rss_after_cycle":
            rss[int(values[0])] = int(values[1])
    for window in exposed:
        goal = ""
        if window == "checklist":
            goal = f"ratio to sort {median(painted['checklist']) / median(painted['sort']):.2f} (goal <= 2)"
        report(f"click to {window} exposed / painted (ms)",
               f"{median(exposed[window]):.1f} / {median(painted[window]):.1f}", "", goal)
    first = min(rss)
    print("  RSS by cycle (MiB): " + ", ".join(f"{c}: {kib / 1024:.2f}" for c, kib in sorted(rss.items())))
    last = max(rss)
    report(f"RSS growth, cycle {first} to {last} (MiB)", f"{(rss[last] - rss[first]) / 1024:.2f}")
    if 50 in rss and last > 50:
        # A leak grows with every cycle; the allocator's and the caches' high-water marks grow
        # in a step or two early on.
        report(f"  of which cycle 50 to {last} (MiB)", f"{(rss[last] - rss[50]) / 1024:.2f}", "",
               "goal: no growth")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", type=Path, default=ROOT / "build-bench")
    parser.add_argument("--quick", action="store_true", help="fewer runs and shorter waits")
    sections = ["start", "cpu", "instructions", "windows", "decode", "longline"]
    parser.add_argument("--only", nargs="+", choices=sections, default=sections, help="to rerun noisy figures")
    args = parser.parse_args()
    build = args.build.resolve()
    runs, pairs, seconds, cycles = (5, 1, 10, 60) if args.quick else (15, 3, 20, 300)

    print(f"Load before: {' '.join(load())}", flush=True)
    sections = {
        "start": lambda: measure_start_up(build, runs),
        "windows": lambda: measure_windows(build, runs, cycles),
        "decode": lambda: measure_decoding(build, runs),
        "cpu": lambda: measure_idle_cpu(build, pairs, seconds),
        "instructions": lambda: measure_instructions(build),
        "longline": lambda: measure_long_line(build),
    }
    for name in args.only:
        sections[name]()
    print(f"Load after: {' '.join(load())}")

    print("\n| figure | program | baseline | goal |\n|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
