#!/usr/bin/env bash
# Sets up, builds and plays the show.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh default
exec build/glimmerdusk "$@"
