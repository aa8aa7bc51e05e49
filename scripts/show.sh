#!/usr/bin/env bash
# Fresh machine to the show: installs what is missing, builds, and runs the Linux show.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/linux/src/shell/sdl/quillmere
