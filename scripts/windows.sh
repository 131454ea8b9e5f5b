#!/usr/bin/env bash
# Builds the Windows 10/11 program on Debian 12 or 13: the first run cross-builds Qt and
# libjpeg-turbo from Debian's own sources into a cache outside the work tree
# (scripts/windows/build-deps.sh, half an hour or more); every run then cross-builds the program
# and makes, in build-windows/:
#   hygiene-inspection-VERSION-windows-x64.zip        the portable program folder
#   hygiene-inspection-VERSION-windows-x64-setup.exe  its installer (NSIS)
#
#   scripts/windows.sh [--tests] [--deps-within MINUTES]
#     --tests       also builds the tests for Windows and runs them under wine on Xvfb with
#                   openbox, then installs the installer silently under wine, starts the installed
#                   program, closes it and uninstalls it (scripts/windows/smoke-test.sh)
#     --deps-within leaves the Windows build out, successfully and with a message, when Qt and
#                   libjpeg-turbo are not in the cache within MINUTES (0: unless they are there
#                   already); a later run resumes their build where it stopped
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

status=0
if [ -z "$deps_minutes" ]; then
  prefix=$(bash scripts/windows/build-deps.sh | tail -n 1) || status=$?
elif [ "$deps_minutes" -le 0 ]; then
  prefix=$(bash scripts/windows/build-deps.sh --if-built | tail -n 1) || status=$?
else
  # timeout ends the whole build, compilers included, and answers 124.
  prefix=$(timeout --kill-after=60 "${deps_minutes}m" bash scripts/windows/build-deps.sh |
    tail -n 1) || status=$?
fi
if [ "$status" -eq 3 ]; then
  echo "windows.sh: Qt for Windows is not in the cache; the Windows build is left out" \
    "(scripts/windows.sh builds it, in half an hour or more)"
  exit 0
elif [ "$status" -eq 124 ]; then
  echo "windows.sh: Qt for Windows did not build within $deps_minutes minutes; the Windows build" \
    "is left out (scripts/windows.sh resumes it where it stopped)"
  exit 0
fi
[ "$status" -eq 0 ] || exit "$status"
triple=x86_64-w64-mingw32

# CMake reads the toolchain only when it first configures a build folder: one made against
# another Qt (an earlier Debian update's) starts afresh.
if [ -f "$build/CMakeCache.txt" ] &&
  ! grep -qxF "CMAKE_PREFIX_PATH:UNINITIALIZED=$prefix" "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DCMAKE_PREFIX_PATH="$prefix"
if $tests; then
  cmake --build "$build"
else
  cmake --build "$build" --target hygiene-inspection
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

# The program folder: the program, the Qt and compiler run-time libraries it loads, the
# platform plugin and the native style, and Qt's Chinese texts.
name=hygiene-inspection-$version-windows-x64
folder=$build/$name
rm -rf "$folder"
mkdir -p "$folder/platforms" "$folder/styles" "$folder/translations"
cp "$build/hygiene-inspection.exe" "$folder/"
for dll in Qt6Core Qt6Gui Qt6Widgets; do
  cp "$prefix/bin/$dll.dll" "$folder/"
done
cp "$prefix/plugins/platforms/qwindows.dll" "$folder/platforms/"
# The native style: Debian 12's Qt 6.4 has it as qwindowsvistastyle; Qt 6.7 and later join it and
# the Windows 11 style in qmodernwindowsstyle.
style=""
for candidate in qmodernwindowsstyle qwindowsvistastyle; do
  [ -f "$prefix/plugins/styles/$candidate.dll" ] && { style=$prefix/plugins/styles/$candidate.dll; break; }
done
[ -n "$style" ] || { echo "windows.sh: Qt for Windows in $prefix has no Windows style plugin" >&2; exit 1; }
cp "$style" "$folder/styles/"
runtime=$("$triple-g++-posix" -print-file-name=libstdc++-6.dll)
cp "$runtime" "$(dirname "$runtime")/libgcc_s_seh-1.dll" "$folder/"
cp "$("$triple-g++-posix" -print-file-name=libwinpthread-1.dll)" "$folder/"
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$folder/translations/"
# Qt looks for its plugins and texts beside the program rather than in a Qt installation.
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$folder/qt.conf"
"$triple-strip" "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll

# Every DLL that the program and its plugins import must be in the folder or be Windows' own.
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

# The installer puts the folder's files in place in that order; the uninstaller removes what the
# installer put there and nothing else.
install=$build/install-files.nsh
(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) | while read -r file; do
  dir=$(dirname "$file")
  if [ "$dir" != "${previous:-}" ]; then
    [ "$dir" = . ] && printf 'SetOutPath "$INSTDIR"\n' || printf 'SetOutPath "$INSTDIR\\%s"\n' "${dir//\//\\}"
    previous=$dir
  fi
  printf 'File "%s"\n' "$folder/$file"
done >"$install"
files=$build/installed-files.nsh
{
  (cd "$folder" && find . -type f | sed 's|^\./||' | sort) | while read -r file; do
    printf 'Delete "$INSTDIR\\%s"\n' "${file//\//\\}"
  done
  (cd "$folder" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r) | while read -r dir; do
    printf 'RMDir "$INSTDIR\\%s"\n' "${dir//\//\\}"
  done
} >"$files"
makensis -V2 -DVERSION="$version" -DINSTALL="$install" -DICON="$root/assets/icons/icon.ico" \
  -DFILES="$files" -DOUTFILE="$build/$name-setup.exe" packaging/windows/installer.nsi
echo "windows.sh: made $build/$name.zip and $build/$name-setup.exe"

if $tests; then
  ctest --test-dir "$build" --output-on-failure
  tests/run_x11.sh scripts/windows/smoke-test.sh "$build/$name-setup.exe"
fi
