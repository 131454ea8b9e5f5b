#!/usr/bin/env bash
# Shows that the Debian package builds bit for bit the same: builds it once more as
# scripts/package.sh built FIRST (build-deb by default; built first if missing), but in another
# folder at another depth, on a date 400 days later (faketime, as reprotest varies it), with
# another umask, locale and time zone, and compares every binary package of the two builds byte
# for byte. diffoscope explains any difference; the script then fails.
#   scripts/reproducible.sh [FIRST]
set -euo pipefail
cd "$(dirname "$0")/.."
first=$(realpath -m "${1:-build-deb}")
second=$(pwd)/build-deb-reproducible/a/second/build
[ -n "$(ls "$first"/*.changes 2>/dev/null)" ] || bash scripts/package.sh "$first"

missing=()
for p in faketime diffoscope-minimal; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

rm -rf "$(pwd)/build-deb-reproducible"
(umask 0002 &&
  env TZ=Asia/Shanghai LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=zh_CN:en \
    faketime -f +400d bash scripts/package.sh "$second")

different=0
for package in "$first"/*.deb; do
  name=$(basename "$package")
  if cmp -s "$package" "$second/$name"; then
    echo "reproducible.sh: $name is the same in both builds ($(sha256sum <"$package" | cut -c1-16)…)"
  else
    different=1
    echo "reproducible.sh: $name differs between the builds:" >&2
    diffoscope --text - "$package" "$second/$name" >&2 || true
  fi
done
exit "$different"
