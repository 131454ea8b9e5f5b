# Sourced by the scripts that make a Debian system with debootstrap: sets `archive` and
# `security` to the Debian archive and its security archive that this machine's apt installs
# from (security may be empty), and `sources` to an apt sources.list for RELEASE from them.
#   . scripts/debian-archive.sh RELEASE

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
