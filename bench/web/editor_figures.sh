#!/usr/bin/env bash
# Figures of the studio page with large sessions in Debian's chromium,
# headless: a 1,000,000-line session and a 50 MiB one opened as files (time
# until the length and the picture stand, the whole browser's peak memory);
# the longest tasks on the page's thread after a key typed at the end of a
# 300,000-line and of the 1,000,000-line session, while the text is read and
# kept; keys typed at the end of the 300,000-line one (median time to the
# screen), at a steady pace and just after the pauses that start the
# reading and the keeping; and the page's load time and size.
#
# Usage: bench/web/editor_figures.sh [page-folder] [--trace FILE]
# --trace writes chromium's trace of the page after the key typed in the
# 300,000-line session to FILE (for the performance panel of chromium's
# developer tools).
# Builds nothing: needs the page (default build/web, scripts/web.sh builds
# it) and the test's node modules in build/web-test (scripts/web_test.sh
# installs them). Another folder holding a build of the page measures that
# one, for a figure before and after a change.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
page=$root/build/web
trace=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --trace) trace=(--trace "$(realpath -m "$2")"); shift 2 ;;
        -*) echo "usage: $0 [page-folder] [--trace FILE]" >&2; exit 2 ;;
        *) page=$1; shift ;;
    esac
done

[[ -f "$page/studio.wasm" ]] || { echo "$0: no $page/studio.wasm: run scripts/web.sh" >&2; exit 2; }
[[ -d "$root/build/web-test/node_modules/puppeteer-core" ]] ||
    { echo "$0: no puppeteer-core in build/web-test: run scripts/web_test.sh" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# <lines> event lines on 8 channels, 100 ms apart on each, every one a
# slide of the beat between 4 and 13 Hz; with a comment, when asked, to make
# the lines as long as people's commented sessions.
lines() {
    awk -v n="$1" -v comment="${2:-}" 'BEGIN {
        for (i = 0; i < n; i++) {
            c = i % 8 + 1
            printf "%d %d ~%d+%d/10%s\n", c, int(i / 8) * 100, 120 + 25 * c, 4 + i % 10,
                   comment == "" ? "" : sprintf("  # step %d of the descent, channel %d", int(i / 8), c)
        }
    }'
}
lines 1000000 > "$work/million-lines.txt"
lines 862000 commented > "$work/fifty-mib.txt"
lines 300000 > "$work/300k-lines.txt"

echo "cores: $(nproc); $(chromium --version 2> /dev/null | head -n 1)"
node "$root/bench/web/editor_figures.mjs" --page "$page" --modules "$root/build/web-test/node_modules" \
    --open "$work/million-lines.txt" --open "$work/fifty-mib.txt" \
    --edit "$work/300k-lines.txt" --edit "$work/million-lines.txt" --typing "$work/300k-lines.txt" "${trace[@]}"
