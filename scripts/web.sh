#!/usr/bin/env bash
# Builds the show's web site (build/web/site: the page, its script and its wasm) and serves it
# on http://127.0.0.1:8080/ until interrupted. Any static web server can serve the folder.
#   scripts/web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
export NODE_PATH=/usr/share/nodejs  # emscripten's optimiser needs Debian's node modules
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)" --target quillmere_web
echo "the show's site is build/web/site; serving it at:"
exec node tests/web/serve.js build/web/site "$port"
