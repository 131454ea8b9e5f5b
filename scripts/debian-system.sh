# Sourced by the scripts that make a Debian system with debootstrap and run programs in it: sets
# `archive` and `security` to the Debian archive and its security archive that this machine's apt
# installs from (security may be empty), and `sources` to an apt sources.list for RELEASE from
# them; `mount_system SYSTEM` gives the system the kernel's file systems and fresh temporary
# folders, and `unmount_system` takes them away again, the last first.
#   . scripts/debian-system.sh RELEASE

# The archives this machine installs from, in either of apt's formats.
source_uris() {
  sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | tr ' ' '\n' || true
  sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\).*/\2/p' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true
}
archive=$(source_uris | grep '/debian/\?$' | head -n 1 || true)
security=$(source_uris | grep '/debian-security/\?$' | head -n 1 || true)
if [ -z "$archive" ]; then
  echo "no Debian archive among this machine's apt sources" >&2
  exit 2
fi
sources="deb $archive $1 main
deb $archive $1-updates main"
[ -z "$security" ] || sources+="
deb $security $1-security main"

mounted=()
mount_system() {
  local place
  for place in proc sys dev dev/pts; do
    mount --bind "/$place" "$1/$place"
    mounted+=("$1/$place")
  done
  for place in dev/shm run tmp; do
    mount -t tmpfs tmpfs "$1/$place"
    mounted+=("$1/$place")
  done
  chmod 1777 "$1/tmp" "$1/dev/shm"
}
unmount_system() {
  local at
  for ((at = ${#mounted[@]} - 1; at >= 0; at--)); do
    umount -l "${mounted[at]}" 2>/dev/null || true
  done
  mounted=()
}
