#!/usr/bin/env bash
# Cross-builds, from Debian's own source packages, the Qt and libjpeg-turbo
# that a Windows build of the program links, into a cache outside the work
# tree:
#
#   prefix=$(bash scripts/windows/build-deps.sh [--arch x64|x86] [--if-built])
#
#   --arch x64  (the default) Qt 6 for 64-bit Windows 10 1809 and later, from
#               qt6-base
#   --arch x86  Qt 5.15 for 32-bit Windows, which runs on Windows 7 SP1 and
#               later of either width, from qtbase-opensource-src
#
# Progress goes to stderr; the only line on stdout is the prefix, so
# "| tail -1" or a plain $(...) both give it. A run that finds its prefix
# complete only says so. The first run takes from half an hour to an hour on
# two cores.
#
# INSPECTION_WINDOWS_CACHE  where the cache lives (default
#                           /var/cache/hygiene-inspection). Below it, each
#                           prefix is named after the Qt, libjpeg-turbo and
#                           mingw-w64 g++ versions it was built from and a hash
#                           of the build options, so an update of any of them
#                           from Debian builds into a new folder instead of
#                           mixing with the old one.
#
# The cross Qt 6 has to be the very version of the host's Qt: its build, and
# every build of the program against it, runs the host's moc, rcc, uic and
# syncqt from qt6-base-dev-tools. Qt 5 builds its own host tools into its
# prefix; it is the version of qtbase5-dev that the host's apt offers.
#
# Qt's own translations (qtbase_zh_CN.qm) are not built here: .qm files are
# the same on every platform, so the Windows package takes them from Debian's
# qt6-translations-l10n or qttranslations5-l10n on the host.
#
#   --if-built  only tells: gives the prefix when it is complete, else exits
#               with 3 and builds nothing
set -euo pipefail

usage() { echo "usage: build-deps.sh [--arch x64|x86] [--if-built]" >&2; exit 2; }
if_built=false
arch=x64
while [ $# -gt 0 ]; do
  case "$1" in
    --if-built) if_built=true ;;
    --arch)
      [ "${2:-}" = x64 ] || [ "${2:-}" = x86 ] || usage
      arch=$2
      shift
      ;;
    *) usage ;;
  esac
  shift
done

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ "$arch" = x64 ]; then
  processor=x86_64 qt_source=qt6-base qt_dev=qt6-base-dev compiler=g++-mingw-w64-x86-64-posix
else
  processor=i686 qt_source=qtbase-opensource-src qt_dev=qtbase5-dev compiler=g++-mingw-w64-i686-posix
fi
triple=$processor-w64-mingw32
cache_root=${INSPECTION_WINDOWS_CACHE:-/var/cache/hygiene-inspection}
src_list=/etc/apt/sources.list.d/hygiene-inspection-src.sources

# Everything but the prefix goes to stderr, builds included.
exec 3>&1 1>&2

