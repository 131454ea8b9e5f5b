#!/usr/bin/env bash
# Builds the Windows programs on Debian 12 or 13: the first run cross-builds Qt 6 (64-bit) and
# Qt 5.15 (32-bit) with libjpeg-turbo from Debian's own sources into a cache outside the work
# tree (scripts/windows/build-deps.sh, about an hour each on two cores); every run then
# cross-builds both programs and makes, in build-windows/:
#   hygiene-inspection-VERSION-windows-x64.zip    the 64-bit program folder: Windows 10 1809+, 11
#   hygiene-inspection-VERSION-windows-x86.zip    the 32-bit program folder: Windows 7 SP1 and later
#   hygiene-inspection-VERSION-windows-setup.exe  the installer (NSIS), which carries both and
#                                                 installs the one for the Windows it runs on
#
#   scripts/windows.sh [--tests] [--deps-within MINUTES]
#     --tests       also checks the 32-bit zip's imports against Windows 7 SP1, builds the tests
#                   for both programs and runs them under wine on Xvfb with openbox (the 32-bit
#                   ones in a 32-bit prefix reporting Windows 7), then installs the installer
#                   silently in three wine prefixes (64-bit reporting Windows 10 and 7, 32-bit
#                   reporting 7), checks which program it chose, starts it, closes it and
#                   uninstalls it (scripts/windows/smoke-test.sh); last, reads both programs
#                   through UI Automation under Debian 13's wine (scripts/windows/uia-test.sh)
#     --deps-within leaves the Windows build out, successfully and with a message, when both
#                   Qts and libjpeg-turbo are not in the cache within MINUTES (0: unless they are
#                   there already); a later run resumes their build where it stopped
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build-windows

usage() {
  echo "usage: scripts/windows.sh [--tests] [--deps-within MINUTES]" >&2
  exit 2
}
tests=false
deps_minutes=""
while [ $# -gt 0 ]; do
  case "$1" in
    --tests) tests=true ;;
    --deps-within)
      [[ "${2:-}" =~ ^-?[0-9]+$ ]] || usage
      deps_minutes=$2
      shift
      ;;
    *) usage ;;
  esac
  shift
done

if $tests; then
  bash scripts/setup.sh --windows --tests
else
  bash scripts/setup.sh --windows
fi

# The newest changelog entry's time stands for every time stamp that the build would otherwise
# take from the clock (the PE headers that strip writes, the zip, the installer), so that two
# builds from the same sources and the same cached Qt agree bit for bit.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -S Timestamp)}

# Qt and libjpeg-turbo for both programs, from the cache or built into it; with a time box, what
# is left of it for the second.
t0=$SECONDS
deps() { # arch
  local status=0 minutes
  if [ -z "$deps_minutes" ]; then
    bash scripts/windows/build-deps.sh --arch "$1" | tail -n 1 || status=$?
  elif [ "$deps_minutes" -le 0 ]; then
    bash scripts/windows/build-deps.sh --arch "$1" --if-built | tail -n 1 || status=$?
  else
    minutes=$((deps_minutes - (SECONDS - t0) / 60))
    if [ "$minutes" -le 0 ]; then
      status=124
    else
      # timeout ends the whole build, compilers included, and answers 124.
      timeout --kill-after=60 "${minutes}m" bash scripts/windows/build-deps.sh --arch "$1" |
        tail -n 1 || status=$?
    fi
  fi
  return "$status"
}
declare -A prefix
for arch in x64 x86; do
  status=0
  prefix[$arch]=$(deps "$arch") || status=$?
  if [ "$status" -eq 3 ]; then
    echo "windows.sh: Qt for Windows ($arch) is not in the cache; the Windows build is left out" \
      "(scripts/windows.sh builds it, in an hour or more)"
    exit 0
  elif [ "$status" -eq 124 ]; then
    echo "windows.sh: Qt for Windows ($arch) did not build within $deps_minutes minutes; the" \
      "Windows build is left out (scripts/windows.sh resumes it where it stopped)"
    exit 0
  fi
  [ "$status" -eq 0 ] || exit "$status"
