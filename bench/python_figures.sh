#!/usr/bin/env bash
# An hour of an 8-channel session into a numpy array with the Python module:
# the time it takes and its peak memory, against tono-run writing the same
# hour to out.wav on a memory file system, and against numpy computing the
# two sines of each channel's beat itself (float64 over the whole hour, as
# a researcher's own script would, without the slides).
#
# Usage: bench/python_figures.sh <path-to-tono-run> [python-package-folder] [python]
# The package folder defaults to the python/ beside the player's build
# folder (build/release/python); Debian's /usr/bin/python3 runs it. Builds
# nothing; needs /usr/bin/time (GNU time) and /dev/shm.
set -euo pipefail
source "$(dirname "$0")/common.sh"

player_from " [python-package-folder] [python]" "$@"
package=$(cd "${2:-$(dirname "$player")/../python}" && pwd)
python=${3:-/usr/bin/python3}

work=$(mktemp -d -p /dev/shm)
trap 'rm -rf "$work"' EXIT
cd "$work"

hour_ms=3591800  # 158,048,000 frames: an hour at 44100 a second
session $hour_ms 8 > hour.txt

# figure <what> <command...>: its wall time, processor time and peak memory.
figure() {
    local what=$1
    shift
    /usr/bin/time -f "%e %U %S %M" -o time.txt "$@" > /dev/null
    read -r wall user sys rss < time.txt
    awk -v w="$what" -v t="$wall" -v u="$user" -v s="$sys" -v r="$rss" 'BEGIN {
        printf "  %-44s %8.2f %8.2f %9.0f\n", w, t, u + s, r * 1024 / 1e6 }'
}

# The interpreter with the package, for a program given after it.
run_python=(env PYTHONPATH="$package" "$python" -c)

load='import zoverar; s = zoverar.Session.load("hour.txt")'
echo "cores: $(nproc); an hour of 8 channels ($(( hour_ms * 44 + 8800 )) frames, $(( (hour_ms * 44 + 8800) * 4 / 1000000 )) MB of int16 frames)"
printf "  %-44s %8s %8s %9s\n" "" seconds "cpu s" "peak MB"
figure "tono-run -W -o hour.wav (every core)" "$player" -q -W -o hour.wav hour.txt
figure "tono-run -W -o hour.wav --threads 1" "$player" -q --threads 1 -W -o hour.wav hour.txt
rm -f hour.wav
figure "import zoverar and load the session" "${run_python[@]}" "$load"
figure "s.render() (every core)" "${run_python[@]}" "$load; a = s.render()"
figure "s.render(threads=1)" "${run_python[@]}" "$load; a = s.render(threads=1)"
figure "s.render_float() (every core)" "${run_python[@]}" "$load; a = s.render_float()"
figure "s.blocks() of 65536 frames, each summed" "${run_python[@]}" "$load
for b in s.blocks(): b.sum()"
figure "s.write('hour.flac') (every core)" "${run_python[@]}" "$load; s.write('hour.flac')"
rm -f hour.flac
figure "numpy: 16 sines in float64, to int16" "${run_python[@]}" "
import numpy as np
n = $(( hour_ms * 44 + 8800 ))
t = np.arange(n) / 44100.0
mix = np.zeros((n, 2))
for c in range(1, 9):
    carrier, beat, amp = 120 + 25 * c, 10, 0.1
    mix[:, 0] += amp * np.sin(2 * np.pi * (carrier + beat / 2) * t)
    mix[:, 1] += amp * np.sin(2 * np.pi * (carrier - beat / 2) * t)
a = np.round(mix * 32767).astype(np.int16)"
figure "numpy: 16 sines in float32, to int16" "${run_python[@]}" "
import numpy as np
n = $(( hour_ms * 44 + 8800 ))
t = np.arange(n, dtype=np.float32) / np.float32(44100)
mix = np.zeros((n, 2), dtype=np.float32)
for c in range(1, 9):
    carrier, beat, amp = 120 + 25 * c, 10, 0.1
    mix[:, 0] += amp * np.sin(np.float32(2 * np.pi * (carrier + beat / 2)) * t)
    mix[:, 1] += amp * np.sin(np.float32(2 * np.pi * (carrier - beat / 2)) * t)
a = np.round(mix * 32767).astype(np.int16)"
