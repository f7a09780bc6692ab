#!/usr/bin/env bash
# Builds the sound libraries of the player's compressed formats for
# WebAssembly, from Debian's own source packages at the versions this
# machine's player links: libsndfile with libFLAC, libogg, libvorbis,
# libopus, mpg123 and LAME, and libsoxr. Static libraries only, at -O2,
# without their programs, tests or documents, installed under
# build/wasm/codecs/prefix with pkg-config files; each library's stamp holds
# its version, so a second run builds nothing.
#
#   scripts/web_codecs.sh
#
# The studio's second module, codecs.wasm, links them (web/CMakeLists.txt,
# where the prefix is given as ZOVERAR_WEB_CODECS).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${jobs:-$(nproc 2>/dev/null || echo 2)}"
work="$root/build/wasm/codecs"
prefix="$work/prefix"

# Source package and its version, in rounds: the libraries of a round are
# built side by side (their configure steps run one check at a time), each
# after the rounds of the libraries it needs.
round1=("libogg 1.3.5-3" "opus 1.3.1-3" "lame 3.100-6" "mpg123 1.31.2-1+deb12u1" "libsoxr 0.1.3-4")
round2=("libvorbis 1.3.7-1" "flac 1.4.2+ds-2")
round3=("libsndfile 1.2.0-1+deb12u1")