done

# Builds one program and its folder, build-windows/NAME, and zips it.
#   x64: Qt 6, for 64-bit Windows 10 1809 and later
#   x86: Qt 5.15, for Windows 7 SP1 and later, 32- or 64-bit
build_program() { # arch
  local arch=$1 qt_prefix=${prefix[$1]} tree=$build/$1 triple qt toolchain
  if [ "$arch" = x64 ]; then
    triple=x86_64-w64-mingw32 qt=6 toolchain=$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake
  else
    triple=i686-w64-mingw32 qt=5 toolchain=$qt_prefix/mingw-w64.cmake
  fi
  # CMake reads the toolchain only when it first configures a build folder: one made against
  # another Qt (an earlier Debian update's) starts afresh.
  if [ -f "$tree/CMakeCache.txt" ] &&
    ! grep -qxF "CMAKE_PREFIX_PATH:UNINITIALIZED=$qt_prefix" "$tree/CMakeCache.txt"; then
    rm -rf "$tree"
  fi
  cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_PREFIX_PATH="$qt_prefix" -DINSPECTION_WINDOWS_PREFIX="$qt_prefix"
  if $tests; then
    cmake --build "$tree"
  else
    cmake --build "$tree" --target hygiene-inspection
  fi
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$tree/CMakeCache.txt")

  # The program folder: the program, the Qt and compiler run-time libraries it loads, the
  # platform plugin and the native style, and Qt's Chinese texts.
  local name=hygiene-inspection-$version-windows-$arch
  local folder=$build/$name
  rm -rf "$folder"
  mkdir -p "$folder/platforms" "$folder/styles" "$folder/translations"
  cp "$tree/hygiene-inspection.exe" "$folder/"
  for dll in Core Gui Widgets; do
    cp "$qt_prefix/bin/Qt$qt$dll.dll" "$folder/"
  done
  cp "$qt_prefix/plugins/platforms/qwindows.dll" "$folder/platforms/"
  # The native style: Qt 5.15 and Debian 12's Qt 6.4 have it as qwindowsvistastyle; Qt 6.7 and
  # later join it and the Windows 11 style in qmodernwindowsstyle.
  local style="" candidate
  for candidate in qmodernwindowsstyle qwindowsvistastyle; do
    [ -f "$qt_prefix/plugins/styles/$candidate.dll" ] &&
      { style=$qt_prefix/plugins/styles/$candidate.dll; break; }
  done
  [ -n "$style" ] || { echo "windows.sh: Qt in $qt_prefix has no Windows style plugin" >&2; exit 1; }
  cp "$style" "$folder/styles/"
  # The compiler's run-time: 64-bit gcc unwinds with SEH, 32-bit gcc with DWARF-2.
  local runtime
  runtime=$("$triple-g++-posix" -print-file-name=libstdc++-6.dll)
  cp "$runtime" "$(dirname "$runtime")"/libgcc_s_*-1.dll "$folder/"
  cp "$("$triple-g++-posix" -print-file-name=libwinpthread-1.dll)" "$folder/"
  cp "/usr/share/qt$qt/translations/qtbase_zh_CN.qm" "$folder/translations/"
  # Qt looks for its plugins and texts beside the program rather than in a Qt installation.
  printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$folder/qt.conf"
  "$triple-strip" "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll

  # Every DLL that the program and its plugins import must be in the folder or be Windows' own.
  local binary dll import
  for binary in "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll; do
    for dll in $("$triple-objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p'); do
      # api-ms-win-* are Windows' API sets, which every Windows 10/11 resolves itself.
      # Windows' own DLLs are those mingw-w64 has an import library for.
      import=/usr/$triple/lib/$(echo "${dll%.*}" | tr 'A-Z' 'a-z')
      [[ "$dll" == api-ms-win-* ]] || [ -e "$folder/$dll" ] || [ -e "$import.a" ] ||
        [ -e "$(dirname "$import")/lib$(basename "$import").a" ] ||
        { echo "windows.sh: $(basename "$binary") needs $dll, which is not in the folder" >&2; exit 1; }
    done
  done

  # The same sources and the same cached Qt give the same zip and installer, bit for bit: every
  # file and folder gets the newest changelog entry's time and plain permissions, the zip holds its
  # entries in one order with no owner or extra time stamps, and the strip above stamped the PE
  # headers with that time too.
  chmod -R u=rwX,go=rX "$folder"
  find "$folder" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
  rm -f "$build/$name.zip"
  (cd "$build" && find "$name" | LC_ALL=C sort | TZ=UTC zip -qX9 "$name.zip" -@)
}

build_program x64
build_program x86

# The installer carries both folders and puts one in place, file by file in the folder's order;
# the uninstaller removes what either could have put there and nothing else.
name=hygiene-inspection-$version-windows
install_list() { # folder
  local file dir previous=""
  (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) | while read -r file; do
    dir=$(dirname "$file")
    if [ "$dir" != "$previous" ]; then
      [ "$dir" = . ] && printf 'SetOutPath "$INSTDIR"\n' || printf 'SetOutPath "$INSTDIR\\%s"\n' "${dir//\//\\}"
      previous=$dir
    fi
    printf 'File "%s"\n' "$1/$file"
  done
}
for arch in x64 x86; do
  install_list "$build/$name-$arch" >"$build/install-$arch.nsh"
done
files=$build/installed-files.nsh
{
  (cd "$build" && find "$name-x64" "$name-x86" -type f | sed 's|^[^/]*/||' | LC_ALL=C sort -u) |
    while read -r file; do
      printf 'Delete "$INSTDIR\\%s"\n' "${file//\//\\}"
    done
  (cd "$build" && find "$name-x64" "$name-x86" -mindepth 1 -type d | sed 's|^[^/]*/||' |
    LC_ALL=C sort -ru) | while read -r dir; do
    printf 'RMDir "$INSTDIR\\%s"\n' "${dir//\//\\}"
  done
} >"$files"
makensis -V2 -DVERSION="$version" -DINSTALL_X64="$build/install-x64.nsh" \
  -DINSTALL_X86="$build/install-x86.nsh" -DICON="$root/assets/icons/icon.ico" \
  -DFILES="$files" -DOUTFILE="$build/$name-setup.exe" packaging/windows/installer.nsi
echo "windows.sh: made $build/$name-x64.zip, $build/$name-x86.zip and $build/$name-setup.exe"

if $tests; then
  # Both zips against what Windows 7 SP1 offers: the 32-bit one must load there, and the
  # 64-bit one, which needs Windows 10, shows that the check can fail.
  python3 tests/test_windows7_imports.py "$build/$name-x86.zip" --must-fail "$build/$name-x64.zip"
  ctest --test-dir "$build/x64" --output-on-failure
  ctest --test-dir "$build/x86" --output-on-failure
  # The installer picks the program by the Windows it runs on.
  tests/run_x11.sh scripts/windows/smoke-test.sh "$build/$name-setup.exe" win64 win10 x64
  tests/run_x11.sh scripts/windows/smoke-test.sh "$build/$name-setup.exe" win64 win7 x86
  tests/run_x11.sh scripts/windows/smoke-test.sh "$build/$name-setup.exe" win32 win7 x86
  tests/run_x11.sh scripts/windows/smoke-test.sh "$build/$name-setup.exe" win32 vista none
  # What a screen reader reads of both programs, through UI Automation under Debian 13's wine
  # (Debian 12's serves no client). Its first run makes a Debian 13 with wine; within a time box,
  # what is left of it.
  uia=(bash scripts/windows/uia-test.sh)
  [ -z "$deps_minutes" ] || uia+=(--within $((deps_minutes - (SECONDS - t0) / 60)))
  "${uia[@]}" "$build/$name-x64" "$build/$name-x86"
fi
