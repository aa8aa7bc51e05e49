#!/usr/bin/env bash
# Fresh machine to the show: installs what is missing, builds, and runs the Linux show
# with the options given (--windowed, --fullscreen, --help, --version).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/linux/src/shell/sdl/quillmere "$@"
