#!/usr/bin/env bash
# Runs the README's test command as a newcomer would: in a fresh minimal Debian of the named
# release (debootstrap's minbase, as root, no locale), on a copy of this work tree. The system
# is made anew each time in a scratch folder and removed afterwards, so nothing left on this
# machine can stand in for a missing install step. Needs root and the network to Debian's
# archive, which is taken from this machine's own apt sources.
#   scripts/test-on-debian.sh RELEASE [COMMAND...]
# COMMAND runs in the copy's root instead of `bash scripts/test.sh`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
release=${1:-}
if [ -z "$release" ]; then
  echo "usage: scripts/test-on-debian.sh RELEASE [COMMAND...]" >&2
  exit 2
fi
shift
[ $# -gt 0 ] || set -- bash scripts/test.sh
if [ "$(id -u)" -ne 0 ]; then
  exec sudo -- "$0" "$release" "$@"
fi

bash "$root/scripts/install-packages.sh" debootstrap

. "$root/scripts/debian-system.sh" "$release"

scratch=$(mktemp -d "${TMPDIR:-/var/tmp}/test-on-debian.XXXXXX")
system=$scratch/$release
cleanup() {
  unmount_system
  rm -rf --one-file-system "$scratch"
}
trap cleanup EXIT

echo "test-on-debian: making a minimal Debian $release from $archive"
debootstrap --variant=minbase "$release" "$system" "$archive" >"$scratch/debootstrap.log" 2>&1 ||
  { tail -n 20 "$scratch/debootstrap.log" >&2; exit 1; }
echo "$sources" >"$system/etc/apt/sources.list"

mount_system "$system"

# The work tree as git sees it, committed or not, without the build folders.
mkdir "$system/src"
git -C "$root" ls-files -z --cached --others --exclude-standard |
  (cd "$root" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
  tar -C "$root" --null -T - -cf - | tar -C "$system/src" -xf -

echo "test-on-debian: running '$*' in Debian $(cat "$system/etc/debian_version")"
chroot "$system" /usr/bin/env -i HOME=/root TERM=dumb CI="${CI:-}" \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  /bin/sh -c 'cd /src && exec "$@"' sh "$@"
