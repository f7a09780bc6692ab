#!/usr/bin/env bash
# Builds tono-run and renders the bundled example session to ./out.wav.
# Give another session file as the first argument to render that instead.
#
# It installs only what building and running the player needs, and builds
# in a directory of its own, build/run, without the tests and benchmarks;
# scripts/test.sh installs the rest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
session="$(realpath "${1:-$root/examples/quick-start.txt}")"
"$root/scripts/deps.sh" run
build="$root/build/run"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOVERAR_TESTS=OFF -DZOVERAR_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target tono-run >/dev/null
"$build/player/tono-run" -W "$session"
echo "Wrote $(pwd)/out.wav. To play it live instead: $build/player/tono-run $session"
