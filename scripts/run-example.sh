#!/usr/bin/env bash
# Builds tono-run and renders the bundled example session to ./out.wav.
# Give another session file as the first argument to render that instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
session="$(realpath "${1:-$root/examples/quick-start.txt}")"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build/release" -j "$(nproc 2>/dev/null || echo 2)" --target tono-run >/dev/null
"$root/build/release/player/tono-run" -W "$session"
echo "Wrote $(pwd)/out.wav. To play it live instead: $root/build/release/player/tono-run $session"
