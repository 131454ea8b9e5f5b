#!/usr/bin/python3
"""Looks at the program's install tree as a desktop and a package manager would: the desktop
entry, the themed icons and the AppStream metadata must name one another and pass their
validators; the Debian package must hold the same files with the copyright file and the
changelog, carry the control fields apt needs, pass lintian without an error or a warning, and
ship a hardened program. The program's version is one in CMake, debian/changelog, the
AppStream metadata and the manual pages. Nothing is installed onto this system.

    /usr/bin/python3 tests/test_packaging.py BUILD_DIR        # a configured and built tree:
        installed into a scratch folder; no binary of the build may search the current
        directory for libraries
    /usr/bin/python3 tests/test_packaging.py --changes FILE   # what dpkg-buildpackage made
    /usr/bin/python3 tests/test_packaging.py --installed      # the package as installed here
"""

import configparser
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from datetime import datetime, timezone
from pathlib import Path

# Launchers, software centres and the program's own desktop file name all refer to this id, so
# it must not change from one release to the next.
APP_ID = "io.github.hygiene_inspection.Scorer"
PACKAGE = "hygiene-inspection"
PROGRAM = "hygiene-inspection"
ICON_SIZES = (48, 128, 256)
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
SOURCE = Path(__file__).resolve().parent.parent
DOC = f"usr/share/doc/{PACKAGE}"
DEP5_FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
# AppStream names licences by their SPDX ids, Debian's copyright files by their own short names.
DEP5_LICENCE = {"MIT": "Expat"}

