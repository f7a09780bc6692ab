#!/usr/bin/env bash
# What live playback costs the processor: 20 seconds of 8 channels (six
# beats, a pink noise bed and a pulse) played by tono-run on a JACK server
# of its own on the dummy driver, which takes sound in real time. Shows the
# whole process's processor time (user and system, GNU time) as a share of
# one core, and, where perf is installed and may sample this user's
# processes, the share of it spent in tono-run's own code (the render and
# the audio callback) rather than in the sound libraries and the kernel.
#
# Usage: bench/live_share.sh <path-to-tono-run> [repeats]
# Builds nothing: point it at a release build's tono-run. Needs /usr/bin/jackd
# and the ALSA plugin for JACK (libasound2-plugins). Each run is reported.
set -euo pipefail
source "$(dirname "$0")/common.sh"

player_from " [repeats]" "$@"
repeats=${2:-3}
command -v jackd > /dev/null || { echo "$0: needs jackd" >&2; exit 2; }

work=$(mktemp -d)
server=live-share-$$
jackd_pid=
cleanup() {
    [[ -n $jackd_pid ]] && kill "$jackd_pid" 2> /dev/null && wait "$jackd_pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

jackd --no-realtime -n "$server" -d dummy -r 44100 > jackd.log 2>&1 &
jackd_pid=$!
jack_wait -s "$server" -w -t 10 > /dev/null 2>&1 || { echo "$0: jackd did not start" >&2; cat jackd.log >&2; exit 1; }
echo 'pcm.!default { type jack playback_ports { 0 system:playback_1 1 system:playback_2 } }' > asound.conf
export JACK_DEFAULT_SERVER=$server ALSA_CONFIG_PATH=$work/asound.conf

awk 'BEGIN {
    for (c = 1; c <= 6; c++) printf "%d 0 %d+%d/8\n", c, 125 + 25 * c, 3 + c
    printf "7 0 pink/10\n8 0 300@6/8\n"
    for (c = 1; c <= 8; c++) printf "%d 20000 -\n", c
}' > live-8.txt

sampling=0
if command -v perf > /dev/null && perf record -q -o probe.data true > /dev/null 2>&1; then sampling=1; fi

echo "tono-run: $player"
echo "20 s of 8 channels (6 beats, a pink bed, a pulse) on JACK's dummy driver:"
for ((i = 0; i < repeats; i++)); do
    if ((sampling)); then
        perf record -q -F 10000 -o run.data /usr/bin/time -f "%e %U %S" -o time.txt "$player" live-8.txt \
            > /dev/null 2>&1
        own=$(perf report -i run.data --comm tono-run --sort dso -g none 2> /dev/null |
            awk '$2 == "tono-run" { sub("%", "", $1); print $1 }')
    else
        /usr/bin/time -f "%e %U %S" -o time.txt "$player" live-8.txt > /dev/null 2>&1
        own=
    fi
    read -r elapsed user system < time.txt
    awk -v e="$elapsed" -v u="$user" -v s="$system" -v own="${own:-}" 'BEGIN {
        whole = (u + s) / e * 100
        printf "  whole process %.2f %% of a core (%.2f s user, %.2f s system in %.1f s)", whole, u, s, e
        if (own != "") printf "; its own code %.2f %% of a core (%s %% of its samples)", whole * own / 100, own
        printf "\n" }'
done
