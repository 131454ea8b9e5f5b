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
    print(f"  {figure}: {measured}" + (f"  (baseline {baseline})" if baseline else ""), flush=True)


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


def start_up(build, program):
    """Milliseconds from starting the program to its main window being viewable; RSS 2 s later."""
    watch = subprocess.Popen([build / "bench" / "map_watch", CAPTION], stdout=subprocess.PIPE, text=True)
    if watch.stdout.readline().strip() != "ready":
        sys.exit("map_watch did not start")
    started = time.monotonic_ns()
    process = subprocess.Popen([program], env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = int(watch.communicate(timeout=30)[0].split()[0])
    time.sleep(2)
    memory = status(process.pid)
    process.terminate()
    process.wait()
    return (mapped - started) / 1e6, memory


def median(values):
    return statistics.median(values)


def measure_start_up(build, runs):
    print(f"Start-up and idle memory, {runs} runs each, in turn", flush=True)
    programs = {
        "program": build / "hygiene-inspection",
        "bare": build / "bench" / "bare_window",
        "text": build / "bench" / "text_window",
    }
    times = {name: [] for name in programs}
    memory = {name: [] for name in programs}
    for program in programs.values():  # fills the page cache for all
        start_up(build, program)
    for run in range(runs):
        names = list(programs)
        for name in names[run % 3:] + names[:run % 3]:
            ms, fields = start_up(build, programs[name])
            times[name].append(ms)
            memory[name].append(fields)
    latency = subprocess.run([build / "bench" / "map_watch", "--latency", "20"],
                             capture_output=True, text=True, check=True).stdout.split()
    program, bare, text = (median(times[name]) for name in programs)
    report("start-up to main window viewable (ms)", f"{program:.1f}", f"{bare:.1f}",
           f"ratio {program / bare:.2f} (goal <= 1.10)")
    report("  text_window (ms)", f"{text:.1f}", "", f"program / text_window {program / text:.2f}")
    report("map notice resolution (ms)", f"{median(int(n) for n in latency) / 1e6:.3f}")
    for field in ("VmRSS", "RssAnon", "RssFile"):
        program, bare, text = (median(m[field] for m in memory[name]) / 1024 for name in programs)
        goal = f"ratio {program / bare:.2f} (goal <= 1.2)" if field == "VmRSS" else ""
        report(f"{field} 2 s after mapping (MiB)", f"{program:.1f}", f"{bare:.1f}", goal)
        report(f"  text_window {field} (MiB)", f"{text:.1f}", "", f"program / text_window {program / text:.2f}")


def measure_idle_cpu(build, seconds):
    print(f"Idle CPU over {seconds} s, program and bare window side by side", flush=True)
    # The program starts second, so that it is the active window, as it is for its user: the
    # caret then blinks in the box that has the keyboard.
    processes = {"bare": subprocess.Popen([build / "bench" / "bare_window"], env=ENV, stderr=subprocess.DEVNULL)}
    time.sleep(1)
    processes["program"] = subprocess.Popen([build / "hygiene-inspection"], env=ENV, stderr=subprocess.DEVNULL)
    time.sleep(3)
    before = {name: cpu_ns(p.pid) for name, p in processes.items()}
    started = time.monotonic_ns()
    time.sleep(seconds)
    wall = time.monotonic_ns() - started
    after = {name: cpu_ns(p.pid) for name, p in processes.items()}
    for process in processes.values():
        process.terminate()
        process.wait()
    share = {name: 100 * (after[name][0] - before[name][0]) / wall for name in processes}
    wakeups = {name: (after[name][1] - before[name][1]) * 1e9 / wall for name in processes}
    report("idle CPU (% of one core)", f"{share['program']:.3f}", f"{share['bare']:.3f}", "goal <= 0.2")
    report("idle wake-ups (per s, all threads)", f"{wakeups['program']:.1f}", f"{wakeups['bare']:.1f}")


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
    report(f"RSS growth, cycle {first} to {last} (MiB)", f"{(rss[last] - rss[first]) / 1024:.2f}",
           "", "goal <= 1")
    if 100 in rss and last > 100:
        # A leak grows with every cycle; heap and cache high-water marks grow in steps early on.
        report(f"  of which cycle 100 to {last} (MiB)", f"{(rss[last] - rss[100]) / 1024:.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", type=Path, default=ROOT / "build-bench")
    parser.add_argument("--quick", action="store_true", help="fewer runs and shorter waits")
    parser.add_argument("--only", nargs="+", choices=["start", "windows", "decode", "cpu"],
                        default=["start", "windows", "decode", "cpu"], help="to rerun noisy figures")
    args = parser.parse_args()
    build = args.build.resolve()
    runs, seconds, cycles = (5, 10, 60) if args.quick else (15, 30, 300)

    print(f"Load before: {' '.join(load())}", flush=True)
    sections = {
        "start": lambda: measure_start_up(build, runs),
        "windows": lambda: measure_windows(build, runs, cycles),
        "decode": lambda: measure_decoding(build, runs),
        "cpu": lambda: measure_idle_cpu(build, seconds),
    }
    for name in args.only:
        sections[name]()
    print(f"Load after: {' '.join(load())}")

    print("\n| figure | program | baseline | goal |\n|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
