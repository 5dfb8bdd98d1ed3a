#!/usr/bin/env bash
# Sets up, builds and runs every test: the fuzz targets for a bounded time, the sanitizer build,
# then the default build. Each test runs once. Every stage runs whatever the ones before it did;
# the failures are listed at the end, and any failure fails the run.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh || exit 1
jobs=$(nproc)
logs=$(mktemp -d /tmp/gd-test-XXXXXX)
trap 'rm -rf "$logs"' EXIT
failures=()
passed=0 failed=0

# with_display <command...>: runs it with DISPLAY on an X server of its own (window tests need
# one; the headless GL tests use SDL's offscreen driver). The server picks a free number itself, so
# runs side by side never race for one, and never resets: it would refuse connections meanwhile,
# whenever its last client left.
with_display() {
  local number=$logs/display server code
  : >"$number"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$number" 2>/dev/null &
  server=$!
  for _ in $(seq 1200); do
    [ -s "$number" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$number" ]; then
    echo "the X server did not start"
    kill "$server" 2>/dev/null
    return 1
  fi
  DISPLAY=:$(head -n1 "$number") "$@"
  code=$?
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  return $code
}

# test_preset <preset>: builds it, then runs its tests.
test_preset() {
  local preset=$1 log=$logs/$1.log before=${#failures[@]}
  echo "=== $preset: build"
  if ! scripts/build.sh "$preset"; then
    failures+=("$preset: the build failed, so its tests did not run")
    return
  fi
  echo "=== $preset: tests"
  local run=(ctest --preset "$preset" -j "$jobs")
  [ "$preset" = fuzz ] || run=(with_display "${run[@]}")
  "${run[@]}" 2>&1 | tee "$log"
  local code=${PIPESTATUS[0]}
  # "N% tests passed, F tests failed out of T"
  local counts f t
  counts=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$log" | tail -n1)
  if [ -n "$counts" ]; then
    read -r f t <<<"$counts"
    failed=$(( failed + f )) passed=$(( passed + t - f ))
  fi
  while read -r line; do
    failures+=("$preset: $line")
  done < <(sed -n '/^The following tests FAILED:/,/^$/{/^[[:space:]]*[0-9]* - /p}' "$log" | sed 's/^[[:space:]]*//')
  if [ "$code" -ne 0 ] && [ ${#failures[@]} -eq "$before" ]; then
    failures+=("$preset: ctest ended with code $code")
  fi
}

test_preset fuzz
test_preset asan
test_preset default

echo
if [ ${#failures[@]} -gt 0 ]; then
  echo "Failures:"
  printf '  %s\n' "${failures[@]}"
else
  echo "Every stage passed."
fi
echo "total: $passed passed, $failed failed"
[ ${#failures[@]} -eq 0 ]
