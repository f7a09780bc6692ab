#!/usr/bin/env bash
# Builds everything and runs every test twice: in a release build with
# warnings as errors, then under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
jobs="$(nproc 2>/dev/null || echo 2)"

run() {
  local dir="$root/build/$1"; shift
  cmake -S "$root" -B "$dir" -DZOVERAR_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run release -DCMAKE_BUILD_TYPE=RelWithDebInfo
run sanitize -DCMAKE_BUILD_TYPE=Debug -DZOVERAR_SANITIZE=ON -DZOVERAR_BENCHMARKS=OFF
