# What the figure scripts share; each sources this file.

# player_from <usage> <arguments...>: sets `player` to the absolute path of
# the first argument, a tono-run, or ends the script with its usage line
# (<usage> being what follows the path in it). GNU time takes the figures.
player_from() {
    local usage=$1
    shift
    if [[ $# -lt 1 || ! -x "$1" ]]; then
        echo "usage: $0 <path-to-tono-run>$usage" >&2
        exit 2
    fi
    player=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    if [[ ! -x /usr/bin/time ]]; then
        echo "$0: needs /usr/bin/time (GNU time)" >&2
        exit 2
    fi
}

# A session whose latest event is at <ms> milliseconds on <channels>
# channels: each channel fades in over 10 s, slides its beat between 4 and
# 14 Hz once a minute, and fades out at the end. The amplitudes add up to 80 %.
session() {
    local ms=$1 channels=$2
    awk -v ms="$ms" -v channels="$channels" 'BEGIN {
        amp = 80 / channels
        for (c = 1; c <= channels; c++) {
            carrier = 120 + 25 * c
            printf "%d 10000 ~%d+10/%g\n", c, carrier, amp
            for (t = 60000; t < ms; t += 60000)
                printf "%d %d ~%d+%d/%g\n", c, t, carrier, ((t / 60000) % 2 ? 4 : 14), amp
            printf "%d %d ~-\n", c, ms
        }
    }'
}

# memory_growth <short kB> <long kB>: how much more peak memory the long
# session took, marked when it is more than 5 % either way.
memory_growth() {
    awk -v a="$1" -v b="$2" 'BEGIN {
        d = (b - a) / a * 100
        printf "  difference: %+.1f %%%s\n", d, (d > 5 || d < -5 ? "  <-- grows with length" : "") }'
}
