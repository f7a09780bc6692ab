#!/usr/bin/env bash
# Checks that two builds of tono-run behave byte for byte alike: on every
# example session and on seeded random sessions, the echo, the dump (-D),
# the listing (--list), the messages, the exit status and the written
# out.wav (out.flac for the examples) must be the same. For a restructuring of the player: build the
# tree before it in a directory of its own and give both players.
#
#   bench/same_output.sh <before/tono-run> <after/tono-run> [random sessions]
set -uo pipefail
if [[ $# -lt 2 || ! -x "$1" || ! -x "$2" ]]; then
    echo "usage: $0 <tono-run before> <tono-run after> [random sessions, 200]" >&2
    exit 2
fi
before=$(realpath "$1")
after=$(realpath "$2")
count=${3:-200}
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/before" "$work/after" "$work/sessions"
runs=0
differ=0

# run_both <name> <arguments...>: runs each player in a folder of its own,
# standard input from /dev/null, and compares all it leaves behind.
run_both() {
    local name=$1
    shift
    local side player
    for side in before after; do
        player=$before
        [[ $side == after ]] && player=$after
        rm -f "$work/$side/out.wav" "$work/$side/out.flac"
        (cd "$work/$side" && "$player" "$@" </dev/null >stdout 2>stderr; echo $? >status)
        [[ -f "$work/$side/out.wav" ]] || : >"$work/$side/out.wav"
        [[ -f "$work/$side/out.flac" ]] || : >"$work/$side/out.flac"
    done
    runs=$((runs + 1))
    local what
    for what in stdout stderr status out.wav out.flac; do
        if ! cmp -s "$work/before/$what" "$work/after/$what"; then
            echo "DIFFERS: $name: $what (tono-run $*)"
            differ=$((differ + 1))
            return
        fi
    done
}

# Every way a session is run: echoed and written, quiet and written, the
# dump with the listing, and the listing alone under -q; then read from
# standard input.
run_modes() {
    local name=$1 session=$2
    run_both "$name -W" -W "$session"
    run_both "$name -q -W" -q -W "$session"
    run_both "$name -D --list" -D --list "$session"
    run_both "$name -q --list" -q --list "$session"
    for side in before after; do
        player=$before
        [[ $side == after ]] && player=$after
        (cd "$work/$side" && "$player" -q -D --list - <"$session" >stdout 2>stderr; echo $? >status)
    done
    runs=$((runs + 1))
    for what in stdout stderr status; do
        if ! cmp -s "$work/before/$what" "$work/after/$what"; then
            echo "DIFFERS: $name: $what (tono-run -q -D --list - < session)"
            differ=$((differ + 1))
            break
        fi
    done
}

for session in "$root"/examples/*.txt "$root"/examples/beds/*.txt; do
    run_modes "$(basename "$session")" "$session"
    run_both "$(basename "$session") -o out.flac" -q -o out.flac "$session"
done
run_both "missing file" -W "$work/sessions/none.txt"
run_both "missing file, quiet" -q --list "$work/sessions/none.txt"

# Random sessions: a few channels of short events of every kind, some too
# loud or held, some cut away by later lines, with comments and empty lines,
# any line ends and encodings; one in four with a refused line somewhere.
RANDOM=2026
specs=(- "200+4/10" "~180+6/25" "pink/30" "~brown/15" "300@4/10" "~A3+7/15" "m55+16/30" "C3+3.5/140"
       "~200+30000/20" "440@0/20" "~-" "60+10/90" "surf.flac/35" "~surf.flac/50")
bad=("1 2" "99999999999 0 200+4/10" "1 99999999999 -" "1 100 nonsense" "1 100 200+4/10/3" "x y z"
     "1 100 none.flac/20")
for ((n = 0; n < count; n++)); do
    file="$work/sessions/random-$n.txt"
    cp "$root/examples/beds/surf.flac" "$work/sessions/" 2>/dev/null
    {
        lines=$((RANDOM % 40 + 1))
        refused=$((RANDOM % 4 == 0 ? RANDOM % lines : -1))
        for ((l = 0; l < lines; l++)); do
            case $((RANDOM % 12)) in
                0) echo "# comment $l" ;;
                1) echo ;;
                # A null byte ends the event's text; the rest of the line is ignored.
                2) printf '%d %d %s\0after\n' $((RANDOM % 4)) $((RANDOM % 3000 - 200)) "${specs[RANDOM % ${#specs[@]}]}" ;;
                *) echo "$((RANDOM % 4)) $((RANDOM % 3000 - 200)) ${specs[RANDOM % ${#specs[@]}]}" ;;
            esac
            ((l == refused)) && echo "${bad[RANDOM % ${#bad[@]}]}"
        done
    } >"$file.lf"
    case $((RANDOM % 5)) in
        0) sed 's/$/\r/' "$file.lf" >"$file" ;;
        1) tr '\n' '\r' <"$file.lf" >"$file" ;;
        2) { printf '\xef\xbb\xbf'; cat "$file.lf"; } >"$file" ;;
        3) { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$file.lf"; } >"$file" ;;
        *) cp "$file.lf" "$file" ;;
    esac
    run_modes "random-$n" "$file"
done

echo "$runs runs, $differ differing"
((differ == 0))