say() { printf 'build-deps: %s\n' "$*"; }
die() { say "error: $*"; exit 1; }

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# Someone else's apt-get may hold dpkg's lock for a while (the lock timeout
# covers that), or the lists' lock, which older apt does not wait for: then
# try again rather than fail.
apt_get() {
  local out rc tries=0
  out=$(mktemp)
  while :; do
    rc=0
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout=600 "$@" 2>&1 | tee "$out" || rc=$?
    if [ "$rc" -ne 0 ] && grep -qE 'Could not get lock|Unable to lock' "$out" && [ "$tries" -lt 10 ]; then
      tries=$((tries + 1))
      say "apt is busy elsewhere; trying again in a minute"
      sleep 60
      continue
    fi
    rm -f "$out"
    return "$rc"
  done
}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# "SOURCE VERSION" of the candidate of a binary package.
candidate_source() {
  apt-cache show --no-all-versions "$1" 2>/dev/null | awk '
    /^Package:/ { p = $2 }
    /^Version:/ { v = $2 }
    /^Source:/  { s = $2; if ($3 ~ /^\(/) { sv = $3; gsub(/[()]/, "", sv) } }
    END { if (v != "") print (s != "" ? s : p), (sv != "" ? sv : v) }'
}

# grep reads to the end rather than stop at the first match (-q): apt-cache,
# still writing the rest of the record then, would die of SIGPIPE, and
# pipefail would count the source as missing now and then.
have_source() { apt-cache showsrc --only-source "$1" 2>/dev/null | grep -x "Version: $2" >/dev/null; }

step_start() { step_name=$1; step_t0=$(date +%s); say "$1..."; }
step_end() {
  local s=$(( $(date +%s) - step_t0 ))
  timings+=("$(printf '%-22s %3dm%02ds' "$step_name" $((s / 60)) $((s % 60)))")
}
timings=()

# --- The tools, from Debian -------------------------------------------------

packages=(
  "$compiler"                 # Qt needs the posix thread model (std::thread)
  mingw-w64-tools
  cmake ninja-build
  nasm                        # libjpeg-turbo's SIMD code
  dpkg-dev                    # dpkg-source, which applies Debian's patches
)
if [ "$arch" = x64 ]; then
  packages+=(qt6-base-dev qt6-base-dev-tools)
else
  packages+=(make perl)       # Qt 5's configure, qmake's makefiles and syncqt
fi
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  apt_get update
  apt_get install -y --no-install-recommends "${missing[@]}"
fi

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
gxx_version=$(dpkg-query -W -f='${Version}' "$compiler")
# The libjpeg-turbo that the Linux build links (libjpeg62-turbo-dev), so the
# program meets the same library on both systems.
jpeg=$(candidate_source libjpeg62-turbo-dev)
if [ -z "$jpeg" ]; then
  apt_get update
  jpeg=$(candidate_source libjpeg62-turbo-dev)
fi
[ -n "$jpeg" ] || die "apt knows no libjpeg62-turbo-dev"
jpeg_source=${jpeg% *}
jpeg_version=${jpeg#* }
if [ "$arch" = x64 ]; then
  qt_version=$(dpkg-query -W -f='${source:Version}' "$qt_dev")
else
  qt=$(candidate_source "$qt_dev")
  [ -n "$qt" ] || die "apt knows no $qt_dev"
  qt_version=${qt#* }
fi

# --- What gets built, and where ---------------------------------------------

qt6_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_HOST_PATH=/usr
  "-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$multiarch/cmake"
  # Only Core, Gui, Widgets and Test: the rest of qtbase costs build time and
  # the program does not use it on Windows.
  -DFEATURE_network=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_dbus=OFF
  # No OpenGL, the way configure's -no-opengl says it: FEATURE_opengl=OFF
  # alone leaves dynamic OpenGL on, and qwindows.dll then fails to compile.
  -DINPUT_opengl=no
  -DFEATURE_icu=OFF
  -DFEATURE_zstd=OFF
  # A cross build: the host's libraries are of no use, so take Qt's bundled
  # copies, and keep pkg-config from offering the host's.
  -DFEATURE_pkg_config=OFF
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF
  # Debian's source leaves out src/3rdparty/wintab, which tablet events on
  # Windows are built from. (direct2d stays on: turning it off breaks the
  # link of qwindows.dll in 6.4.)
  -DFEATURE_tabletevent=OFF
)
# The same choices for Qt 5's configure, which builds with qmake.
qt5_options=(
  -xplatform win32-g++ -device-option "CROSS_COMPILE=$triple-"
  -opensource -confirm-license -release -shared -silent
  -nomake examples -nomake tests
  -no-feature-network -no-feature-sql -no-sql-sqlite -no-sql-odbc
  -no-feature-printer -no-feature-concurrent -no-feature-xml -no-dbus
  -no-opengl -no-direct2d -no-feature-vulkan
  -no-icu -no-zstd -no-openssl -no-pkg-config
  -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-freetype
  -no-feature-tabletevent
)
if [ "$arch" = x64 ]; then
  qt_options=("${qt6_options[@]}")
else
  qt_options=("${qt5_options[@]}")
fi
jpeg_options=(
  -DCMAKE_BUILD_TYPE=Release
  # Static, so the program carries no libjpeg DLL of its own.
  -DENABLE_SHARED=OFF
  -DENABLE_STATIC=ON
  -DWITH_SIMD=ON
  -DREQUIRE_SIMD=ON
  -DWITH_TURBOJPEG=OFF
)

# Any change to the options or the toolchain gives a new prefix too.
recipe=$({ declare -p qt_options jpeg_options; cat "$here/mingw-w64.cmake"; } | sha256sum | cut -c1-8)
key="windows-${triple%%-*}-qt${qt_version}-jpeg${jpeg_version}-gcc${gxx_version}-${recipe}"
key=${key//:/_}   # an epoch's colon is trouble in search paths
prefix=$cache_root/$key
work=$cache_root/build-$key
stamp=$prefix/.complete

if [ -f "$stamp" ]; then
  say "already built: $prefix"
  echo "$prefix" >&3
  exit 0
fi
if $if_built; then
  say "not built yet: $prefix"
  exit 3
fi

if ! mkdir -p "$cache_root" 2>/dev/null || [ ! -w "$cache_root" ]; then
  "${sudo[@]}" install -d -o "$(id -u)" -g "$(id -g)" "$cache_root"
fi
# One build at a time per cache; a second run waits and then finds the stamp.
exec 9>"$cache_root/.lock"
flock 9
if [ -f "$stamp" ]; then
  say "already built: $prefix"
  echo "$prefix" >&3
  exit 0
fi

say "Qt $qt_version, $jpeg_source $jpeg_version, mingw-w64 g++ $gxx_version"
say "prefix: $prefix"
t0=$(date +%s)

# --- Debian's sources -------------------------------------------------------

# Source entries for the Debian suites already configured for binaries, with
# their URIs, components and keys, unless apt has a source entry for that URI
# and suite already. Both the deb822 and the one-line formats are read.
derive_source_entries() {
  local codename existing files=() f
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || die "/etc/os-release names no release"
  existing=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(SOURCESENTRY)' 'Target-Of: deb-src' |
    grep -v " $src_list:" | cut -d' ' -f1,2 | sort -u | tr '\n' '|')
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$src_list" ] && files+=("$f")
  done
  if [ ${#files[@]} -gt 0 ]; then
    awk -v codename="$codename" -v existing="|$existing" '
      BEGIN { RS = ""; FS = "\n" }
      function ours(suite) { return suite == codename || index(suite, codename "-") == 1 }
      {
        n = 0; types = ""; uris = ""; suites = ""; enabled = "yes"
        for (i = 1; i <= NF; i++) {
          line = $i
          if (line ~ /^#/) continue
          if (line ~ /^[ \t]/) { if (n) text[n] = text[n] "\n" line; continue }
          p = index(line, ":"); if (!p) continue
          n++; name[n] = tolower(substr(line, 1, p - 1)); text[n] = line
          val = substr(line, p + 1); gsub(/^[ \t]+|[ \t]+$/, "", val)
          if (name[n] == "types") types = " " val " "
          else if (name[n] == "uris") uris = val
          else if (name[n] == "suites") suites = val
          else if (name[n] == "enabled") enabled = tolower(val)
        }
        if (types !~ /[ \t]deb[ \t]/ || enabled == "no") next
        nu = split(uris, u, /[ \t]+/); ns = split(suites, s, /[ \t]+/)
        for (a = 1; a <= nu; a++) for (b = 1; b <= ns; b++) {
          uri = u[a]; sub(/\/*$/, "/", uri)
          if (!ours(s[b]) || index(existing, "|" uri " " s[b] "|") || seen[uri " " s[b]]++) continue
          print "Types: deb-src"; print "URIs: " u[a]; print "Suites: " s[b]
          for (i = 1; i <= n; i++)
            if (name[i] != "types" && name[i] != "uris" && name[i] != "suites" &&
                name[i] != "enabled" && name[i] != "architectures") print text[i]
          print ""
        }
      }' "${files[@]}"
  fi
  files=()
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && files+=("$f")
  done
  if [ ${#files[@]} -gt 0 ]; then
    awk -v codename="$codename" -v existing="|$existing" '
      function ours(suite) { return suite == codename || index(suite, codename "-") == 1 }
      $1 == "deb" {
        i = 2; opts = ""
        if ($2 ~ /^\[/) {
          for (; i <= NF; i++) { opts = opts " " $i; if ($i ~ /\]$/) { i++; break } }
          gsub(/\[|\]/, "", opts)
        }
        uri = $i; suite = $(i + 1); comps = ""
        for (j = i + 2; j <= NF && $j !~ /^#/; j++) comps = comps " " $j
        key = uri; sub(/\/*$/, "/", key); key = key " " suite
        if (!ours(suite) || index(existing, "|" key "|") || seen[key]++) next
        print "Types: deb-src"; print "URIs: " uri; print "Suites: " suite; print "Components:" comps
        no = split(opts, o, /[ \t]+/)
        for (k = 1; k <= no; k++) {
          if (o[k] ~ /^signed-by=/) print "Signed-By: " substr(o[k], 11)
          if (o[k] ~ /^trusted=/) print "Trusted: " substr(o[k], 9)
        }
        print ""
      }' "${files[@]}"
  fi
}

step_start "source entries"
if ! have_source "$qt_source" "$qt_version" || ! have_source "$jpeg_source" "$jpeg_version"; then
  entries=$(derive_source_entries)
  if [ -n "$entries" ]; then
    say "adding Debian's source entries as $src_list"
    printf '# Written by scripts/windows/build-deps.sh of hygiene-inspection: source\n# entries for the Debian suites configured for binaries, for "apt-get source".\n\n%s\n' \
      "$entries" | "${sudo[@]}" tee "$src_list" >/dev/null
  fi
  apt_get update
  # The archive keeps only its current version: an older qt6-base-dev here
  # needs upgrading first.
  have_source "$qt_source" "$qt_version" || die "no source of $qt_source $qt_version in apt's sources (upgrade $qt_dev?)"
  have_source "$jpeg_source" "$jpeg_version" || die "no source of $jpeg_source $jpeg_version in apt's sources"
fi
step_end

mkdir -p "$work/download" "$work/src"
# As root, apt downloads as its own user _apt, who needs to write there.
if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$work/download"; fi

# Debian's patches come with dpkg-source -x; the marker tells an unpacked tree
# from one a failed run left half done.
unpack() {  # source version
  local dir=$work/src/$1
  [ -f "$dir/.unpacked" ] && return
  rm -rf "$dir"
  (cd "$work/download" && apt-get source --download-only "$1=$2")
  dpkg-source -x "$work/download/${1}_${2#*:}.dsc" "$dir"
  touch "$dir/.unpacked"
}

step_start "sources"
unpack "$qt_source" "$qt_version"
unpack "$jpeg_source" "$jpeg_version"
step_end

# --- The builds -------------------------------------------------------------

# Someone else is usually compiling on this machine too.
jobs=$(nproc)
[ "$jobs" -le 2 ] || jobs=2
run() { nice -n 19 "$@"; }
# From inside the work folder: a relative path that slips through anywhere
# (CMake turns an untyped relative -D path into one below the current
# folder) then lands there, never in the caller's work tree.
cd "$work"

mkdir -p "$prefix"
# Qt's qt.toolchain.cmake, which consumers use, loads the toolchain it was
# built with from the path it had then: give it a copy that lives as long as
# the prefix, not one in a work tree that may move. The copy names the
# processor, so that a build for Qt 5, which has no qt.toolchain.cmake, takes
# it as its toolchain file as it stands.
{ echo "set(INSPECTION_WINDOWS_PROCESSOR $processor)"; cat "$here/mingw-w64.cmake"; } >"$prefix/mingw-w64.cmake"
toolchain=(-DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64.cmake" -DINSPECTION_WINDOWS_PREFIX="$prefix"
           -DCMAKE_INSTALL_PREFIX="$prefix")

# Qt once installed is kept even if what follows fails: a run after that
# starts at libjpeg-turbo.
if [ ! -f "$prefix/.qt-installed" ] && [ "$arch" = x64 ]; then
  step_start "Qt configure"
  run cmake -S "$work/src/$qt_source" -B "$work/qt-build" -G Ninja "${toolchain[@]}" "${qt_options[@]}"
  step_end

  step_start "Qt build and install"
  run cmake --build "$work/qt-build" --parallel "$jobs"
  run cmake --install "$work/qt-build"
  step_end
  qt_files=(bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6Test.dll lib/cmake/Qt6/qt.toolchain.cmake)
elif [ ! -f "$prefix/.qt-installed" ]; then
  # qmake's makefiles call the compilers by the plain triple: point that at
  # the posix flavour. An interrupted build resumes with make where it stopped,
  # since configuring again would rebuild everything.
  mkdir -p "$work/tools" "$work/qt-build"
  for tool in gcc g++; do ln -sf "/usr/bin/$triple-$tool-posix" "$work/tools/$triple-$tool"; done
  export PATH=$work/tools:$PATH
  if [ ! -f "$work/qt-build/.configured" ]; then
    step_start "Qt configure"
    (cd "$work/qt-build" && run "$work/src/$qt_source/configure" -prefix "$prefix" "${qt_options[@]}")
    touch "$work/qt-build/.configured"
    step_end
  fi

  step_start "Qt build and install"
  run make -C "$work/qt-build" -j "$jobs"
  run make -C "$work/qt-build" install
  step_end
  qt_files=(bin/Qt5Core.dll bin/Qt5Gui.dll bin/Qt5Widgets.dll bin/Qt5Test.dll lib/cmake/Qt5/Qt5Config.cmake
            plugins/styles/qwindowsvistastyle.dll)
fi
if [ ! -f "$prefix/.qt-installed" ]; then
  for f in "${qt_files[@]}" plugins/platforms/qwindows.dll; do
    [ -f "$prefix/$f" ] || die "Qt installed no $f"
  done
  touch "$prefix/.qt-installed"
  rm -rf "$work/qt-build"
fi

step_start "libjpeg-turbo"
run cmake -S "$work/src/$jpeg_source" -B "$work/jpeg-build" -G Ninja "${toolchain[@]}" "${jpeg_options[@]}"
run cmake --build "$work/jpeg-build" --parallel "$jobs"
run cmake --install "$work/jpeg-build"
step_end
[ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/include/jpeglib.h" ] ||
  die "libjpeg-turbo did not install into $prefix"

cd "$cache_root"
rm -rf "$work" || say "warning: could not remove $work"
total=$(( $(date +%s) - t0 ))
{
  echo "$qt_source $qt_version"
  echo "$jpeg_source $jpeg_version"
  echo "$compiler $gxx_version"
  echo "options ${qt_options[*]} | ${jpeg_options[*]}"
  printf '%s\n' "${timings[@]}"
  echo "built $(date -u +%Y-%m-%dT%H:%M:%SZ) in $((total / 60))m$((total % 60))s"
} >"$stamp"
printf 'build-deps: %s\n' "${timings[@]}"
say "done in $((total / 60))m$((total % 60))s: $prefix ($(du -sh "$prefix" | cut -f1))"
echo "$prefix" >&3
