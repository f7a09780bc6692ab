#!/usr/bin/env bash
# Installs the module with pip into a new virtual environment of Debian's
# Python, without a package index (numpy comes from the system's packages),
# and renders a session with the installed module.
#
#   tests/python/pip_install.sh PYTHON EXAMPLES
set -euo pipefail
python="$1" examples="$(realpath "$2")"
root="$(cd "$(dirname "$0")/../.." && pwd)"
env="$(mktemp -d)"
trap 'rm -rf "$env"' EXIT
"$python" -m venv --system-site-packages "$env"
"$env/bin/pip" install --quiet --no-build-isolation --no-index "$root/python"
cd "$env"
"$env/bin/python" - "$examples/quick-start.txt" <<'PY'
import sys, zoverar
assert zoverar.__file__.startswith(sys.prefix), zoverar.__file__
session = zoverar.Session.load(sys.argv[1])
frames = session.render()
assert frames.shape == (session.frames, 2), frames.shape
print("installed", zoverar.__file__, frames.shape)
PY
# Read whole before it is searched: grep -q would leave pip writing into a
# closed pipe, which pip reports as a failure.
shown="$("$env/bin/pip" show zoverar)"
grep -qx "Version: $("$env/bin/python" -c 'import zoverar; print(zoverar.__version__)')" <<<"$shown"
