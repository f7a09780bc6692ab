#!/usr/bin/env bash
# An hour of an 8-channel session written to each output format: the time
# it takes, the processor time, peak memory and the file's size, WAV first
# for comparison. The files go to a memory file system, so the figures are
# the render's and the encoder's, not the disk's.
#
# Usage: bench/format_figures.sh <path-to-tono-run> [repeats] [threads]
# Builds nothing: point it at a release build's tono-run. Each figure is the
# best of `repeats` runs (default 1). `threads` is passed as --threads when
# given. Needs /usr/bin/time (GNU time) and /dev/shm.
set -euo pipefail
source "$(dirname "$0")/common.sh"

player_from " [repeats] [threads]" "$@"
repeats=${2:-1}
threads=()
[[ $# -ge 3 ]] && threads=(--threads "$3")

work=$(mktemp -d -p /dev/shm)
trap 'rm -rf "$work"' EXIT
cd "$work"

hour_ms=3591800  # 158,048,000 frames: an hour at 44100 a second
session $hour_ms 8 > hour.txt

echo "tono-run: $player${threads:+ ${threads[*]}}"
echo "cores: $(nproc); an hour of 8 channels ($(( hour_ms * 44 + 8800 )) frames), best of $repeats:"
printf "  %-6s %9s %9s %9s %12s %9s\n" format seconds "cpu s" "peak kB" bytes "kbit/s"
for format in wav flac ogg opus mp3; do
    best_line=""
    for ((i = 0; i < repeats; i++)); do
        rm -f "hour.$format"
        /usr/bin/time -f "%e %U %S %M" -o time.txt "$player" "${threads[@]}" -W -o "hour.$format" hour.txt > /dev/null
        read -r wall user sys rss < time.txt
        line="$wall $(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }') $rss $(stat -c %s "hour.$format")"
        if [[ -z "$best_line" ]] || awk -v a="$wall" -v b="${best_line%% *}" 'BEGIN { exit !(a < b) }'; then
            best_line=$line
        fi
    done
    read -r wall cpu rss bytes <<< "$best_line"
    awk -v f="$format" -v w="$wall" -v c="$cpu" -v r="$rss" -v b="$bytes" 'BEGIN {
        printf "  %-6s %9.2f %9.2f %9d %12d %9.1f\n", f, w, c, r, b, b * 8 / 3600 / 1000 }'
    rm -f "hour.$format"
done
