#!/usr/bin/env bash
# Builds the web build (the game as WebAssembly, its page and packed data) into build-web/site with
# Debian's emscripten. Usage: tools/web-build.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-web}
# Debian's emscripten finds acorn, which it needs to link, only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ ! -f "$build/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
fi
cmake --build "$build" -j "$(nproc)" --target rdefence_web
