#!/usr/bin/env bash
# Builds the score server and the web build, then serves the game at /play/ on loopback (or where
# --bind says) and prints the address to open. Options go to rdefence-server, e.g.
#   tools/play-web.sh --bind 192.168.1.20 --port 15003
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$(nproc)" --target rdefence-server
tools/web-build.sh build-web

build/rdefence-server --web build-web/site "$@" | while IFS= read -r line; do
  echo "$line"
  if [[ $line =~ ^listening\ on\ (.+):([0-9]+)$ ]]; then
    host=${BASH_REMATCH[1]}
    # Every address of the machine: offer the one a phone on the same network would use.
    [ "$host" = "0.0.0.0" ] && host=$(hostname -I 2> /dev/null | awk '{print $1}')
    echo "Open http://${host:-127.0.0.1}:${BASH_REMATCH[2]}/play/ in a browser (Ctrl-C stops the server)"
  fi
done
