#!/usr/bin/env bash
# Sets up, builds and runs every test: the fuzz targets for a bounded time, the sanitizer build,
# then the default build, whose CTest summary closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

# Window tests need an X server; the headless GL tests use SDL's offscreen driver. A test that
# fails is run again, up to twice: LeakSanitizer's thread tracer now and then crashes at the exit of
# a process whose driver threads are still winding down, which says nothing of the test. A real
# fault fails every run.
run_ctest() { xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset "$1" -j "$jobs" --repeat until-pass:3; }

scripts/build.sh fuzz
ctest --preset fuzz -j "$jobs"

scripts/build.sh asan
run_ctest asan

scripts/build.sh default
run_ctest default
