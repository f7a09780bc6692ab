#!/usr/bin/env bash
# The Windows stage: cross-builds the project for 64-bit Windows with
# mingw-w64, statically, and runs its tests under wine.
#
# Everything comes from Debian's archive: the cross compiler and wine as
# packages, PortAudio (WMME host API) from Debian's own source package and
# GoogleTest from Debian's googletest sources, both built for Windows once
# and kept under build/windows/deps, so a rerun only builds the project.
#
# The tests:
#  - the library's tests, built for Windows, run under wine;
#  - the player's end-to-end tests, built for this machine, drive the Windows
#    tono-run.exe through wine (the cases that apply to a Windows program);
#  - out.wav of every example, and of a copy of it with CR LF line ends,
#    byte for byte the same as the Linux player's;
#  - live playback through wine's audio into ALSA's file device, which
#    receives exactly the frames of out.wav;
#  - the zip for Windows users (build/windows/tono-run-VERSION-windows-x64.zip):
#    what it holds, and its player run from where it unpacks.
#
#   scripts/windows.sh [HOST_BUILD]
#
# The end-to-end tests are built in HOST_BUILD, a configured build of this
# machine (scripts/test.sh passes its build/release, whose player and tests
# are built already), or else in build/windows/host, configured here.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${jobs:-$(nproc 2>/dev/null || echo 2)}"
work="$root/build/windows"
host="$work/host" host_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOVERAR_WERROR=ON -DZOVERAR_BENCHMARKS=OFF)
if [ $# -gt 0 ]; then host="$1" host_options=(); fi
deps="$work/deps"
prefix="$deps/prefix"
triplet=x86_64-w64-mingw32

say() { printf '== windows: %s\n' "$*"; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Source packages need deb-src entries beside the deb ones, and package
# lists that include them. The entries go in a file of this project's own,
# a copy of the system's Debian entries with their type turned to deb-src,
# so the system's own files stay as they are.
enable_source_packages() {
  local own=/etc/apt/sources.list.d/zoverar-src.sources system=/etc/apt/sources.list.d/debian.sources
  if [ ! -f "$own" ] && ! grep -qsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/*; then
    say "enabling source packages in $own"
    if [ -f "$system" ]; then
      sed -n 's/^Types:.*$/Types: deb-src/; /^#/!p' "$system" | as_root tee "$own" >/dev/null
    else
      sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list | as_root tee "${own%.sources}.list" >/dev/null
    fi
  fi
  "$root/scripts/deps.sh" windows --update
}

build_portaudio() {
  local stamp="$prefix/portaudio.built"
  [ -f "$stamp" ] && return 0
  say "building PortAudio for Windows from Debian's source package"
  enable_source_packages
  rm -rf "$deps/portaudio"
  mkdir -p "$deps/portaudio" "$prefix"
  (cd "$deps/portaudio" && apt-get source -qq -o APT::Sandbox::User=root portaudio19 >/dev/null)
  local src
  src="$(find "$deps/portaudio" -mindepth 1 -maxdepth 1 -type d -name 'portaudio19-*' | head -n 1)"
  [ -n "$src" ] || { echo "apt-get source portaudio19 left no source tree" >&2; exit 1; }
  (
    cd "$src"
    ./configure --host="$triplet" CC="$triplet-gcc-posix" --with-winapi=wmme \
      --enable-static --disable-shared --prefix="$prefix" >"$deps/portaudio/configure.log" 2>&1
    make -j "$jobs" >"$deps/portaudio/make.log" 2>&1
    make install >>"$deps/portaudio/make.log" 2>&1
  ) || { tail -n 20 "$deps/portaudio/configure.log" "$deps/portaudio/make.log" >&2; exit 1; }
  basename "$src" >"$stamp"
}

build_googletest() {
  local stamp="$prefix/googletest.built"
  [ -f "$stamp" ] && return 0
  say "building GoogleTest for Windows from /usr/src/googletest"
  rm -rf "$deps/googletest"
  cmake -S /usr/src/googletest -B "$deps/googletest" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" >"$deps/googletest.log"
  cmake --build "$deps/googletest" -j "$jobs" >>"$deps/googletest.log"
  cmake --install "$deps/googletest" >>"$deps/googletest.log"
  dpkg-query -W -f='${Version}\n' googletest >"$stamp"
}

build_project() {
  say "cross-building the project"
  cmake -S "$root" -B "$work/cross" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOVERAR_WERROR=ON \
    -DZOVERAR_BENCHMARKS=OFF -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
  cmake --build "$work/cross" -j "$jobs"
}

# The player must run on a bare Windows: it may import system DLLs only.
check_imports() {
  local exe="$work/cross/player/tono-run.exe" dlls
  dlls="$("$triplet-objdump" -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)"
  say "tono-run.exe imports: $(echo $dlls)"
  local system_dlls=' kernel32.dll msvcrt.dll user32.dll advapi32.dll ole32.dll winmm.dll shell32.dll '
  for dll in $dlls; do
    case "$system_dlls" in
      *" $dll "*) ;;
      *) echo "tono-run.exe needs $dll, which Windows does not bring" >&2; exit 1 ;;
    esac
  done
}

# The zip to hand to a Windows user: a folder holding tono-run.exe, the
# README as text and the example sessions, both with CR LF line ends.
make_zip() {
  local version stage name
  version="$(sed -n 's/^project(zoverar VERSION \([^ ]*\) .*/\1/p' "$root/CMakeLists.txt")"
  name="tono-run-$version-windows-x64"
  stage="$work/zip"
  zip_file="$work/$name.zip"
  say "packing $zip_file"
  rm -rf "$stage" "$zip_file"
  mkdir -p "$stage/$name/examples"
  cp "$work/cross/player/tono-run.exe" "$stage/$name/"
  sed 's/\r*$/\r/' "$root/README.md" >"$stage/$name/README.txt"
  for example in "$root"/examples/*.txt; do
    sed 's/\r*$/\r/' "$example" >"$stage/$name/examples/$(basename "$example")"
  done
  (cd "$stage" && zip -q -r -X "$zip_file" "$name")
}

# The host's build of the player and of the end-to-end tests, which drive
# the Windows player through wine. A HOST_BUILD keeps its own settings.
build_host() {
  say "building the Linux player and the end-to-end tests in $host"
  cmake -S "$root" -B "$host" "${host_options[@]}" -DZOVERAR_WINDOWS_PLAYER="$work/cross/player/tono-run.exe" \
    -DZOVERAR_WINDOWS_ZIP="$zip_file" >/dev/null
  cmake --build "$host" -j "$jobs" --target tono-run zoverar_windows_tests
}

# A private wine prefix in the build directory, its server started and
# warmed first: a fresh prefix is made on the first start, which takes far
# longer than any test should wait. Wine's audio goes to ALSA alone, so that
# a test can point the default device at a file. The server and what it
# started hold no pipe of the caller's and end with this script.
start_wine() {
  export WINEPREFIX="$work/wineprefix" WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winepulse.drv=d"
  mkdir -p "$WINEPREFIX"
  local wineserver
  wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver)"
  trap '"'"$wineserver"'" -k >/dev/null 2>&1 || true' EXIT
  # Refused, and harmless, when a server of this prefix is running already.
  "$wineserver" -p </dev/null >/dev/null 2>&1 || true
  say "starting wine"
  "$wine" cmd /c exit </dev/null >/dev/null 2>&1 || { echo "wine does not start" >&2; exit 1; }
}

wine="$(command -v wine64 || true)"
[ -n "$wine" ] || wine=/usr/lib/wine/wine64

"$root/scripts/deps.sh" windows
mkdir -p "$deps"
build_portaudio
build_googletest
build_project
check_imports
make_zip
start_wine
build_host

say "running the library's tests under wine"
ctest --test-dir "$work/cross" --output-on-failure -j "$jobs"
say "running the end-to-end tests of tono-run.exe"
ctest --test-dir "$host" --output-on-failure -j "$jobs" -L windows
