#!/usr/bin/env bash
# End-to-end cases: the built program started as a user would, in an X server of its own, its
# dialogs answered with xdotool.
#   e2e.sh <case> <program> <e2e_tool> <content folder> <module folder> <shots folder>
set -uo pipefail

CASE=$1 PROGRAM=$2 TOOL=$3 CONTENT=$4 MODULES=$5 SHOTS=$6

if [ -z "${E2E_INNER:-}" ]; then
  # Each case gets an X server of its own, whose number the server picks itself among the free
  # ones and reports once it takes connections, so cases running side by side (and other
  # checkouts' cases) never share or race for one. 800 x 600 is its one mode, so a fullscreen
  # show at 800 x 600 fits. No reset: a server resets whenever its last client leaves, refusing
  # connections meanwhile, and every xdotool call here is a client that leaves.
  number=$(mktemp /tmp/gd-e2e-display-XXXXXX)
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$number" 2>/dev/null &
  server=$!
  inner=""
  trap 'kill $inner "$server" 2>/dev/null; rm -f "$number"' EXIT
  trap 'exit 1' INT TERM # a time-out still ends the case and the server
  for _ in $(seq 2400); do
    [ -n "$(head -n1 "$number")" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
  done
  SERVER=$(head -n1 "$number")
  [ -n "$SERVER" ] || { echo "FAIL ($CASE): the X server did not start"; exit 1; }
  DISPLAY=:$SERVER E2E_INNER=1 "$0" "$@" &
  inner=$!
  wait "$inner"
  result=$?
  inner=""
  exit $result
fi

WORK=$(mktemp -d /tmp/gd-e2e-XXXXXX)
# A program left over, even one a debugger left stopped, must not outlive its case.
trap 'kill -KILL "$PID" 2>/dev/null; kill "$BOXES" 2>/dev/null; rm -rf "$WORK"' EXIT
trap 'exit 1' INT TERM
PID="" BOXES=""
mkdir -p "$SHOTS" "$WORK/state"
cp "$PROGRAM" "$WORK/glimmerdusk"
# The video driver is SDL's own choice, as it is for a user; leaks are checked in sanitizer builds
# (a leak fails the case through the exit code).
export XDG_STATE_HOME=$WORK/state SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$WORK/audio.raw
unset GLIMMERDUSK_DEBUG SDL_VIDEODRIVER

fail() {
  echo "FAIL ($CASE): $*"
  echo "--- windows:"; xwininfo -root -tree 2>/dev/null | grep -v '(has no name)' | head -20
  echo "--- program output:"; cat "$WORK/log" 2>/dev/null
  if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null && command -v gdb >/dev/null; then
    echo "--- where it is:"; timeout -s KILL 20 gdb -batch -p "$PID" </dev/null -ex "thread apply all bt 12" 2>/dev/null | grep -E '^#|^Thread'
  fi
  exit 1
}

# start <args...>: the program from its own folder, in the background.
start() { (cd "$WORK" && exec ./glimmerdusk "$@") >"$WORK/log" 2>&1 & PID=$!; }

# wait_window <name> [seconds] [geometry]: the id of a window with exactly that name (and size).
wait_window() {
  local name=$1 limit=${2:-60} size=${3:-} id
  for _ in $(seq $(( limit * 20 ))); do
    for id in $(xdotool search --name "^$name\$" 2>/dev/null); do
      if [ -z "$size" ] || xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: $size"; then
        echo "$id"; return 0
      fi
    done
    kill -0 "$PID" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

press() { xdotool windowfocus --sync "$1" 2>/dev/null; xdotool key --clearmodifiers "$2"; }

# click <window> <x> <y>: a click at a place in the window, once it has the focus and has drawn.
click() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  xdotool windowfocus --sync "$1" 2>/dev/null
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $(( X + $2 )) $(( Y + $3 )); sleep 0.3; xdotool click 1; sleep 0.2
}

# wait_exit <seconds>: sets CODE, or fails when the program is still running.
wait_exit() {
  for _ in $(seq $(( $1 * 10 ))); do
    if ! kill -0 "$PID" 2>/dev/null; then wait "$PID"; CODE=$?; PID=""; return 0; fi
    sleep 0.1
  done
  fail "still running after $1 s"
}

# Dismisses every message box as it comes, noting its title.
answer_boxes() {
  ( while true; do
      for title in "Load Error" "Fatal Error"; do
        for id in $(xdotool search --name "^$title\$" 2>/dev/null); do
          echo "$title" >>"$WORK/boxes"; press "$id" Return; sleep 0.3
        done
      done
      sleep 0.1
    done ) & BOXES=$!
}

# is_nonuniform <image> [crop]: the picture (or the crop of it) is not one flat colour.
is_nonuniform() {
  local sd
  sd=$(convert "$1" ${2:+-crop "$2"} -colorspace Gray -format '%[fx:standard_deviation]' info: 2>/dev/null) || return 1
  awk -v s="$sd" 'BEGIN { exit !(s > 0.05) }'
}
nonuniform() { is_nonuniform "$@" || fail "$1 is nearly uniform${2:+ over $2}"; }

# wait_picture <window or root> <shot> [crop]: waits until the window shows a picture there, not
# one flat colour (it has drawn), and keeps it as the shot. The limit is on a hang.
wait_picture() {
  local until=$(( SECONDS + 120 ))
  while [ $SECONDS -lt $until ]; do
    import -window "$1" "$2" 2>/dev/null && is_nonuniform "$2" "${3:-}" && return 0
    kill -0 "$PID" 2>/dev/null || fail "the program ended before it drew ${2##*/}"
    sleep 0.2
  done
  fail "nothing drawn for ${2##*/} in two minutes"
}

# dark_pixels <window> <crop>: how many of the crop's pixels are near black.
dark_pixels() {
  import -window "$1" "$WORK/dark.png" 2>/dev/null || { echo -1; return; }
  convert "$WORK/dark.png" -crop "$2" +repage -colorspace Gray -negate -threshold 70% -format '%[fx:round(mean*w*h)]' info:
}

# cursor_is <shown|hidden>: the pointer, moved into the middle of the screen, looks so within a minute.
cursor_is() {
  local now=""
  xdotool mousemove 400 300
  for _ in $(seq 600); do now=$("$TOOL" cursor); [ "$now" = "$1" ] && return 0; sleep 0.1; done
  fail "the cursor is ${now:-unknown}, expected $1"
}

same() { cmp -s "$1" "$2" || fail "$1 differs from $2"; }

expect_code() { [ "$CODE" = "$1" ] || fail "exit code $CODE, expected $1"; }

dialog_then() { # <key>: answers the settings dialog
  local id; id=$(wait_window Glimmerdusk 60 494x194) || fail "no settings dialog"
  press "$id" "$1"
}

show_window() { wait_window Glimmerdusk 120 800x600 || fail "no 800 x 600 show window"; }

export_files() { (cd "$WORK" && ./glimmerdusk "$1") >"$WORK/log" 2>&1 || fail "export $1 failed"; }

# said <title> <text>: a box with that title and text was asked for (every box is also written to
# standard error; where the server has no fonts for it, SDL shows none and returns at once).
said() { grep -qF "$1: $2" "$WORK/log" || fail "no \"$1\" box saying \"$2\""; }

# bad_input <args> <exit code> <fatal text> [<load error text>]
bad_input() {
  answer_boxes; start $1; dialog_then Return; wait_exit 120; expect_code "$2"
  said "Fatal Error" "$3"
  [ -z "${4:-}" ] || said "Load Error" "$4"
}

case $CASE in
  dialog)
    start
    id=$(wait_window Glimmerdusk 60 494x194) || fail "no settings dialog"
    # Centred on the 800 x 600 screen: 494 x 194 from (153, 203).
    wait_picture root "$SHOTS/dialog.png" 400x194+153+203   # the picture
    nonuniform "$SHOTS/dialog.png" 94x194+553+203           # the controls, drawn with it
    cursor_is shown
    click "$id" 448 69   # "exit"
    wait_exit 120; expect_code 0
    [ ! -e "$WORK/audio.raw" ] || fail "exit opened the audio output"
    [ ! -e "$WORK/state/glimmerdusk/stubs.txt" ] || fail "exit loaded the audio module"
    ;;
  www|www-browser)
    # A stand-in browser notes the arguments it was started with, one a line.
    mkdir -p "$WORK/bin"
    name=xdg-open; [ "$CASE" = www-browser ] && name=browse
    printf '#!/bin/sh\nfor a in "$@"; do echo "$a"; done >"%s/opened"\n' "$WORK" >"$WORK/bin/$name"
    chmod +x "$WORK/bin/$name"
    expected=$E2E_WEB_ADDRESS
    if [ "$CASE" = www-browser ]; then
      export BROWSER="missing-one:browse --new-tab '%s'"; expected=$(printf -- '--new-tab\n%s' "$E2E_WEB_ADDRESS")
    fi
    PATH=$WORK/bin start
    id=$(wait_window Glimmerdusk 60 494x194) || fail "no settings dialog"
    click "$id" 448 118   # "www"
    for _ in $(seq 600); do [ -s "$WORK/opened" ] && break; sleep 0.1; done
    [ "$(cat "$WORK/opened" 2>/dev/null)" = "$expected" ] || fail "the browser got: $(cat "$WORK/opened" 2>/dev/null)"
    kill -0 "$PID" || fail "www closed the dialog"
    press "$id" Escape; wait_exit 120; expect_code 0
    ;;
  play)
    # The whole show, fullscreen: a first frame, the end on its own, and the soundtrack heard. The
    # show's clock is the music's, which never runs ahead of the sound handed to the output.
    start
    dialog_then Return
    began=$(date +%s)
    id=$(show_window)
    wait_picture "$id" "$SHOTS/show.png"
    wait_exit $(( E2E_SHOW_SECONDS * 4 )); expect_code 0
    took=$(( $(date +%s) - began ))
    [ "$took" -ge $(( E2E_SHOW_SECONDS - 1 )) ] || fail "the show ended after $took s, before its end"
    "$TOOL" sound "$CONTENT/music.mp3" "$WORK/audio.raw" || fail "the sound is not the soundtrack"
    ;;
  loading)
    export_files /em
    "$TOOL" pad "$WORK/demo.dmo" "$WORK/demo.dmo" 1500000 || fail "cannot pad the document"
    start /sm
    dialog_then Return
    id=$(wait_window Glimmerdusk 60 495x194) || fail "no loading window"
    # The window's own picture, once it has drawn (it may still be blank when first mapped).
    wait_picture "$id" "$SHOTS/loading.png" 400x194+0+0
    id=$(show_window); wait_picture "$id" "$WORK/frame.png"; press "$id" Escape
    wait_exit 120; expect_code 0
    ;;
  windowed)
    start
    id=$(wait_window Glimmerdusk 60 494x194) || fail "no settings dialog"
    wait_picture "$id" "$WORK/dialog.png"
    # "Fullscreen" off: play only once its box has lost its tick.
    click "$id" 423 180
    for _ in $(seq 600); do [ "$(dark_pixels "$id" 12x12+416+174)" = 0 ] && break; sleep 0.1; done
    [ "$(dark_pixels "$id" 12x12+416+174)" = 0 ] || fail "the Fullscreen box kept its tick"
    import -window root "$SHOTS/windowed-dialog.png"
    press "$id" Return
    # A windowed show takes the composition's layout size.
    id=$(wait_window Glimmerdusk 120 640x480) || fail "no 640 x 480 show window"
    wait_picture "$id" "$WORK/frame.png"; press "$id" Escape
    wait_exit 120; expect_code 0
    ;;
  escape)
    start; dialog_then Return
    id=$(show_window); cursor_is hidden; wait_picture "$id" "$WORK/frame.png"; press "$id" Escape
    wait_exit 120; expect_code 0
    ;;
  args-none)
    start; dialog_then Escape; wait_exit 120; expect_code 0
    ;;
  args-sA)
    export_files /ea
    start /sA; dialog_then Return
    id=$(show_window); wait_picture "$id" "$WORK/frame.png"; press "$id" Escape
    wait_exit 120; expect_code 0
    ;;
  args-ED)
    # Started from another folder: the files go next to the program, not into the current folder.
    mkdir "$WORK/elsewhere"
    (cd "$WORK/elsewhere" && exec ../glimmerdusk /ED) >"$WORK/log" 2>&1; CODE=$?; expect_code 0
    for m in fmod.so blurplugin.so plasma.so; do same "$WORK/$m" "$MODULES/$m"; done
    [ -z "$(ls -A "$WORK/elsewhere")" ] || fail "/ED wrote into the current folder"
    [ ! -e "$WORK/demo.dmo" ] || fail "/ED wrote the document"
    ;;
  args-Em)
    start /Em; wait_exit 120; expect_code 0
    same "$WORK/demo.dmo" "$CONTENT/demo.dmo"; same "$WORK/music.mp3" "$CONTENT/music.mp3"
    [ ! -e "$WORK/fmod.so" ] || fail "/Em wrote a module"
    ;;
  args-unknown)
    start /show; dialog_then Return
    id=$(show_window); wait_picture "$id" "$WORK/frame.png"; press "$id" Escape
    wait_exit 120; expect_code 0
    ;;
  args-two)
    answer_boxes; start /sa /sd; wait_exit 120; expect_code 1
    said "Fatal Error" "Invalid command-line parameters."
    [ -z "$(xdotool search --name '^Glimmerdusk$' 2>/dev/null)" ] || fail "a dialog was shown"
    ;;
  export-all)
    export_files /ea
    for m in fmod.so blurplugin.so plasma.so; do same "$WORK/$m" "$MODULES/$m"; done
    same "$WORK/demo.dmo" "$CONTENT/demo.dmo"; same "$WORK/music.mp3" "$CONTENT/music.mp3"
    start /sa; dialog_then Return
    id=$(show_window); wait_picture "$id" "$SHOTS/show-from-disk.png"
    press "$id" Escape; wait_exit 120; expect_code 0
    ;;
  bad-truncated-demo)
    export_files /em
    "$TOOL" cut "$WORK/demo.dmo" "$WORK/demo.dmo" $(( $(stat -c %s "$WORK/demo.dmo") / 2 ))
    bad_input /sm 10 "loading demo failed." "Loading file failed."
    ;;
  bad-corrupt-demo)
    export_files /em
    "$TOOL" poke "$WORK/demo.dmo" "$WORK/demo.dmo" 0 0x21
    bad_input /sm 10 "loading demo failed." "File is in wrong format."
    ;;
  bad-no-demo)
    export_files /ea; rm "$WORK/demo.dmo"
    bad_input /sa 10 "loading demo failed."
    ;;
  bad-no-music)
    export_files /em; rm "$WORK/music.mp3"
    bad_input /sm 10 "loading music failed."
    ;;
  bad-demo-folder)
    export_files /em; rm "$WORK/demo.dmo"; mkdir "$WORK/demo.dmo"
    bad_input /sm 10 "loading demo failed." "Cannot open file for input."
    ;;
  bad-music-folder)
    export_files /em; rm "$WORK/music.mp3"; mkdir "$WORK/music.mp3"
    bad_input /sm 10 "loading music failed."
    ;;
  bad-no-module)
    export_files /ed; rm "$WORK/plasma.so"
    bad_input /sd 1 "plasma.so failed to be loaded."
    ;;
  bad-foreign-fmod)
    export_files /ed; cp "$WORK/plasma.so" "$WORK/fmod.so"   # loads, but is no audio module
    bad_input /sd 1 "fmod.so failed to be initialized."
    ;;
  bad-corrupt-module)
    export_files /ed; "$TOOL" cut "$WORK/fmod.so" "$WORK/fmod.so" 1000
    bad_input /sd 1 "fmod.so failed to be loaded."
    ;;
  no-display-*)
    # No window can be seen: no server, or a driver that draws nowhere. A box SDL can still show
    # on the server is answered.
    answer_boxes
    case $CASE in
      no-display-unset) unset DISPLAY ;;
      no-display-empty) export DISPLAY= ;;
      no-display-server) export DISPLAY=:65535 ;;  # a number no server here takes
      no-display-dummy) export SDL_VIDEODRIVER=dummy ;;
      no-display-offscreen) export SDL_VIDEODRIVER=offscreen ;;
      *) fail "unknown case" ;;
    esac
    start; wait_exit 120; expect_code 1
    said "Fatal Error" "The settings dialog cannot be shown: no display could be reached."
    [ ! -e "$WORK/state/glimmerdusk/stubs.txt" ] || fail "the audio module was loaded"
    ;;
  empty-music)
    # A music file of 0 bytes is an empty block: opened once from memory, which fails, and the
    # show runs on the counter clock; the document's music name is never opened.
    export_files /em; : >"$WORK/music.mp3"
    start /sm; dialog_then Return
    id=$(show_window); wait_picture "$id" "$WORK/frame.png"; press "$id" Escape
    wait_exit 120; expect_code 0
    trail=$WORK/state/glimmerdusk/stubs.txt
    [ "$(grep -c 'FSOUND_Stream_OpenFile(.*, 32811, 0) = 0$' "$trail")" = 1 ] || fail "not one failed open from memory"
    [ "$(grep -c 'FSOUND_Stream_OpenFile' "$trail")" = 1 ] || fail "the music was opened again: $(grep OpenFile "$trail")"
    ! grep -q 'FSOUND_Stream_GetTime' "$trail" || fail "the show took its time from a stream"
    ;;
  *) fail "unknown case" ;;
esac
echo "PASS ($CASE)"
