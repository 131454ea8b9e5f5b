#!/usr/bin/env bash
# Builds the Debian source and binary packages with dpkg-buildpackage, in a copy of the work tree
# under FOLDER (build-deb by default), where they land beside that copy; then checks them
# (tests/test_packaging.py --changes: their files, control fields and lintian). The build
# dependencies come first, from debian/control (apt-get build-dep). Prints the build's time and
# the packages' sizes.
#   scripts/package.sh [--autopkgtest] [FOLDER]
#     --autopkgtest  then installs the package on this system and runs its tests (debian/tests)
#                    with autopkgtest's null runner: meant for a throwaway system, as
#                    scripts/test-on-debian.sh makes
# DEB_BUILD_OPTIONS and DEB_BUILD_PROFILES (nocheck, for one) pass on to the build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

autopkgtest=false
if [ "${1:-}" = --autopkgtest ]; then
  autopkgtest=true
  shift
fi
[ $# -le 1 ] && [[ "${1:-}" != -* ]] ||
  { echo "usage: scripts/package.sh [--autopkgtest] [FOLDER]" >&2; exit 2; }
folder=$(realpath -m "${1:-build-deb}")

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
tools=(dpkg-dev lintian file desktop-file-utils appstream python3)
$autopkgtest && tools+=(autopkgtest)
bash scripts/install-packages.sh "${tools[@]}"
profiles=()
[ -z "${DEB_BUILD_PROFILES:-}" ] || profiles=(-P "${DEB_BUILD_PROFILES// /,}")
DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y --no-install-recommends \
  "${profiles[@]}" "$root"

# The work tree without git's folder and what .gitignore leaves out (build folders), which need
# not be a git checkout: scripts/test-on-debian.sh copies it without one.
rm -rf "$folder"
mkdir -p "$folder/hygiene-inspection"
tar --exclude=./.git --exclude='./build*' --exclude=__pycache__ -cf - . | tar -C "$folder/hygiene-inspection" -xf -

start=$SECONDS
(cd "$folder/hygiene-inspection" && dpkg-buildpackage -us -uc) >"$folder/build.log" 2>&1 ||
  { tail -n 40 "$folder/build.log" >&2; echo "package.sh: the build failed; $folder/build.log" >&2; exit 1; }
echo "package.sh: dpkg-buildpackage took $((SECONDS - start)) s"
changes=$(ls "$folder"/*.changes)
for made in "$folder"/*.deb "$folder"/*.dsc "$folder"/*.tar.xz; do
  echo "package.sh: $(basename "$made"), $(stat -c %s "$made") bytes"
done

/usr/bin/python3 tests/test_packaging.py --changes "$changes"

if $autopkgtest; then
  start=$SECONDS
  autopkgtest "$changes" -- null
  echo "package.sh: autopkgtest took $((SECONDS - start)) s"
fi
