#!/usr/bin/env bash
# Figures of tono-run writing out.wav: frames rendered per second with one
# and with eight channels, and peak memory for a short and a long session,
# which must come out the same: the player renders through one fixed block
# buffer, whatever the length.
#
# Usage: bench/player_figures.sh <path-to-tono-run> [repeats]
# Builds nothing: point it at a release build's tono-run. Needs /usr/bin/time
# (GNU time). Sessions are generated in a temporary directory; out.wav there
# is a link to /dev/null, so the figures are the player's and the engine's,
# not the disk's.
set -euo pipefail
source "$(dirname "$0")/common.sh"

player_from " [repeats]" "$@"
repeats=${2:-3}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ln -s /dev/null out.wav

# The shared session of <minutes> minutes on <channels> channels, under a
# comment that names them.
minutes_session() {
    echo "# $1 minutes, $2 channels"
    session $(( $1 * 60000 )) "$2"
}

# Frames that tono-run -W writes for a session ending at <minutes> minutes.
frames_of() { echo $(( $1 * 60000 * 44 + 8800 )); }

# Runs tono-run -W on a file under GNU time; prints "<seconds> <max RSS kB>".
measure() {
    /usr/bin/time -f "%e %M" -o time.txt "$player" -W "$1" > /dev/null
    cat time.txt
}

best_rate() {
    local file=$1 frames=$2 best=0 secs rate
    for ((i = 0; i < repeats; i++)); do
        read -r secs _ < <(measure "$file")
        rate=$(awk -v f="$frames" -v s="$secs" 'BEGIN { if (s <= 0) s = 0.01; printf "%.0f", f / s }')
        (( rate > best )) && best=$rate
    done
    echo "$best"
}

echo "tono-run: $player"
echo
echo "Rendering to out.wav (30-minute session, best of $repeats runs):"
for channels in 1 8; do
    minutes_session 30 "$channels" > "speed-$channels.txt"
    frames=$(frames_of 30)
    rate=$(best_rate "speed-$channels.txt" "$frames")
    awk -v c="$channels" -v f="$frames" -v r="$rate" 'BEGIN {
        printf "  %d channel%s: %d frames at %.1f million frames/s (%.0fx real time)\n",
               c, (c == 1 ? " " : "s"), f, r / 1e6, r / 44100 }'
done

echo
echo "Peak memory (max RSS), one channel:"
declare -A rss
for minutes in 10 180; do
    minutes_session "$minutes" 1 > "memory-$minutes.txt"
    read -r secs kb < <(measure "memory-$minutes.txt")
    rss[$minutes]=$kb
    printf "  %3d minutes (%d frames): %d kB\n" "$minutes" "$(frames_of "$minutes")" "$kb"
done
memory_growth "${rss[10]}" "${rss[180]}"
