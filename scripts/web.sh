#!/usr/bin/env bash
# Builds the browser studio into build/web/: the static page, the engine
# compiled to WebAssembly (studio.wasm), the codec module with the player's
# encoder (codecs.wasm and codecs.js, over the sound libraries that
# scripts/web_codecs.sh builds once) and the example sessions; and into
# build/web-hooked/ the same page with the browser test's hooks. Any web
# server can serve the folder; with --serve, python's serves it on
# http://127.0.0.1:8000/ until interrupted.
#
#   scripts/web.sh [--serve]
#
# The module is built in build/wasm/lib, the tree in which
# scripts/wasm_test.sh builds the library and its tests for WebAssembly, so
# that a run of both builds the library once. A tree made here builds no
# tests; one that wasm_test.sh made keeps its own settings.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${jobs:-$(nproc 2>/dev/null || echo 2)}"
tree="$root/build/wasm/lib"
page="$root/build/web"
# The page's npm packages (the editor and the bundler), at the versions
# web/package-lock.json holds, installed with `npm ci` outside the source tree.
modules="$root/build/web-node"

serve=0
for arg in "$@"; do
  case "$arg" in
    --serve) serve=1 ;;
    *) echo "usage: $0 [--serve]" >&2; exit 2 ;;
  esac
done

say() { printf '== web: %s\n' "$*"; }

# emcc's JavaScript tools need the modules of Debian's node packages.
export NODE_PATH=/usr/share/nodejs

"$root/scripts/deps.sh" web
command -v npm >/dev/null || { echo "npm is missing: it comes with the nodejs package" >&2; exit 1; }

install_modules() {
  local lock="$root/web/package-lock.json"
  if [ -d "$modules/node_modules/esbuild" ] && cmp -s "$lock" "$modules/package-lock.json"; then
    return 0
  fi
  say "installing the page's packages in $modules"
  rm -rf "$modules"
  mkdir -p "$modules"
  cp "$root/web/package.json" "$lock" "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error)
}
install_modules

bash "$root/scripts/web_codecs.sh"
codecs="$root/build/wasm/codecs/prefix"
mkdir -p "$root/build/wasm"
if [ -f "$tree/CMakeCache.txt" ]; then
  cmake "$tree" -DZOVERAR_WEB_DIR="$page" -DZOVERAR_WEB_TEST_DIR="$page-hooked" -DZOVERAR_WEB_MODULES="$modules/node_modules" -DZOVERAR_WEB_CODECS="$codecs" >"$root/build/wasm/web-configure.log" 2>&1 ||
    { tail -n 30 "$root/build/wasm/web-configure.log" >&2; exit 1; }
else
  say "configuring $tree for WebAssembly"
  # Headers that are the same for every target, found on this machine: the
  # emscripten toolchain searches its own system root alone.
  emcmake cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DZOVERAR_WERROR=ON \
    -DZOVERAR_TESTS=OFF -DZOVERAR_BENCHMARKS=OFF \
    -DSIMDE_INCLUDE_DIR=/usr/include -DFAST_FLOAT_INCLUDE_DIR=/usr/include \
    -DZOVERAR_WEB_DIR="$page" -DZOVERAR_WEB_TEST_DIR="$page-hooked" -DZOVERAR_WEB_MODULES="$modules/node_modules" -DZOVERAR_WEB_CODECS="$codecs" >"$root/build/wasm/web-configure.log" 2>&1 ||
    { tail -n 30 "$root/build/wasm/web-configure.log" >&2; exit 1; }
fi
say "building the studio into $page"
cmake --build "$tree" -j "$jobs" --target studio_page

if [ "$serve" -eq 1 ]; then
  say "serving $page on http://127.0.0.1:8000/ (Ctrl-C ends)"
  exec python3 -m http.server 8000 --bind 127.0.0.1 --directory "$page"
fi
