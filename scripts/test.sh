#!/usr/bin/env bash
# The test suite, in two tiers.
#
#   scripts/test.sh [quick]
#
# With no argument, the full run: builds everything and runs every test
# twice, in a release build with warnings as errors, then under
# AddressSanitizer and UndefinedBehaviorSanitizer. Then the tests that run
# threads under ThreadSanitizer. Next, each fuzz target runs for FUZZ_SECONDS
# (default 60) from its seed corpus; any finding fails the script. Then the
# Windows build, tested under wine; then the WebAssembly build, tested under
# node; last, the studio page, tested in headless chromium.
#
# `quick`: the release build alone, and every test but those labelled
# `slow` (the seven-hour FLAC file), `device` (live playback, on ALSA's file
# device or a sound server of the test's own) and `windows`; a few minutes.
# It installs only the packages that are missing (which takes root), so once
# they are there it needs none.
#
# Both build with `jobs` parallel jobs, by default one per core.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${jobs:-$(nproc 2>/dev/null || echo 2)}"

case "${1:-}" in
  "") ;;
  quick)
    "$root/scripts/deps.sh"
    cmake -S "$root" -B "$root/build/release" -DZOVERAR_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$root/build/release" -j "$jobs"
    exec ctest --test-dir "$root/build/release" --output-on-failure -j "$jobs" -LE 'windows|slow|device'
    ;;
  *) echo "usage: $0 [quick]" >&2; exit 2 ;;
esac

# The Windows and WebAssembly stages' packages too, so that one install
# brings everything.
"$root/scripts/deps.sh" windows web

# Builds `build_target` (default: everything) in build/NAME and runs the tests
# labelled `test_label` (default: all). The tests of the Windows player,
# which the Windows stage adds to build/release, run in that stage only.
run() {
  local dir="$root/build/$1"; shift
  cmake -S "$root" -B "$dir" -DZOVERAR_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs" ${build_target:+--target "$build_target"}
  ${test_wrapper:-} ctest --test-dir "$dir" --output-on-failure -j "$jobs" ${test_label:+-L "$test_label"} -LE windows
}

run release -DCMAKE_BUILD_TYPE=RelWithDebInfo
run sanitize -DCMAKE_BUILD_TYPE=Debug -DZOVERAR_SANITIZE=ON -DZOVERAR_BENCHMARKS=OFF
# ThreadSanitizer, which no other sanitizer may join, in a build of its own
# that builds only the threaded tests and what they run. GCC 12's runtime
# fails at start ("unexpected memory mapping") on kernels that randomise
# mappings with more than 28 bits; the tests then run without that
# randomisation, which setarch turns off for them alone.
tsan_wrapper=""
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)" -gt 28 ]; then
  tsan_wrapper="setarch $(uname -m) -R"
fi
build_target=threaded_tests test_label=threads test_wrapper="$tsan_wrapper" \
  run tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOVERAR_TSAN=ON -DZOVERAR_BENCHMARKS=OFF

# The fuzz targets, built with clang in a build of their own and run side by
# side. New inputs collect in build/fuzz/corpus; a finding is written to
# build/fuzz/findings and the end of its log shown.
fuzz() {
  local dir="$root/build/fuzz" seconds="${FUZZ_SECONDS:-60}" failed=0 target pids=() i=0
  local targets=(voice_texts event_file render_paths)
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14 -DZOVERAR_FUZZ=ON -DZOVERAR_TESTS=OFF -DZOVERAR_BENCHMARKS=OFF
  cmake --build "$dir" -j "$jobs" --target "${targets[@]/#/fuzz_}"
  mkdir -p "$dir/findings"
  for target in "${targets[@]}"; do
    mkdir -p "$dir/corpus/$target"
    "$dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$dir/findings/$target-" "$dir/corpus/$target" "$root/tests/fuzz/corpus/$target" \
      > "$dir/$target.log" 2>&1 &
    pids+=("$!")
  done
  for target in "${targets[@]}"; do
    if wait "${pids[i]}"; then
      echo "fuzz_$target: $(awk '/^stat::number_of_executed_units/ { print $2 }' "$dir/$target.log") inputs, no finding"
    else
      failed=1
      echo "fuzz_$target: finding, in $dir/findings; end of $dir/$target.log:" >&2
      tail -n 60 "$dir/$target.log" >&2
    fi
    i=$((i + 1))
  done
  return "$failed"
}

fuzz

# Then the Windows build: cross-built with mingw-w64 and tested under wine,
# by the end-to-end tests of build/release, which are built already.
bash "$root/scripts/windows.sh" "$root/build/release"

# Then the WebAssembly build: the library's tests under node, and the
# examples rendered there against the WAV files of build/release's player.
bash "$root/scripts/wasm_test.sh" "$root/build/release"

# Last, the studio page built on it, in headless chromium: its downloads,
# playback and messages against the same player's files and text.
bash "$root/scripts/web_test.sh" "$root/build/release"