say() { printf '== codecs: %s\n' "$*"; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# emcc's JavaScript tools need the modules of Debian's node packages.
export NODE_PATH=/usr/share/nodejs
export CFLAGS="-O2" CXXFLAGS="-O2"
# The configure checks run emcc hundreds of times: its check of itself once.
export EMCC_SKIP_SANITY_CHECK=1
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig" PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"

# Source packages need deb-src entries beside the deb ones, and package
# lists that include them: a file of this project's own, a copy of the
# system's Debian entries with their type turned to deb-src.
sources_ready=0
enable_source_packages() {
  [ "$sources_ready" -eq 0 ] || return 0
  local own=/etc/apt/sources.list.d/zoverar-src.sources system=/etc/apt/sources.list.d/debian.sources
  if [ ! -f "$own" ] && ! grep -qsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/*; then
    say "enabling source packages in $own"
    if [ -f "$system" ]; then
      sed -n 's/^Types:.*$/Types: deb-src/; /^#/!p' "$system" | as_root tee "$own" >/dev/null
    else
      sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list | as_root tee "${own%.sources}.list" >/dev/null
    fi
  fi
  "$root/scripts/deps.sh" web --update
  sources_ready=1
}

# The unpacked source tree of package $1 at version $2, Debian's patches
# applied, in $work/src; fetched only when it is not there yet.
source_tree() {
  local name="$1" version="$2" upstream tree
  upstream="${version%-*}"
  upstream="${upstream#*:}"
  tree="$work/src/$name-${upstream%+ds}"
  if [ ! -d "$tree" ]; then
    enable_source_packages
    mkdir -p "$work/src"
    (cd "$work/src" && apt-get source -qq -o APT::Sandbox::User=root "$name=$version" >/dev/null 2>&1) ||
      { echo "apt-get source $name=$version failed" >&2; exit 1; }
  fi
  [ -d "$tree" ] || tree="$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$name-*" | head -n 1)"
  [ -d "$tree" ] || { echo "apt-get source $name left no source tree" >&2; exit 1; }
  echo "$tree"
}

# The size checks of some libraries run a program: under node, which reads
# the module from its file rather than fetching it.
cmake_build() {
  local src="$1" log="$2"
  shift 2
  emcmake cmake -S "$src" -B "$src/wasm-build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE=-O2 \
    -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW \
    -DBUILD_TESTING=OFF "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" "$@" >"$log" 2>&1
  cmake --build "$src/wasm-build" -j "$jobs" >>"$log" 2>&1
  cmake --install "$src/wasm-build" >>"$log" 2>&1
}

# Debian's current config.sub and config.guess replace the package's older
# ones, as Debian's own builds do: those know no emscripten.
configure_build() {
  local src="$1" log="$2"
  shift 2
  find "$src" \( -name config.sub -o -name config.guess \) -exec sh -c 'cp "/usr/share/misc/$(basename "$1")" "$1"' _ {} \;
  (cd "$src" && emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" \
    --disable-shared --enable-static "$@" >"$log" 2>&1 &&
    emmake make -j "$jobs" >>"$log" 2>&1 && emmake make install >>"$log" 2>&1)
}

build_one() {
  local name="$1" version="$2" stamp="$prefix/$1.built" src log
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ] && return 0
  src="$(source_tree "$name" "$version")"
  log="$work/$name.log"
  say "building $name $version for WebAssembly"
  local started=$SECONDS
  rm -rf "$src/wasm-build"
  case "$name" in
    libogg) cmake_build "$src" "$log" -DINSTALL_DOCS=OFF ;;
    libvorbis) cmake_build "$src" "$log" ;;
    # Its CMake files in the release lack a piece; its configure is whole.
    opus) configure_build "$src" "$log" --disable-doc --disable-extra-programs --disable-rtcd --disable-intrinsics \
      --disable-stack-protector ;;
    flac) cmake_build "$src" "$log" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF -DBUILD_CXXLIBS=OFF \
      -DINSTALL_MANPAGES=OFF -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF -DENABLE_64_BIT_WORDS=OFF -DWITH_OGG=ON ;;
    lame) configure_build "$src" "$log" --disable-frontend --disable-decoder --disable-gtktest --disable-analyzer-hooks ;;
    mpg123) configure_build "$src" "$log" --with-cpu=generic_fpu --enable-modules=no --with-default-audio=dummy \
      --with-audio=dummy --enable-network=no --enable-ipv6=no ;;
    libsoxr) cmake_build "$src" "$log" -DBUILD_EXAMPLES=OFF -DBUILD_TESTS=OFF -DWITH_OPENMP=OFF -DWITH_LSR_BINDINGS=OFF \
      -DWITH_CR32S=OFF -DWITH_CR64S=OFF -DWITH_VR32=OFF -DWITH_PFFFT=ON -DWITH_AVFFT=OFF ;;
    libsndfile) cmake_build "$src" "$log" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DENABLE_CPACK=OFF \
      -DENABLE_PACKAGE_CONFIG=OFF -DINSTALL_PKGCONFIG_MODULE=ON -DINSTALL_MANPAGES=OFF -DENABLE_EXTERNAL_LIBS=ON \
      -DENABLE_MPEG=ON -DBUILD_REGTEST=OFF -DCMAKE_DISABLE_FIND_PACKAGE_ALSA=ON -DCMAKE_DISABLE_FIND_PACKAGE_Sqlite3=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON -DCMAKE_DISABLE_FIND_PACKAGE_Speex=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_Sndio=ON ;;
  esac || { tail -n 30 "$log" >&2; exit 1; }
  say "$name built in $((SECONDS - started)) s"
  echo "$version" >"$stamp"
}

"$root/scripts/deps.sh" web
mkdir -p "$prefix"
# Fetched first, one at a time: apt-get keeps one lock.
for entry in "${round1[@]}" "${round2[@]}" "${round3[@]}"; do
  # shellcheck disable=SC2086
  set -- $entry
  if [ ! -f "$prefix/$1.built" ] || [ "$(cat "$prefix/$1.built")" != "$2" ]; then source_tree "$1" "$2" >/dev/null; fi
done
build_round() {
  local entry pids=() pid failed=0
  for entry in "$@"; do
    # shellcheck disable=SC2086
    build_one $entry &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [ "$failed" -eq 0 ] || exit 1
}
started=$SECONDS
build_round "${round1[@]}"
build_round "${round2[@]}"
build_round "${round3[@]}"
say "the sound libraries are in $prefix ($((SECONDS - started)) s)"
