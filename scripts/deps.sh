#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
#
#   scripts/deps.sh [run] [windows] [web] [--update]
#
# Without `run`, everything the tests, the benchmarks and the fuzz targets
# need; with it, only what building and running tono-run needs (a build
# with ZOVERAR_TESTS=OFF and ZOVERAR_BENCHMARKS=OFF, as scripts/run-example.sh
# makes). `windows` adds those of the Windows stage (scripts/windows.sh);
# `web` those of the WebAssembly stage and the studio page's browser test
# (scripts/wasm_test.sh, scripts/web.sh, scripts/web_test.sh);
# --update refreshes the package lists even when nothing is missing, as
# fetching a source package needs. Installing takes root (or sudo); without
# either it only says what is missing.
set -euo pipefail

run_packages=(
  cmake g++ make pkg-config            # the build
  portaudio19-dev                      # live playback
  libasound2-dev libjack-jackd2-dev    # quieting the host audio libraries
  libcairo2-dev                        # tono-run --plot
  libsndfile1-dev libsoxr-dev          # tono-run -W to .flac .ogg .opus .mp3; the tests read files back
)
test_packages=(
  libgtest-dev libgmock-dev            # tests
  libsimde-dev                         # tests: the AVX-512 loops on an emulation of the instructions
  librsvg2-bin poppler-utils           # tests: reading SVG and PDF plots back
  help2man man-db bash-completion      # the manual page and the completion, and their tests
  dpkg-dev file                        # the Debian package (cpack -G DEB) and its test
  libbenchmark-dev time                # benchmarks and their figures
  clang-14 libclang-rt-14-dev          # fuzz targets (libFuzzer)
  jackd2 libasound2-plugins            # tests: live playback on a sound server that dies
  flac vorbis-tools mp3val             # tests: strict decoders of compressed files cut short
  sox                                  # scripts/make-surf-bed.sh: the example's bed of surf
  pybind11-dev python3-pybind11        # the Python module (python/)
  python3-dev python3-numpy            # ... its build and its arrays
  python3-pytest python3-soundfile     # ... its tests, which read the files it writes back
  python3-venv python3-setuptools python3-wheel  # ... pip install ./python into a virtual environment
)
windows_packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix  # the cross compiler
  binutils-mingw-w64-x86-64                              # its objdump, for the player's imports
  wine wine64                                            # runs the tests
  googletest                                             # GoogleTest's sources
  dpkg-dev xz-utils                                      # unpacking PortAudio's sources
  zip unzip                                              # the zip of the Windows player, and its test
)
web_packages=(
  emscripten nodejs                    # the library compiled to WebAssembly, its tests run under node
  libfast-float-dev                    # reading decimals where the C++ library lacks from_chars for double
  googletest                           # GoogleTest's sources, built for WebAssembly
  chromium                             # the studio page's headless browser test (scripts/web_test.sh)
  dpkg-dev xz-utils bzip2              # unpacking the sound libraries' source packages (scripts/web_codecs.sh)
  autotools-dev                        # config.sub that knows emscripten, for LAME's and mpg123's configure
)

update=0 only_run=0 windows=0 web=0
for arg in "$@"; do
  case "$arg" in
    run) only_run=1 ;;
    windows) windows=1 ;;
    web) web=1 ;;
    --update) update=1 ;;
    *) echo "usage: $0 [run] [windows] [web] [--update]" >&2; exit 2 ;;
  esac
done
packages=("${run_packages[@]}")
[ "$only_run" -eq 1 ] || packages+=("${test_packages[@]}")
[ "$windows" -eq 0 ] || packages+=("${windows_packages[@]}")
[ "$web" -eq 0 ] || packages+=("${web_packages[@]}")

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
