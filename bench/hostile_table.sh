#!/usr/bin/env bash
# Plays each hostile show (hostile_show) with the built player, windowed under Xvfb, from its own
# folder in the disk mode /sm, and prints a table: the player's exit code, the time from the
# dialog's answer to the show window (the document's load), the whole run's wall time and its
# peak resident memory (/usr/bin/time -v). A screenshot of each show is left in its folder.
#   bench/hostile_table.sh [build folder] [work folder] [case...]
# PLAYER names another build's player to play the same shows with (the tools stay this build's);
# a run still going after LIMIT seconds (300 by default) is ended and shown as "killed"; with
# MEMORY_KB set, the player's address space is limited to that many kilobytes (ulimit -v), so a
# player without bounds fails its allocations there instead of taking the machine's memory.
set -uo pipefail
BUILD=$(realpath "${1:-build}")
PLAYER=${PLAYER:-$BUILD/glimmerdusk} LIMIT=${LIMIT:-300}
WORK=${2:-/tmp/glimmerdusk-hostile}
shift 2 2>/dev/null || shift $#
CASES=("$@")
[ ${#CASES[@]} -gt 0 ] || mapfile -t CASES < <("$BUILD/bench/hostile_show" | cut -f1)

if [ -z "${HOSTILE_INNER:-}" ]; then
  export HOSTILE_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$BUILD" "$WORK" "${CASES[@]}"
fi
export SDL_AUDIODRIVER=dummy XDG_STATE_HOME=$WORK/state
unset SDL_VIDEODRIVER GLIMMERDUSK_DEBUG

now() { date +%s%N; }
window() { # <geometry>: the id of the player's window of that size, once there
  for id in $(xdotool search --name '^Glimmerdusk$' 2>/dev/null); do
    xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: $1" && { echo "$id"; return 0; }
  done
  return 1
}

printf '| case | input | exit | load (s) | run (s) | show (s) | peak memory (MB) |\n|---|---|---|---|---|---|---|\n'
for name in "${CASES[@]}"; do
  dir=$WORK/$name
  rm -rf "$dir"; mkdir -p "$dir" "$WORK/state"
  line=$("$BUILD/bench/hostile_show" | grep -P "^$name\t")
  seconds=$(cut -f2 <<<"$line") what=$(cut -f3 <<<"$line")
  "$BUILD/bench/hostile_show" "$dir" "$name" &&
    "$BUILD/tools/build_show" "$dir/show.txt" "$dir/demo.dmo" "$BUILD/plasma.so" "$BUILD/blurplugin.so" &&
    "$BUILD/bench/hostile_show" swap "$dir" || { echo "| $name | cannot build the show |"; continue; }
  cp "$BUILD/content/music.mp3" "$dir/"
  (cd "$dir" && { [ -z "${MEMORY_KB:-}" ] || ulimit -v "$MEMORY_KB"; } &&
    exec /usr/bin/time -v -o "$dir/time.txt" "$PLAYER" /sm) >"$dir/log" 2>&1 &
  pid=$!
  load="-" shot=0 answered=""
  for _ in $(seq $((LIMIT * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    if [ -z "$answered" ] && id=$(window 494x194); then
      xdotool windowfocus --sync "$id" 2>/dev/null
      eval "$(xdotool getwindowgeometry --shell "$id")"
      xdotool mousemove $((X + 423)) $((Y + 180)) click 1; sleep 0.3   # "Fullscreen" off
      xdotool key --clearmodifiers Return; answered=$(now)
    fi
    for box in $(xdotool search --name '^(Load Error|Fatal Error)$' 2>/dev/null); do
      xdotool windowfocus --sync "$box" 2>/dev/null; xdotool key --clearmodifiers Return
    done
    if [ -n "$answered" ] && [ "$load" = "-" ] && window 640x480 >/dev/null; then
      load=$(awk -v a="$answered" -v b="$(now)" 'BEGIN { printf "%.1f", (b - a) / 1e9 }')
      shown=$(now)
    fi
    if [ "$load" != "-" ] && [ $shot = 0 ] && [ $(( ($(now) - shown) / 1000000 )) -gt 1500 ]; then
      import -window root "$dir/shot.png" 2>/dev/null; shot=1
    fi
    sleep 0.1
  done
  killed=""
  # The player, by its id (the child of /usr/bin/time), and for good: a frame it is stuck in
  # never reads the quit that a TERM becomes.
  kill -0 "$pid" 2>/dev/null && { killed=1; kill -KILL $(pgrep -P "$pid") 2>/dev/null; }
  wait "$pid"; code=$?
  run=$(grep -oP 'Elapsed \(wall clock\) time.*: \K.*' "$dir/time.txt" | awk -F: '{ printf "%.1f", NF == 2 ? $1 * 60 + $2 : $1 * 3600 + $2 * 60 + $3 }')
  peak=$(grep -oP 'Maximum resident set size \(kbytes\): \K[0-9]+' "$dir/time.txt" | awk '{ printf "%.0f", $1 / 1024 }')
  code=$(grep -oP 'Exit status: \K[0-9]+' "$dir/time.txt" || echo "$code")
  signal=$(grep -oP 'terminated by signal \K[0-9]+' "$dir/time.txt") && code="signal $signal"
  [ "$code" = "signal 6" ] && code=aborted
  [ -n "$killed" ] && code="killed" run=">$LIMIT" 
  printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$what" "$code" "$load" "$run" "$seconds" "$peak"
done