MAN_PAGES = (f"usr/share/man/man1/{PROGRAM}.1.gz", f"usr/share/man/zh_CN/man1/{PROGRAM}.1.gz")
# What CMake installs; the package adds the copyright file and the changelog from debian/.
INSTALLED_FILES = {
    f"usr/bin/{PROGRAM}",
    f"usr/share/applications/{APP_ID}.desktop",
    f"usr/share/metainfo/{APP_ID}.metainfo.xml",
    *(f"usr/share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in ICON_SIZES),
    *MAN_PAGES,
}
PACKAGED_FILES = INSTALLED_FILES | {f"{DOC}/copyright", f"{DOC}/changelog.gz"}

failures = []
# The tools' reports are read here, so they must come untranslated, whatever the caller's locale.
os.environ.update(LC_ALL="C.UTF-8", LANGUAGE="")


def expect(condition, message):
    if not condition:
        failures.append(message)
        print(f"FAIL: {message}")


def run(*command, env=None):
    result = subprocess.run(command, capture_output=True, text=True, env=env)
    if result.returncode != 0:
        sys.exit(f"{' '.join(map(str, command))} failed ({result.returncode}):\n"
                 f"{result.stdout}{result.stderr}")
    return result.stdout


def cache_entry(build, name):
    for line in (build / "CMakeCache.txt").read_text().splitlines():
        key, _, value = line.partition("=")
        if key.split(":")[0] == name:
            return value
    sys.exit(f"{name} is not in {build}/CMakeCache.txt")


def files_under(root):
    return {str(p.relative_to(root)) for p in root.rglob("*") if not p.is_dir()}


def png_size(path):
    data = path.read_bytes()[:24]
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def is_cjk(text):
    return any("\u4e00" <= c <= "\u9fff" for c in text)


def dynamic_search_paths(binary):
    """The RPATH and RUNPATH entries of an ELF file, as (tag, [entries])."""
    paths = []
    for line in run("readelf", "-d", "-W", binary).splitlines():
        found = re.search(r"\((RPATH|RUNPATH)\)\s+Library r(?:un)?path: \[(.*)\]", line)
        if found:
            paths.append((found[1], found[2].split(":")))
    return paths


def elf_programs(tree):
    """The executables and shared objects under tree, CMake's own probes left out."""
    for path in tree.rglob("*"):
        if "CMakeFiles" in path.parts or not path.is_file() or path.is_symlink():
            continue
        with path.open("rb") as f:
            header = f.read(18)
        # e_type 2 is an executable, 3 a shared object or position-independent executable.
        if header[:4] == b"\x7fELF" and header[16] in (2, 3):
            yield path


def check_build_tree(build):
    # An empty entry in a search path stands for the current directory: a library planted
    # wherever the program is started from would be loaded before the system's.
    programs = list(elf_programs(build))
    expect(build / PROGRAM in programs, f"{build / PROGRAM} not found among {programs}")
    for program in programs:
        for tag, entries in dynamic_search_paths(program):
            expect("" not in entries,
                   f"{program.relative_to(build)} has empty {tag} entries: {':'.join(entries)}")


def check_packaged_program(program):
    """Its libraries are the system's, so it needs no search path; and it is hardened as Debian
    builds its packages (dpkg-buildflags' hardening features)."""
    search_paths = dynamic_search_paths(program)
    expect(not search_paths, f"{program} carries {search_paths}")
    header = run("readelf", "-h", "-W", program)
    dynamic = run("readelf", "-d", "-W", program)
    expect(re.search(r"Type:\s+DYN", header) and re.search(r"\(FLAGS_1\).*\bPIE\b", dynamic),
           f"{program} is not a position-independent executable")
    expect("GNU_RELRO" in run("readelf", "-l", "-W", program), f"{program} has no RELRO segment")
    expect(re.search(r"\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b", dynamic),
           f"{program} does not bind its symbols at start-up")
    symbols = run("readelf", "--dyn-syms", "-W", program)
    expect(re.search(r"\b__\w+_chk\b", symbols), f"{program} calls no fortified function")
    expect("__stack_chk_fail" in symbols, f"{program} has no stack protector")


def check_documents(root, copyright, changelog, version):
    """The licence, as the repository, the copyright file and the AppStream metadata name it, and
    the changelog, whose newest entry is this version's release."""
    metainfo = ET.parse(root / f"usr/share/metainfo/{APP_ID}.metainfo.xml").getroot()
    project_licence = metainfo.findtext("project_license")
    licence = (SOURCE / "LICENSE").read_text()
    expect(licence.startswith(f"{project_licence} License\n"),
           f"LICENSE is not the {project_licence} licence that the metainfo names")

    paragraphs = copyright.read_text().split("\n\n")
    expect(paragraphs[0].startswith(f"Format: {DEP5_FORMAT}\n"), "copyright is not in DEP-5")
    files = [p for p in paragraphs if p.startswith("Files: *\n")]
    expect(len(files) == 1, f"copyright has {len(files)} paragraphs for all files")
    if files:
        name, _, text = files[0].partition("\nLicense: ")[2].partition("\n")
        expect(name == DEP5_LICENCE.get(project_licence),
               f"copyright names licence {name}, not {DEP5_LICENCE.get(project_licence)} "
               f"(the metainfo's {project_licence})")
        text = "\n".join("" if line == " ." else line[1:] for line in text.split("\n"))
        grant = licence[licence.index("Permission is hereby granted"):]
        expect(text.strip() == grant.strip(), "copyright's licence text differs from LICENSE")

    newest = run("dpkg-parsechangelog", "-l", changelog, "-S", "Version").strip()
    expect(newest == version, f"newest changelog entry is {newest}, not {version}")
    stamp = int(run("dpkg-parsechangelog", "-l", changelog, "-S", "Timestamp"))
    changed = datetime.fromtimestamp(stamp, timezone.utc).date().isoformat()
    released = metainfo.find("releases/release").get("date")
    expect(changed == released, f"newest changelog entry is of {changed}, the release {released}")


def check_manual_pages(root, version):
    """Each manual page's title line names the program at this version."""
    for page in MAN_PAGES:
        title = next((line for line in gzip.decompress((root / page).read_bytes())
                      .decode().splitlines() if line.startswith(".TH ")), "")
        expect(f'"{PROGRAM} {version}"' in title, f"{page} is titled {title!r}, not {version}")


def packaged_documents(root, scratch):
    """The package's copyright file and its changelog, unpacked into scratch."""
    changelog = scratch / "changelog"
    changelog.write_bytes(gzip.decompress((root / DOC / "changelog.gz").read_bytes()))
    return root / DOC / "copyright", changelog


def check_install_tree(root, version, expected_files):
    expect(files_under(root) == expected_files,
           f"installed files {sorted(files_under(root))}, expected {sorted(expected_files)}")

    program = root / "usr/bin" / PROGRAM
    expect(program.read_bytes()[:4] == b"\x7fELF" and os.access(program, os.X_OK),
           f"{program} is not an executable ELF file")

    for size in ICON_SIZES:
        icon = root / f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"
        expect(png_size(icon) == (size, size), f"{icon} is {png_size(icon)}, not {size}x{size}")

    desktop_path = root / f"usr/share/applications/{APP_ID}.desktop"
    report = subprocess.run(["desktop-file-validate", desktop_path], capture_output=True,
                            text=True)
    # It exits 0 on warnings and hints, so anything it prints counts.
    expect(report.returncode == 0 and not (report.stdout + report.stderr).strip(),
           f"desktop-file-validate: {report.stdout}{report.stderr}")

    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str  # keys are case-sensitive
    parser.read(desktop_path, encoding="utf-8")
    entry = parser["Desktop Entry"]
    executable = entry.get("Exec", "").split(" ")[0]
    expect(executable == PROGRAM and (root / "usr/bin" / executable).is_file(),
           f"Exec={entry.get('Exec')} does not start the installed program")
    expect(entry.get("Icon") == APP_ID, f"Icon={entry.get('Icon')} is not the themed icon")
    # Qt names its X11 windows after the executable; docks match them to the entry by this.
    expect(entry.get("StartupWMClass") == executable,
           f"StartupWMClass={entry.get('StartupWMClass')} is not {executable}")
    expect(entry.get("Name") == "体育卫生检查系统", f"Name={entry.get('Name')}")
    expect(bool(entry.get("Name[en]")) and bool(entry.get("Comment[en]")),
           "no English Name[en] or Comment[en]")
    expect("Education" in entry.get("Categories", "").split(";"),
           f"Categories={entry.get('Categories')} lacks Education")
    # Searching a launcher for the program's purpose finds it in either language.
    keywords = {key: [k for k in entry.get(key, "").split(";") if k]
                for key in ("Keywords", "Keywords[en]")}
    expect(keywords["Keywords"] and all(map(is_cjk, keywords["Keywords"])),
           f"Keywords={entry.get('Keywords')} are not Chinese")
    expect(keywords["Keywords[en]"] and all(k.isascii() for k in keywords["Keywords[en]"]),
           f"Keywords[en]={entry.get('Keywords[en]')} are not English")

    # validate-tree checks the metainfo file as `validate` does and also that its launchable
    # desktop entry is installed beside it.
    report = subprocess.run(["appstreamcli", "validate-tree", "--no-net", root / "usr"],
                            capture_output=True, text=True)
    expect(report.returncode == 0, f"appstreamcli validate-tree: {report.stdout}{report.stderr}")

    component = ET.parse(root / f"usr/share/metainfo/{APP_ID}.metainfo.xml").getroot()
    expect(component.get("type") == "desktop-application",
           f"component type {component.get('type')}")
    expect(component.findtext("id") == APP_ID, f"component id {component.findtext('id')}")
    launchables = [(e.get("type"), e.text) for e in component.findall("launchable")]
    expect(launchables == [("desktop-id", desktop_path.name)], f"launchables {launchables}")
    names = {e.get(XML_LANG): e.text for e in component.findall("name")}
    expect(names.get(None) == entry.get("Name") and names.get("en") == entry.get("Name[en]"),
           f"AppStream names {names} differ from the desktop entry's")
    releases = [e.get("version") for e in component.findall("releases/release")]
    expect(releases[:1] == [version], f"newest release {releases[:1]} is not version {version}")
    images = [e.text for e in component.findall("screenshots/screenshot/image")]
    expect(len(images) >= 1, "no screenshot")


def library_package(program, library):
    """The package that holds the file of `library` that `program` is linked with."""
    for line in run("ldd", program).splitlines():
        if line.split()[0] == library:
            path = Path(line.split()[2])
            # dpkg records a file where its package put it, under /usr on a merged system.
            for candidate in (path, Path("/usr") / path.relative_to("/") if path.parts[1] != "usr"
                              else path):
                found = subprocess.run(["dpkg", "-S", str(candidate)], capture_output=True,
                                       text=True)
                if found.returncode == 0:
                    return found.stdout.split(":")[0]
    return f"(no package holds {library})"


def control_fields(deb):
    fields, key = {}, None
    for line in run("dpkg-deb", "-f", deb).splitlines():
        if line[:1] in (" ", "\t") and key:
            fields[key] += "\n" + line.strip()
        else:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    return fields


def package_names(relation):
    """Package names in a Depends-style field, alternatives included, versions left out."""
    return {re.split(r"[\s(:]", alternative.strip())[0]
            for group in relation.split(",") for alternative in group.split("|")
            if alternative.strip()}


def check_package(changes, scratch, version):
    architecture = run("dpkg", "--print-architecture").strip()
    debs = sorted(changes.parent.glob(f"{PACKAGE}_*.deb"))
    expect([d.name for d in debs] == [f"{PACKAGE}_{version}_{architecture}.deb"],
           f"packages made: {[d.name for d in debs]}")
    if not debs:
        return None
    deb = debs[0]

    listing = [line.split() for line in run("dpkg-deb", "-c", deb).splitlines()]
    files = {row[-1].removeprefix("./") for row in listing if not row[-1].endswith("/")}
    expect(files == PACKAGED_FILES, f"package files {sorted(files)}")
    expect(all(row[1] == "root/root" for row in listing), "package files not owned by root")

    root = scratch / "root"
    run("dpkg-deb", "-x", deb, root)
    program = root / "usr/bin" / PROGRAM
    fields = control_fields(deb)
    expect(fields.get("Package") == PACKAGE, f"Package: {fields.get('Package')}")
    expect(fields.get("Version") == version, f"Version: {fields.get('Version')}")
    expect(fields.get("Architecture") == architecture,
           f"Architecture: {fields.get('Architecture')}")
    expect(fields.get("Section") == "education", f"Section: {fields.get('Section')}")
    expect(re.fullmatch(r"[^<>]+ <[^@<>\s]+@[^@<>\s]+>", fields.get("Maintainer", "")),
           f"Maintainer: {fields.get('Maintainer')}")
    description = fields.get("Description", "").split("\n")
    expect(len(description) >= 2 and description[0], f"Description: {description}")
    depends = package_names(fields.get("Depends", ""))
    # dpkg-shlibdeps names the packages that hold the program's libraries on this release (Debian
    # 13 renamed many for 64-bit time): the owners of the files the program is linked with.
    for library in ("libQt6Widgets.so.6", "libjpeg.so.62"):
        owner = library_package(program, library)
        expect(owner in depends, f"Depends: {fields.get('Depends')} lacks {owner} ({library})")
    # And apt can install it here, with what this release's archive holds.
    simulated = subprocess.run(["apt-get", "install", "--simulate", "--no-install-recommends",
                                "-o", "Debug::NoLocking=1", str(deb)],
                               capture_output=True, text=True)
    expect(simulated.returncode == 0, f"apt cannot install the package: {simulated.stderr}")
    wanted = depends | package_names(fields.get("Recommends", ""))
    for font in ("fonts-noto-cjk", "fonts-arphic-uming"):
        expect(font in wanted, f"neither Depends nor Recommends names {font}")
    # What dpkg-shlibdeps cannot find, as no library of the program's names it: Qt's own texts in
    # Chinese, and the platform plugin that puts windows on the screen.
    for needed in ("qt6-translations-l10n", "qt6-qpa-plugins"):
        expect(needed in depends, f"Depends: {fields.get('Depends')} lacks {needed}")

    # The source package and every binary one. Errors and warnings fail; info and pedantic tags
    # are shown for the log.
    report = subprocess.run(["lintian", "--display-info", "--pedantic", "--tag-display-limit", "0",
                             "--fail-on", "none", changes], capture_output=True, text=True)
    expect(report.returncode == 0, f"lintian failed ({report.returncode}): {report.stderr}")
    tags = report.stdout.splitlines()
    print("lintian:", *(tags or ["no tags"]), sep="\n  ")
    serious = [tag for tag in tags if tag.startswith(("E:", "W:"))]
    expect(not serious, f"lintian reports {len(serious)} errors and warnings")

    kind = run("file", "-b", program)
    expect("ELF" in kind and "not stripped" not in kind and "debug_info" not in kind,
           f"packaged program is not stripped: {kind.strip()}")
    check_packaged_program(program)
    return root


def installed_copy(scratch):
    """The files of the installed package, copied into scratch with their paths."""
    root = scratch / "root"
    for line in run("dpkg-query", "-L", PACKAGE).splitlines():
        path = Path(line)
        if path.is_file():
            copy = root / path.relative_to("/")
            copy.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(path, copy)
    return root


def main():
    arguments = sys.argv[1:]
    if len(arguments) != (2 if arguments[:1] == ["--changes"] else 1):
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        if arguments[0] == "--changes":
            # The package is the source's: its version is the newest changelog entry's.
            version = run("dpkg-parsechangelog", "-l", SOURCE / "debian/changelog",
                          "-S", "Version").strip()
            root = check_package(Path(arguments[1]).resolve(), scratch, version)
            if root:
                check_install_tree(root, version, PACKAGED_FILES)
                check_manual_pages(root, version)
                check_documents(root, *packaged_documents(root, scratch), version)
        elif arguments[0] == "--installed":
            version = run("dpkg-query", "-W", "-f", "${Version}", PACKAGE)
            root = installed_copy(scratch)
            check_install_tree(root, version, PACKAGED_FILES)
            check_manual_pages(root, version)
            check_packaged_program(Path("/usr/bin") / PROGRAM)
            check_documents(root, *packaged_documents(root, scratch), version)
        else:
            build = Path(arguments[0]).resolve()
            # CMake's project version is the one every other place must agree with.
            version = cache_entry(build, "CMAKE_PROJECT_VERSION")
            root = scratch / "root"
            run(cache_entry(build, "CMAKE_COMMAND"), "--install", build, "--prefix", "/usr",
                env={**os.environ, "DESTDIR": str(root)})
            check_install_tree(root, version, INSTALLED_FILES)
            check_manual_pages(root, version)
            check_build_tree(build)
            check_documents(root, SOURCE / "debian/copyright", SOURCE / "debian/changelog",
                            version)
    if failures:
        sys.exit(f"{len(failures)} packaging checks failed")
    print("packaging checks passed")


if __name__ == "__main__":
    main()
