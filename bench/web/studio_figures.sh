#!/usr/bin/env bash
# Figures of the studio page in Debian's chromium, headless: the time from
# clicking Download to a whole out.wav of an hour of 8 channels (the shared
# session of bench/common.sh), the worklet's processor time per 128-frame
# quantum for 8 channels, studio.wasm's size compressed, and the page's
# load time.
#
# Usage: bench/web/studio_figures.sh [repeats] [path-to-tono-run]
# Builds nothing: needs the page with the test's hooks in build/web-hooked
# (scripts/web.sh builds it beside build/web) and the test's
# node modules in build/web-test (scripts/web_test.sh installs them). Each
# figure is the best of `repeats` runs (default 3). With a tono-run, the
# hour's download is also held to the file that player writes. Run it under
# `taskset -c 0,1` for a machine of two cores.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
root="$(cd "$(dirname "$0")/../.." && pwd)"
repeats=${1:-3}
player=${2:-}

[[ -f "$root/build/web-hooked/studio.wasm" ]] || { echo "$0: no build/web-hooked/studio.wasm: run scripts/web.sh" >&2; exit 2; }
[[ -d "$root/build/web-test/node_modules/puppeteer-core" ]] ||
    { echo "$0: no puppeteer-core in build/web-test: run scripts/web_test.sh" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

hour_ms=3591800  # 158,048,000 frames: an hour at 44100 a second
session $hour_ms 8 > "$work/hour.txt"
# Eight channels of every kind a live session mixes: six beats, a pink
# noise bed and a pulse, as bench/live_share.sh plays them.
awk 'BEGIN {
    for (c = 1; c <= 6; c++) printf "%d 0 %d+%d/8\n", c, 125 + 25 * c, 3 + c
    printf "7 0 pink/10\n8 0 300@6/8\n"
    for (c = 1; c <= 8; c++) printf "%d 600000 -\n", c
}' > "$work/mix.txt"

args=(--page "$root/build/web-hooked" --modules "$root/build/web-test/node_modules" --hour "$work/hour.txt"
      --mix "$work/mix.txt" --repeats "$repeats")
if [[ -n $player ]]; then
    "$player" -q -W -o "$work/hour.wav" "$work/hour.txt" > /dev/null
    args+=(--hour-wav "$work/hour.wav")
fi
echo "cores: $(nproc); $(chromium --version 2> /dev/null | head -n 1)"
node "$root/bench/web/studio_figures.mjs" "${args[@]}"
