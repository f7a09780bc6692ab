#!/usr/bin/env bash
# Makes examples/beds/surf.flac, the bed of examples/beds/surf-under-theta.txt:
# six seconds of surf, brown noise through a low-pass filter that swells
# and ebbs once in the six seconds, so that it loops along its own swell.
# Made from sox's own noise with its repeatable random numbers (-R), so the
# project ships no recording of unknown origin, and a rerun gives the same
# file with the same sox.
#
#   scripts/make-surf-bed.sh [OUTPUT]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/examples/beds/surf.flac}"
sox -R -n -r 44100 -b 16 -c 1 --comment "" "$out" \
  synth 6 brownnoise lowpass 900 tremolo 0.1666667 85 gain -n -3
