"""Checks that a Windows program folder, as zipped, can load on Windows 7 SP1.

    test_windows7_imports.py ZIP [--must-fail ZIP]

Wine implements the newer Windows functions whatever version it reports, so a program that
starts under wine set to Windows 7 may still fail on a real Windows 7 with a missing entry
point. This reads the import tables of every .exe and .dll in the zip (with mingw-w64's
objdump) and fails on:
  - an import from one of Windows' API sets (api-ms-win-*) or from SHCORE.dll, which Windows 7
    does not have;
  - an import of a function that Windows 8 or later added;
  - a subsystem version above 6.1, which Windows 7 refuses to load.
The zip given with --must-fail has to fail the check (the 64-bit program, which needs Windows
10, shows that the check finds what it looks for).
"""

import os
import re
import subprocess
import sys
import tempfile
import zipfile

OBJDUMP = "x86_64-w64-mingw32-objdump"  # reads both 32- and 64-bit PE files

MISSING_DLLS = re.compile(r"^(api-ms-win-.*|shcore\.dll)$", re.IGNORECASE)

# Functions of KERNEL32, USER32, GDI32 and the rest that Windows 8, 8.1 or 10 added.
NEWER_FUNCTIONS = {
    # Windows 8
    "WaitOnAddress", "WakeByAddressSingle", "WakeByAddressAll",
    "SetCoalescableTimer", "GetSystemTimePreciseAsFileTime", "CreateFile2",
    "GetCurrentThreadStackLimits", "PrefetchVirtualMemory", "SetThreadInformation",
    "GetThreadInformation", "CreateFileMappingFromApp", "MapViewOfFileFromApp",
    "GetFirmwareType", "EnableMouseInPointer", "GetPointerType", "GetPointerInfo",
    "GetPointerFrameInfo", "GetPointerPenInfo", "GetPointerTouchInfo",
    "RegisterPointerDeviceNotifications", "GetPointerDevices", "InitializeTouchInjection",
    "InjectTouchInput", "CreateSyntheticPointerDevice", "GetCurrentInputMessageSource",
    "SetProcessDpiAwareness", "GetProcessDpiAwareness",
    # Windows 8.1
    "GetDpiForMonitor", "LogicalToPhysicalPointForPerMonitorDPI",
    "PhysicalToLogicalPointForPerMonitorDPI", "DiscardVirtualMemory", "OfferVirtualMemory",
    "ReclaimVirtualMemory",
    # Windows 10
    "GetDpiForWindow", "GetDpiForSystem", "GetSystemMetricsForDpi", "AdjustWindowRectExForDpi",
    "SetProcessDpiAwarenessContext", "SetThreadDpiAwarenessContext",
    "GetThreadDpiAwarenessContext", "GetWindowDpiAwarenessContext",
    "GetAwarenessFromDpiAwarenessContext", "AreDpiAwarenessContextsEqual",
    "IsValidDpiAwarenessContext", "EnableNonClientDpiScaling", "SystemParametersInfoForDpi",
    "GetDpiFromDpiAwarenessContext", "SetThreadDescription", "GetThreadDescription",
}


def problems_of(path):
    """What keeps one PE file from loading on Windows 7 SP1."""
    dump = subprocess.run([OBJDUMP, "-p", path], check=True, capture_output=True,
                          text=True).stdout
    found = []
    version = [int(re.search(rf"^{part}SubsystemVersion\s+(\d+)", dump, re.M).group(1))
               for part in ("Major", "Minor")]
    if tuple(version) > (6, 1):
        found.append("subsystem version %d.%d" % tuple(version))
    dll = None
    for line in dump.splitlines():
        named = re.match(r"^\s*DLL Name: (\S+)", line)
        if named:
            dll = named.group(1)
            if MISSING_DLLS.match(dll):
                found.append("imports from %s" % dll)
            continue
        if not line.strip():
            dll = None
            continue
        entry = re.match(r"^\s*[0-9a-f]+\s+\d+\s+(\S+)$", line)
        if dll and entry and entry.group(1) in NEWER_FUNCTIONS:
            found.append("imports %s from %s" % (entry.group(1), dll))
    return found


def problems_of_zip(zip_path):
    """Every problem of every .exe and .dll in the zip, as 'file: problem'."""
    found = []
    with tempfile.TemporaryDirectory() as folder:
        with zipfile.ZipFile(zip_path) as archive:
            archive.extractall(folder)
        binaries = 0
        for parent, _, files in sorted(os.walk(folder)):
            for name in sorted(files):
                if not name.lower().endswith((".exe", ".dll")):
                    continue
                binaries += 1
                path = os.path.join(parent, name)
                shown = os.path.relpath(path, folder)
                found += ["%s: %s" % (shown, problem) for problem in problems_of(path)]
        if binaries == 0:
            found.append("no .exe or .dll in the zip")
    return found


def main(argv):
    if len(argv) not in (2, 4) or (len(argv) == 4 and argv[2] != "--must-fail"):
        print(__doc__, file=sys.stderr)
        return 2
    failed = False
    found = problems_of_zip(argv[1])
    for problem in found:
        print("FAIL: %s: %s" % (os.path.basename(argv[1]), problem))
    if found:
        failed = True
    else:
        print("PASS: %s loads on Windows 7 SP1" % os.path.basename(argv[1]))
    if len(argv) == 4:
        found = problems_of_zip(argv[3])
        if found:
            print("PASS: %s fails the check, as it must (%d problems, the first: %s)"
                  % (os.path.basename(argv[3]), len(found), found[0]))
        else:
            print("FAIL: %s passes the check, which it must fail" % os.path.basename(argv[3]))
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
