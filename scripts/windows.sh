#!/usr/bin/env bash
# Builds the Windows 10/11 program on Debian 12 or 13: the first run cross-builds Qt and
# libjpeg-turbo from Debian's own sources into a cache outside the work tree
# (scripts/windows/build-deps.sh, half an hour or more); every run then cross-builds the program
# and makes, in build-windows/:
#   hygiene-inspection-VERSION-windows-x64.zip        the portable program folder
#   hygiene-inspection-VERSION-windows-x64-setup.exe  its installer (NSIS)
#   scripts/windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build-windows

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
needed=(nsis zip qt6-translations-l10n)
missing=()
for p in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

prefix=$(bash scripts/windows/build-deps.sh | tail -n 1)
triple=x86_64-w64-mingw32

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DCMAKE_PREFIX_PATH="$prefix"
cmake --build "$build" --target hygiene-inspection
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
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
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
    [[ "$dll" == api-ms-win-* ]] || [ -e "$folder/$dll" ] || [ -e "/usr/$triple/lib/$(echo "$dll" | tr 'A-Z' 'a-z' | sed 's/\.dll$//').a" ] ||
      [ -e "/usr/$triple/lib/lib$(echo "$dll" | tr 'A-Z' 'a-z' | sed 's/\.dll$//').a" ] ||
      { echo "windows.sh: $(basename "$binary") needs $dll, which is not in the folder" >&2; exit 1; }
  done
done

rm -f "$build/$name.zip"
(cd "$build" && zip -qr9 "$name.zip" "$name")

# The uninstaller removes what the installer put there and nothing else.
files=$build/installed-files.nsh
{
  (cd "$folder" && find . -type f | sed 's|^\./||' | sort) | while read -r file; do
    printf 'Delete "$INSTDIR\\%s"\n' "${file//\//\\}"
  done
  (cd "$folder" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r) | while read -r dir; do
    printf 'RMDir "$INSTDIR\\%s"\n' "${dir//\//\\}"
  done
} >"$files"
makensis -V2 -DVERSION="$version" -DPROGRAM_DIR="$folder" -DICON="$root/assets/icons/icon.ico" \
  -DFILES="$files" -DOUTFILE="$build/$name-setup.exe" packaging/windows/installer.nsi
echo "windows.sh: made $build/$name.zip and $build/$name-setup.exe"
