#!/usr/bin/env bash
# tono-run -W against dd: one hour of sound (158,048,000 frames, 632 MB) on
# 1, 8 and 32 channels rendered to out.wav on a memory file system, each
# paired with dd writing the same number of bytes to the same file system,
# and the ratio of the two; the same for an hour of one binaural channel
# over a noise bed and for 32 channels and 15 minutes with both pinned to
# two cores (taskset -c 0,1), as on a small laptop; then peak
# memory of a 10-minute and a 3-hour session, which must come out the same:
# the render holds a fixed number of chunk buffers per thread, whatever the
# length.
#
# Usage: bench/wav_against_dd.sh <path-to-tono-run> [repeats] [threads]
# Builds nothing: point it at a release build's tono-run. Each figure is the
# best of `repeats` runs (default 3), tono-run and dd taking turns, each
# writing a fresh file. `threads` is passed as --threads when given. Needs
# /usr/bin/time (GNU time) and /dev/shm; the pinned figure needs taskset and
# cores 0 and 1.
set -euo pipefail
source "$(dirname "$0")/common.sh"

player_from " [repeats] [threads]" "$@"
repeats=${2:-3}
threads=()
[[ $# -ge 3 ]] && threads=(--threads "$3")

work=$(mktemp -d -p /dev/shm)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Latest event times for an hour (158,048,000 frames = 44 x 3591800 + 8800);
# the frames of a session whose latest event is at <ms>.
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
# against_dd <label> <goal> <session file> <latest event ms> [pinning
# command...]: the best of `repeats` runs of tono-run and of dd writing as
# many bytes, taking turns, each under the pinning command when one is
# given, and their ratio against the goal.
against_dd() {
    local label=$1 goal=$2 file=$3 ms=$4
    shift 4
    local bytes=$(( 44 + 4 * $(frames_of "$ms") ))
    : > tono.times
    : > dd.times
    for ((i = 0; i < repeats; i++)); do
        rm -f out.wav dd.out
        seconds "$@" "$player" "${threads[@]}" -W "$file" >> tono.times
        [[ $(stat -c %s out.wav) == "$bytes" ]] || { echo "$0: out.wav has the wrong size" >&2; exit 1; }
        rm -f out.wav
        seconds "$@" dd if=/dev/zero of=dd.out bs=1M count="$bytes" iflag=count_bytes >> dd.times
        rm -f dd.out
    done
    awk -v l="$label" -v t="$(best < tono.times)" -v d="$(best < dd.times)" -v g="$goal" 'BEGIN {
        if (d <= 0) d = 0.01
        printf "  %s: tono-run %.2f s, dd %.2f s, ratio %.2f (goal <= %s)%s\n",
               l, t, d, t / d, g, (t / d > g ? "  <-- above goal" : "") }'
}

echo "One hour to out.wav ($(frames_of $hour_ms) frames, $(( 44 + 4 * $(frames_of $hour_ms) )) bytes), best of $repeats:"
declare -A goal=([1]=1.0 [8]=2 [32]=5)
for channels in 1 8 32; do
    session $hour_ms "$channels" > "hour-$channels.txt"
    against_dd "$(printf "%2d channel%s" "$channels" "$([[ $channels == 1 ]] && echo " " || echo s)")" \
        "${goal[$channels]}" "hour-$channels.txt" $hour_ms
done

# One binaural channel over a noise bed that turns from pink to brown over
# the hour: the beat's loop and the noise's crossfade, the costliest of its
# loops.
bed_session() {
    local ms=$1
    awk -v ms="$ms" 'BEGIN {
        printf "1 10000 ~200+10/40\n"
        for (t = 60000; t < ms; t += 60000) printf "1 %d ~200+%d/40\n", t, ((t / 60000) % 2 ? 4 : 14)
        printf "1 %d ~-\n", ms
        printf "2 10000 ~pink/30\n2 %d ~brown/30\n2 %d ~-\n", ms - 10000, ms
    }'
}

echo
echo "One hour of 1 binaural channel over a noise bed (pink turning brown), tono-run and dd both on cores 0 and 1, best of $repeats:"
if command -v taskset > /dev/null && taskset -c 0,1 true 2> /dev/null; then
    bed_session $hour_ms > hour-bed.txt
    against_dd "1 channel over a bed on 2 cores" 1.5 hour-bed.txt $hour_ms taskset -c 0,1
else
    echo "  skipped: no taskset, or cores 0 and 1 are not this process's to use"
fi

quarter_ms=$(( 15 * 60000 ))
echo
echo "15 minutes of 32 channels ($(frames_of $quarter_ms) frames), tono-run and dd both on cores 0 and 1, best of $repeats:"
if command -v taskset > /dev/null && taskset -c 0,1 true 2> /dev/null; then
    session $quarter_ms 32 > quarter-32.txt
    against_dd "32 channels on 2 cores" 4.5 quarter-32.txt $quarter_ms taskset -c 0,1
else
    echo "  skipped: no taskset, or cores 0 and 1 are not this process's to use"
fi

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
