#!/usr/bin/env bash
# Sets up, builds and starts the client.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
if [ ! -x build/bin/pelkoclient ]; then
    echo "The client program (pelkoclient) does not exist yet; the libraries that do exist were built into build/bin."
    exit 0
fi
exec build/bin/pelkoclient "$@"
