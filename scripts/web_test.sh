#!/usr/bin/env bash
# The studio page's stage: builds the page (scripts/web.sh), installs the
# browser test's node modules, and runs the page in Debian's chromium,
# headless, against the out.wav files and the messages of this machine's
# player; then the values of events moved in its picture
# (tests/web/picture_values_test.mjs); then its compressed downloads against
# the player's FLAC, Ogg and MP3 files (tests/web/formats_test.mjs); then the
# recordings a session names, given as files, a folder or a drop
# (tests/web/recordings_test.mjs).
#
#   scripts/web_test.sh [HOST_BUILD]
#
# The player is built in HOST_BUILD, a configured build of this machine
# (scripts/test.sh passes its build/release), or else in build/wasm/host, as
# scripts/wasm_test.sh does. The examples' out.wav files are those of
# build/wasm/expected, which scripts/wasm_test.sh writes; any that is
# missing or older than the player or its session is written here.
#
# puppeteer-core, at the version package-lock.json holds, is installed with
# `npm ci` in build/web-test (never in the source tree), again only when the
# lock file changes; it downloads no browser.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${jobs:-$(nproc 2>/dev/null || echo 2)}"
host="$root/build/wasm/host" host_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOVERAR_WERROR=ON -DZOVERAR_TESTS=OFF -DZOVERAR_BENCHMARKS=OFF)
if [ $# -gt 0 ]; then host="$1" host_options=(); fi
expected="$root/build/wasm/expected"
modules="$root/build/web-test"

say() { printf '== web: %s\n' "$*"; }

"$root/scripts/deps.sh" web
command -v npm >/dev/null || { echo "npm is missing: it comes with the nodejs package" >&2; exit 1; }

say "building the page in build/web"
bash "$root/scripts/web.sh"

write_expected() {
  cmake -S "$root" -B "$host" "${host_options[@]}" >/dev/null
  cmake --build "$host" -j "$jobs" --target tono-run
  local player="$host/player/tono-run" session wav
  mkdir -p "$expected"
  for session in "$root"/examples/*.txt; do
    wav="$expected/$(basename "$session" .txt).wav"
    if [ ! -f "$wav" ] || [ "$player" -nt "$wav" ] || [ "$session" -nt "$wav" ]; then
      say "writing $(basename "$wav") with the player in $host"
      "$player" -q -W -o "$wav" "$session" >/dev/null
    fi
  done
}
write_expected

install_modules() {
  local lock="$root/tests/web/package-lock.json"
  if [ -d "$modules/node_modules/puppeteer-core" ] && cmp -s "$lock" "$modules/package-lock.json"; then
    return 0
  fi
  say "installing puppeteer-core in $modules"
  rm -rf "$modules"
  mkdir -p "$modules"
  cp "$root/tests/web/package.json" "$lock" "$modules/"
  # The browser is Debian's chromium: never a download of puppeteer's own.
  (cd "$modules" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
}
install_modules

say "testing the page in $(chromium --version 2>/dev/null | head -n 1 || echo chromium)"
node --test-reporter=spec "$root/tests/web/studio_test.mjs" --page "$root/build/web-hooked" --shipped "$root/build/web" \
  --expected "$expected" \
  --player "$host/player/tono-run" --modules "$modules/node_modules"
say "testing the values moved in the picture"
node --test-reporter=spec "$root/tests/web/picture_values_test.mjs" --page "$root/build/web-hooked" \
  --modules "$modules/node_modules"
say "testing the compressed downloads"
# Their frames are read back with this machine's libsndfile.
g++ -std=c++20 -O2 "$root/tests/web/decode_sound.cpp" -lsndfile -o "$modules/decode_sound"
node --test-reporter=spec "$root/tests/web/formats_test.mjs" --page "$root/build/web-hooked" \
  --player "$host/player/tono-run" --modules "$modules/node_modules" --decoder "$modules/decode_sound"
say "testing the user's recordings"
node --test-reporter=spec "$root/tests/web/recordings_test.mjs" --page "$root/build/web-hooked" \
  --player "$host/player/tono-run" --modules "$modules/node_modules"
