#!/usr/bin/env bash
# The WebAssembly stage: builds the library and its tests with Debian's
# emscripten and runs them under node.
#
# Everything comes from Debian's archive (scripts/deps.sh web): emscripten,
# node, fast_float, and GoogleTest from Debian's googletest sources, built for
# WebAssembly once and kept under build/wasm/deps, so a rerun only builds the
# project.
#
# The tests:
#  - the library's tests, built for WebAssembly, run under node (the cases of
#    a fatal error skipped, saying why: no child process to die in; the
#    threaded tests not built);
#  - every example session rendered by the WebAssembly library, byte for byte
#    the same as the out.wav that this machine's player writes for it;
#  - the browser studio's engine, studio.wasm driven through the page's
#    engine.js, against this player's files and messages for the examples and
#    for sessions of its own (tests/web/engine_sessions).
#
#   scripts/wasm_test.sh [HOST_BUILD]
#
# The player that writes the expected files is built in HOST_BUILD, a
# configured build of this machine (scripts/test.sh passes its build/release,
# whose player is built already), or else in build/wasm/host, configured here.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${jobs:-$(nproc 2>/dev/null || echo 2)}"
work="$root/build/wasm"
host="$work/host" host_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOVERAR_WERROR=ON -DZOVERAR_TESTS=OFF -DZOVERAR_BENCHMARKS=OFF)
if [ $# -gt 0 ]; then host="$(realpath -m "$1")" host_options=(); fi
deps="$work/deps"
prefix="$deps/prefix"
expected="$work/expected"

say() { printf '== wasm: %s\n' "$*"; }

# emcc's JavaScript tools need the modules of Debian's node packages.
export NODE_PATH=/usr/share/nodejs

# Headers that are the same for every target, found on this machine: the
# emscripten toolchain searches its own system root alone.
header_dirs=(-DSIMDE_INCLUDE_DIR=/usr/include -DFAST_FLOAT_INCLUDE_DIR=/usr/include)

build_googletest() {
  local stamp="$prefix/googletest.built"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(dpkg-query -W -f='${Version}' googletest)" ] && return 0
  say "building GoogleTest for WebAssembly from /usr/src/googletest"
  rm -rf "$deps/googletest" "$prefix"
  emcmake cmake -S /usr/src/googletest -B "$deps/googletest" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -Dgtest_disable_pthreads=ON >"$deps/googletest.log" 2>&1
  cmake --build "$deps/googletest" -j "$jobs" >>"$deps/googletest.log" 2>&1
  cmake --install "$deps/googletest" >>"$deps/googletest.log"
  dpkg-query -W -f='${Version}' googletest >"$stamp"
}

# What this machine's player writes for every example: the bytes that the
# WebAssembly library must render.
write_expected() {
  say "writing the examples' WAV files with the player in $host"
  cmake -S "$root" -B "$host" "${host_options[@]}" >/dev/null
  cmake --build "$host" -j "$jobs" --target tono-run
  mkdir -p "$expected"
  local session name
  for session in "$root"/examples/*.txt; do
    name="$(basename "$session" .txt)"
    "$host/player/tono-run" -q -W -o "$expected/$name.wav" "$session" >/dev/null
  done
  # What the player says of the studio engine's sessions, and the out.wav it
  # writes where it writes one: run as a user runs it, echoing, in a folder
  # of its own.
  local sessions="$expected/engine" run="$expected/engine-run"
  mkdir -p "$sessions"
  for session in "$root"/tests/web/engine_sessions/*.txt; do
    name="$(basename "$session" .txt)"
    rm -rf "$run" && mkdir -p "$run"
    (cd "$run" && "$host/player/tono-run" -W "$session" >/dev/null 2>"$sessions/$name.err") || true
    if [ -f "$run/out.wav" ]; then mv "$run/out.wav" "$sessions/$name.wav"; else rm -f "$sessions/$name.wav"; fi
  done
  rm -rf "$run"
}

# Release (-O3), as the browser studio ships the library: scripts/web.sh
# builds its module in this very tree.
build_project() {
  say "building the library and its tests for WebAssembly"
  emcmake cmake -S "$root" -B "$work/lib" -DCMAKE_BUILD_TYPE=Release -DZOVERAR_WERROR=ON -DZOVERAR_TESTS=ON \
    -DZOVERAR_BENCHMARKS=OFF -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node "${header_dirs[@]}" \
    -DZOVERAR_EXPECTED_WAVS="$expected" >"$work/configure.log" 2>&1 ||
    { tail -n 30 "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/lib" -j "$jobs"
}

"$root/scripts/deps.sh" web
mkdir -p "$deps"
build_googletest
write_expected
build_project
say "running the library's tests under node"
ctest --test-dir "$work/lib" --output-on-failure -j "$jobs"
