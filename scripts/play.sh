#!/usr/bin/env bash
# Sets up, builds the player (with the show and modules it embeds, no tests or benchmarks) and
# plays the show. Arguments go to the player.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh default glimmerdusk
exec build/glimmerdusk "$@"
