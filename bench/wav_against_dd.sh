#!/usr/bin/env bash
# tono-run -W against dd: one hour of sound (158,048,000 frames, 632 MB) on
# 1, 8 and 32 channels rendered to out.wav on a memory file system, each
# paired with dd writing the same number of bytes to the same file system,
# and the ratio of the two; then peak memory of a 10-minute and a 3-hour
# session, which must come out the same: the render holds a fixed number of
# chunk buffers per thread, whatever the length.
#
# Usage: bench/wav_against_dd.sh <path-to-tono-run> [repeats] [threads]
# Builds nothing: point it at a release build's tono-run. Each figure is the
# best of `repeats` runs (default 3), tono-run and dd taking turns, each
# writing a fresh file. `threads` is passed as --threads when given. Needs
# /usr/bin/time (GNU time) and /dev/shm.
set -euo pipefail
source "$(dirname "$0")/common.sh"

player_from " [repeats] [threads]" "$@"
repeats=${2:-3}
threads=()
[[ $# -ge 3 ]] && threads=(--threads "$3")

work=$(mktemp -d -p /dev/shm)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Latest event times for an hour (158,048,000 frames = 44 x 3591800 + 8800),
# 10 minutes and 3 hours of frames.
hour_ms=3591800
frames_of() { echo $(( $1 * 44 + 8800 )); }

seconds() {  # <command...>: elapsed seconds under GNU time
    /usr/bin/time -f "%e" -o time.txt "$@" > /dev/null 2>&1
    cat time.txt
}
best() { sort -g | head -1; }

echo "tono-run: $player${threads:+ ${threads[*]}}"
echo "cores: $(nproc), work directory: $work ($(df -h --output=fstype "$work" | tail -1 | tr -d ' '))"
echo
echo "One hour to out.wav ($(frames_of $hour_ms) frames, $(( 44 + 4 * $(frames_of $hour_ms) )) bytes), best of $repeats:"
declare -A goal=([1]=1.3 [8]=2 [32]=5)
for channels in 1 8 32; do
    session $hour_ms "$channels" > "hour-$channels.txt"
    bytes=$(( 44 + 4 * $(frames_of $hour_ms) ))
    : > tono.times
    : > dd.times
    for ((i = 0; i < repeats; i++)); do
        rm -f out.wav dd.out
        seconds "$player" "${threads[@]}" -W "hour-$channels.txt" >> tono.times
        [[ $(stat -c %s out.wav) == "$bytes" ]] || { echo "$0: out.wav has the wrong size" >&2; exit 1; }
        rm -f out.wav
        seconds dd if=/dev/zero of=dd.out bs=1M count="$bytes" iflag=count_bytes >> dd.times
        rm -f dd.out
    done
    awk -v c="$channels" -v t="$(best < tono.times)" -v d="$(best < dd.times)" -v g="${goal[$channels]}" 'BEGIN {
        if (d <= 0) d = 0.01
        printf "  %2d channel%s: tono-run %.2f s, dd %.2f s, ratio %.2f (goal <= %s)%s\n",
               c, (c == 1 ? " " : "s"), t, d, t / d, g, (t / d > g ? "  <-- above goal" : "") }'
done

echo
echo "Peak memory (max RSS) of tono-run -W, 8 channels:"
declare -A rss
for minutes in 10 180; do
    ms=$(( minutes * 60000 ))
    session $ms 8 > "memory-$minutes.txt"
    rm -f out.wav
    /usr/bin/time -f "%M" -o rss.txt "$player" "${threads[@]}" -W "memory-$minutes.txt" > /dev/null
    rss[$minutes]=$(cat rss.txt)
    printf "  %3d minutes (%d frames): %d kB\n" "$minutes" "$(frames_of $ms)" "${rss[$minutes]}"
done
rm -f out.wav
memory_growth "${rss[10]}" "${rss[180]}"
