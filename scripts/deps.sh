#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
#
#   scripts/deps.sh [windows] [--update]
#
# `windows` adds those of the Windows stage (scripts/windows.sh); --update
# refreshes the package lists even when nothing is missing, as fetching a
# source package needs. Installing takes root (or sudo); without either it
# only says what is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config            # the build
  portaudio19-dev                      # live playback
  libasound2-dev libjack-jackd2-dev    # quieting the host audio libraries
  libgtest-dev libgmock-dev            # tests
  libsndfile1-dev libsoxr-dev          # tono-run -W to .flac .ogg .opus .mp3; tests read files back
  libcairo2-dev                        # tono-run --plot
  librsvg2-bin poppler-utils           # tests: reading SVG and PDF plots back
  libbenchmark-dev time                # benchmarks and their figures
  clang-14 libclang-rt-14-dev          # fuzz targets (libFuzzer)
  jackd2 libasound2-plugins            # tests: live playback on a sound server that dies
)
windows_packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix  # the cross compiler
  binutils-mingw-w64-x86-64                              # its objdump, for the player's imports
  wine wine64                                            # runs the tests
  googletest                                             # GoogleTest's sources
  dpkg-dev xz-utils                                      # unpacking PortAudio's sources
)

update=0
for arg in "$@"; do
  case "$arg" in
    windows) packages+=("${windows_packages[@]}") ;;
    --update) update=1 ;;
    *) echo "usage: $0 [windows] [--update]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ "$update" -eq 0 ] && exit 0

[ ${#missing[@]} -eq 0 ] || echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
elif [ ${#missing[@]} -gt 0 ]; then
  echo "Missing packages and no root to install them: ${missing[*]}" >&2
  exit 1
else
  echo "No root to refresh the package lists" >&2
  exit 1
fi

# Waits for another apt-get or dpkg on the machine rather than failing.
apt_get() {
  local tries=0
  until "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"; do
    tries=$((tries + 1))
    [ "$tries" -lt 20 ] || return 1
    sleep 15
  done
}

apt_get update -qq
[ ${#missing[@]} -eq 0 ] || apt_get install -y -qq --no-install-recommends "${missing[@]}"
