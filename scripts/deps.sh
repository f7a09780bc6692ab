#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Installing takes root (or sudo); without either it only says what is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config            # the build
  portaudio19-dev                      # live playback
  libasound2-dev libjack-jackd2-dev    # quieting the host audio libraries
  libgtest-dev libgmock-dev            # tests
  libsndfile1-dev                      # tests: reading out.wav back
  libcairo2-dev                        # tono-run --plot
  librsvg2-bin poppler-utils           # tests: reading SVG and PDF plots back
  libbenchmark-dev time                # benchmarks and their figures
  jackd2 libasound2-plugins            # tests: live playback on a sound server that dies
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "Missing packages and no root to install them: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
