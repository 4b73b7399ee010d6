#!/usr/bin/env bash
# Builds the web build and plays it in Debian's chromium through playwright-core (installed into
# tests/web from its lock file), against the given score server, then checks that the canvas's kept
# pictures draw what their calls draw. Prints a PASS or FAIL line for each.
# Usage: tools/web-test.sh SERVER_BINARY
set -euo pipefail
cd "$(dirname "$0")/.."

server=${1:?usage: tools/web-test.sh SERVER_BINARY}
tools/web-build.sh build-web
if [ ! -f tests/web/node_modules/playwright-core/package.json ] ||
   [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
rm -rf build-web/test-artifacts
node tests/web/play.test.mjs --server "$server" --site build-web/site --artifacts build-web/test-artifacts
node tests/web/server-page.test.mjs --server "$server" --artifacts build-web/test-artifacts
node tests/web/pictures.test.mjs --server "$server" --site build-web/site
