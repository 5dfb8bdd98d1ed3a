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
  for _ in $(seq 600); do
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
  local name=$1 limit=${2:-30} size=${3:-} id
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

nonuniform() { # <image> [crop]: the picture is not one flat colour
  local sd
  sd=$(convert "$1" ${2:+-crop "$2"} -colorspace Gray -format '%[fx:standard_deviation]' info:)
  awk -v s="$sd" 'BEGIN { exit !(s > 0.05) }' || fail "$1 is nearly uniform (deviation $sd)"
}

# rgb <image> <x> <y>: the pixel's red, green and blue, 0 to 255.
rgb() { convert "$1" -crop "1x1+$2+$3" -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:; }

# is_lit <image> <x> <y>: a surface is drawn there, far from the show's background and not black.
is_lit() {
  read -r r g b <<<"$(rgb "$@")"
  [ $(( r + g + b )) -gt 90 ]
}
lit() { is_lit "$@" || fail "nothing lit at $2,$3 of $1 ($(rgb "$@"))"; }

# share <image> <crop> <fx test>: the share of the crop's pixels that pass the test, 0 to 1.
share() { convert "$1" -crop "$2" +repage -fx "$3" -format '%[fx:mean]' info:; }

# lit_area <image> <crop>: a surface is drawn over the crop, its mean brightness far above the
# background's, whatever picture it shows.
lit_area() {
  local m; m=$(share "$1" "$2" '(r + g + b) / 3')
  awk -v m="$m" 'BEGIN { exit !(m > 0.1) }' || fail "nothing lit over $2 of $1 (mean $m)"
}

# most <image> <crop> <fx test> <share>: more than that share of the crop passes the test.
most() {
  local n; n=$(share "$1" "$2" "$3")
  awk -v n="$n" -v s="$4" 'BEGIN { exit !(n > s) }' || fail "only $n of $2 in $1 has $3"
}

# drawn <image> <crop> <pixels>: at least that many pixels of the crop are well above the background.
drawn() {
  local n; n=$(convert "$1" -crop "$2" +repage -colorspace Gray -threshold 12% -format '%[fx:round(mean*w*h)]' info:)
  [ "$n" -ge "$3" ] || fail "only $n pixels drawn in $2 of $1"
}

# is_background <image> <x> <y>: the composition's background colour (0.02 0.01 0.05) is there.
is_background() {
  read -r r g b <<<"$(rgb "$@")"
  [ $(( (r - 5) * (r - 5) + (g - 3) * (g - 3) + (b - 13) * (b - 13) )) -le 48 ]
}
background() { is_background "$@" || fail "not the background at $2,$3 of $1 ($(rgb "$@"))"; }

# tube_row <image> <x>: the mean row of the skinned tube's bluish lit pixels in that column of the
# screen's lower part (from row 430), or -1 when none is there.
tube_row() {
  convert "$1" -crop "1x170+$2+430" +repage -depth 8 txt:- |
    awk -F'[,:() ]+' 'NR > 1 && $3 + $4 + $5 > 150 && $5 > $3 { sum += $2; n++ }
                      END { print n ? int(430 + sum / n) : -1 }'
}

# scene_start: waits until the 3D scene replaces the plasma at 30 s of the show, seen as the
# background in both top corners. The show's clock may start late on a loaded machine, so scene
# times are counted from here.
scene_start() {
  sleep 28
  for _ in $(seq 200); do
    import -window root "$WORK/poll.png" 2>/dev/null &&
      is_background "$WORK/poll.png" 30 30 && is_background "$WORK/poll.png" 770 30 &&
      { SCENE_START=$(date +%s%N); return 0; }
    sleep 0.1
  done
  fail "the 3D scene did not start"
}

# before <ms>: fewer milliseconds than that have passed since the 3D scene started.
before() { [ $(( ($(date +%s%N) - SCENE_START) / 1000000 )) -lt "$1" ]; }

# moved <a> <b> <crop>: more than 1% of the crop's pixels differ between the two pictures.
moved() {
  convert "$1" -crop "$3" +repage "$WORK/moved-a.png"; convert "$2" -crop "$3" +repage "$WORK/moved-b.png"
  local n; n=$(compare -metric AE -fuzz 3% "$WORK/moved-a.png" "$WORK/moved-b.png" null: 2>&1)
  local w=${3%%x*} rest=${3#*x}; local h=${rest%%+*}
  [ "${n%% *}" -gt $(( w * h / 100 )) ] 2>/dev/null || fail "nothing moved in $3 between $1 and $2 ($n)"
}

# mirrored <image>: the mirror scene's crystal shows in its floor, redder than blue below it.
mirrored() {
  local y r b
  for y in 520 540; do
    read -r r _ b <<<"$(rgb "$1" 395 $y)"
    [ "$r" -gt $(( b + 20 )) ] || return 1
  done
}

# cursor_is <shown|hidden>: the pointer, moved into the middle of the screen, looks so within 20 s.
cursor_is() {
  local now=""
  xdotool mousemove 400 300
  for _ in $(seq 200); do now=$("$TOOL" cursor); [ "$now" = "$1" ] && return 0; sleep 0.1; done
  fail "the cursor is ${now:-unknown}, expected $1"
}

same() { cmp -s "$1" "$2" || fail "$1 differs from $2"; }

expect_code() { [ "$CODE" = "$1" ] || fail "exit code $CODE, expected $1"; }

dialog_then() { # <key>: answers the settings dialog
  local id; id=$(wait_window Glimmerdusk 30 494x194) || fail "no settings dialog"
  press "$id" "$1"
}

show_window() { wait_window Glimmerdusk 60 800x600 || fail "no 800 x 600 show window"; }

export_files() { (cd "$WORK" && ./glimmerdusk "$1") >"$WORK/log" 2>&1 || fail "export $1 failed"; }

# said <title> <text>: a box with that title and text was asked for (every box is also written to
# standard error; where the server has no fonts for it, SDL shows none and returns at once).
said() { grep -qF "$1: $2" "$WORK/log" || fail "no \"$1\" box saying \"$2\""; }

# bad_input <args> <exit code> <fatal text> [<load error text>]
bad_input() {
  answer_boxes; start $1; dialog_then Return; wait_exit 60; expect_code "$2"
  said "Fatal Error" "$3"
  [ -z "${4:-}" ] || said "Load Error" "$4"
}

case $CASE in
  dialog)
    start
    id=$(wait_window Glimmerdusk 30 494x194) || fail "no settings dialog"
    sleep 0.5
    import -window root "$SHOTS/dialog.png"
    # Centred on the 800 x 600 screen: 494 x 194 from (153, 203).
    nonuniform "$SHOTS/dialog.png" 400x194+153+203     # the picture
    nonuniform "$SHOTS/dialog.png" 94x194+553+203      # the controls
    cursor_is shown
    click "$id" 448 69   # "exit"
    wait_exit 30; expect_code 0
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
    id=$(wait_window Glimmerdusk 30 494x194) || fail "no settings dialog"
    click "$id" 448 118   # "www"
    for _ in $(seq 100); do [ -s "$WORK/opened" ] && break; sleep 0.1; done
    [ "$(cat "$WORK/opened" 2>/dev/null)" = "$expected" ] || fail "the browser got: $(cat "$WORK/opened" 2>/dev/null)"
    kill -0 "$PID" || fail "www closed the dialog"
    press "$id" Escape; wait_exit 30; expect_code 0
    ;;
  play)
    start
    dialog_then Return
    began=$(date +%s)
    show_window >/dev/null
    sleep 4
    import -window root "$SHOTS/show.png"
    nonuniform "$SHOTS/show.png"
    wait_exit 200; expect_code 0
    took=$(( $(date +%s) - began ))
    [ "$took" -ge 28 ] || fail "the show ended after $took s, before its end"
    "$TOOL" sound "$CONTENT/music.mp3" "$WORK/audio.raw" || fail "the sound is not the soundtrack"
    ;;
  scene)
    # The 3D scene plays from 30 s on: its turning box fills the middle of the 800 x 600 screen,
    # nothing reaches the top left corner, and a second later the box has turned.
    start; dialog_then Return
    id=$(show_window); scene_start; sleep 2.5
    import -window root "$SHOTS/scene.png"; sleep 1
    import -window root "$SHOTS/scene-later.png"
    lit_area "$SHOTS/scene.png" 40x40+380+280
    background "$SHOTS/scene.png" 30 30
    background "$SHOTS/scene.png" 770 30
    moved "$SHOTS/scene.png" "$SHOTS/scene-later.png" 240x240+280+180
    press "$id" Escape; wait_exit 30; expect_code 0
    ;;
  morph)
    # The morph scene plays from 40 s on: the blob at the left holds a four-pointed star from 2 s
    # to 3.2 s and a sphere from 4.2 s to 5.4 s of the scene. Shots are taken from 1.5 s on until
    # one has the right and top spikes lit, and a later one the background just outside the
    # sphere on those sides, the blob's middle lit in both, so a frame rate that drops under load
    # cannot make the shots miss the shapes. Shots after the scene's layer (18 s after the first
    # scene began) would show the next scene, so they end there.
    # The arm at the right has moved after its marker meanwhile.
    start; dialog_then Return
    id=$(show_window); scene_start; sleep 11.5
    star="" sphere=""
    for n in $(seq 120); do
      before 17500 || break
      shot=$WORK/morph-$n.png
      import -window root "$shot" 2>/dev/null || continue
      if [ -z "$star" ]; then
        is_lit "$shot" 346 311 && is_lit "$shot" 228 193 && { star=$SHOTS/morph-star.png; cp "$shot" "$star"; }
      elif is_background "$shot" 318 311 && is_background "$shot" 228 221; then
        sphere=$SHOTS/morph-sphere.png; cp "$shot" "$sphere"; break
      fi
      sleep 0.1
    done
    [ -n "$star" ] || fail "the blob was never seen as a star"
    [ -n "$sphere" ] || fail "the blob was never seen as a sphere after the star"
    for shot in "$star" "$sphere"; do lit "$shot" 228 311; done
    moved "$star" "$sphere" 300x300+480+100
    press "$id" Escape; wait_exit 30; expect_code 0
    ;;
  curved)
    # The curved banner of two Bezier patches hangs above the boxes from 30 s on, lit and shaded
    # along its waves, with the background above and below it.
    start; dialog_then Return
    id=$(show_window); scene_start; sleep 1.5
    import -window root "$SHOTS/curved.png"
    for x in 200 400 560; do lit_area "$SHOTS/curved.png" 30x20+$((x - 15))+140; done
    background "$SHOTS/curved.png" 400 60
    background "$SHOTS/curved.png" 400 215
    nonuniform "$SHOTS/curved.png" 360x40+200+130
    press "$id" Escape; wait_exit 30; expect_code 0
    ;;
  textured)
    # The boxes and the banner show the document's tiled picture, warm and cool tiles modulating
    # their lit colours: on the turning box (near white) cool tiles are bluer than red, on the
    # golden banner greener than red, which neither surface is without the picture.
    start; dialog_then Return
    id=$(show_window); scene_start; sleep 1.5
    import -window root "$SHOTS/textured.png"
    most "$SHOTS/textured.png" 100x100+350+250 'b - r > 0.08' 0.1
    most "$SHOTS/textured.png" 100x100+350+250 'r - b > 0.08' 0.1
    most "$SHOTS/textured.png" 300x30+250+135 'g - r > 0.04' 0.1
    press "$id" Escape; wait_exit 30; expect_code 0
    ;;
  skin)
    # The skinned tube below the boxes bends its right end up and down, in turn, every 1.5 s of
    # the scene; its left end is held by the root bone. Shots are taken until one has the tip well
    # above the left part and one has it well below, so a frame rate that drops under load cannot
    # make the shots miss the poses. A straight tube has them within 10 rows of each other.
    start; dialog_then Return
    id=$(show_window); scene_start
    up="" down=""
    for n in $(seq 80); do
      shot=$WORK/skin-$n.png
      import -window root "$shot" 2>/dev/null || continue
      left=$(tube_row "$shot" 200) tip=$(tube_row "$shot" 570)
      if [ "$left" -gt 0 ] && [ "$tip" -gt 0 ]; then
        [ -z "$up" ] && [ $(( left - tip )) -gt 25 ] && { up=$SHOTS/skin-up.png; cp "$shot" "$up"; }
        [ -z "$down" ] && [ $(( tip - left )) -gt 25 ] && { down=$SHOTS/skin-down.png; cp "$shot" "$down"; }
      fi
      [ -n "$up" ] && [ -n "$down" ] && break
      sleep 0.1
    done
    [ -n "$up" ] || fail "the tube's tip was never seen bent up"
    [ -n "$down" ] || fail "the tube's tip was never seen bent down"
    press "$id" Escape; wait_exit 30; expect_code 0
    ;;
  mirror)
    # From 48 s a turning orange crystal stands over a blue floor that mirrors it, with a
    # bump-mapped panel behind them. The crystal's bright top shows upside down in the floor,
    # half floor, half crystal: redder than blue there, and the plain floor bluer beside it.
    # Shots are taken from 18 s after the first scene began until one shows the mirror image, so
    # a show clock slowed by a loaded machine cannot make the shot miss the scene.
    start; dialog_then Return
    id=$(show_window); scene_start; sleep 18
    shot=""
    for n in $(seq 60); do
      import -window root "$WORK/mirror-$n.png" 2>/dev/null && mirrored "$WORK/mirror-$n.png" &&
        { shot=$SHOTS/mirror.png; cp "$WORK/mirror-$n.png" "$shot"; break; }
      sleep 0.2
    done
    [ -n "$shot" ] || fail "no mirror image in the floor"
    lit "$shot" 390 260
    for x in 250 560; do
      read -r r _ b <<<"$(rgb "$shot" $x 530)"
      [ "$b" -gt $(( r + 40 )) ] || fail "not the plain floor at $x,530 ($r $b)"
    done
    nonuniform "$shot" 180x200+140+100  # the panel's studs
    background "$shot" 30 30
    press "$id" Escape; wait_exit 30; expect_code 0
    ;;
  effects2d)
    # The 2D effects close the show, each with a picture of its own in the middle of the screen
    # (the 640 x 480 layout fills the 800 x 600 one at 1.25 pixels a unit): RotoSphere from 72 s
    # (a sphere, so the corners of its box stay dark), RotoBox from 76 s, D-Irido from 80 s.
    # Times are counted from the 3D scene's start at 30 s.
    start; dialog_then Return
    id=$(show_window); scene_start; sleep 44
    import -window root "$SHOTS/rotosphere.png"; sleep 4
    import -window root "$SHOTS/rotobox.png"; sleep 4
    import -window root "$SHOTS/dirido.png"
    for shot in rotosphere rotobox dirido; do
      lit "$SHOTS/$shot.png" 400 300
      nonuniform "$SHOTS/$shot.png" 200x200+300+200
      background "$SHOTS/$shot.png" 30 30
    done
    background "$SHOTS/rotosphere.png" 120 20
    moved "$SHOTS/rotosphere.png" "$SHOTS/rotobox.png" 200x200+300+200
    moved "$SHOTS/rotobox.png" "$SHOTS/dirido.png" 200x200+300+200
    press "$id" Escape; wait_exit 30; expect_code 0
    ;;
  effects)
    # The scene effects play from 56 s on, two seconds each, timed from the 3D scene's start at
    # 30 s. A shot in the middle of each one's slot shows it drawn in the middle of the screen,
    # in place of the one before, with the corners left to the background.
    start; dialog_then Return
    id=$(show_window); scene_start; begin=$(awk -v n="$(date +%s.%N)" 'BEGIN { printf "%.3f", n - 30 }')
    effects=(flares billboards metaballs trail curves morph relief spikes)
    for k in "${!effects[@]}"; do
      sleep "$(awk -v b="$begin" -v n="$(date +%s.%N)" -v k="$k" 'BEGIN { d = b + 57 + 2 * k - n; print (d > 0 ? d : 0) }')"
      import -window root "$SHOTS/effects-${effects[$k]}.png"
    done
    for k in "${!effects[@]}"; do
      shot=$SHOTS/effects-${effects[$k]}.png
      drawn "$shot" 600x500+100+50 400
      background "$shot" 30 30
      background "$shot" 770 570
      # Each effect takes the place of the one before.
      [ "$k" -gt 0 ] && moved "$SHOTS/effects-${effects[$((k - 1))]}.png" "$shot" 600x500+100+50
    done
    press "$id" Escape; wait_exit 30; expect_code 0
    ;;
  loading)
    export_files /em
    "$TOOL" pad "$WORK/demo.dmo" "$WORK/demo.dmo" 1500000 || fail "cannot pad the document"
    start /sm
    dialog_then Return
    id=$(wait_window Glimmerdusk 30 495x194) || fail "no loading window"
    # The window's own picture, once it has drawn (it may still be blank when first mapped).
    for _ in $(seq 40); do
      import -window "$id" "$SHOTS/loading.png" 2>/dev/null &&
        [ "$(convert "$SHOTS/loading.png" -crop 400x194+0+0 -colorspace Gray -format '%[fx:standard_deviation>0.05]' info:)" = 1 ] && break
      sleep 0.05
    done
    nonuniform "$SHOTS/loading.png" 400x194+0+0
    id=$(show_window); sleep 1; press "$id" Escape
    wait_exit 30; expect_code 0
    ;;
  windowed)
    start
    id=$(wait_window Glimmerdusk 30 494x194) || fail "no settings dialog"
    click "$id" 447 154   # open the list
    sleep 0.3
    import -window root "$SHOTS/list.png"
    xdotool key Escape 2>/dev/null; sleep 0.2
    click "$id" 423 180   # "Fullscreen" off
    sleep 0.3
    import -window root "$SHOTS/windowed-dialog.png"
    press "$id" Return
    # A windowed show takes the composition's layout size.
    id=$(wait_window Glimmerdusk 60 640x480) || fail "no 640 x 480 show window"
    sleep 1; press "$id" Escape
    wait_exit 30; expect_code 0
    ;;
  escape)
    start; dialog_then Return
    id=$(show_window); cursor_is hidden; sleep 1; press "$id" Escape
    wait_exit 30; expect_code 0
    ;;
  args-none)
    start; dialog_then Escape; wait_exit 30; expect_code 0
    ;;
  args-sA)
    export_files /ea
    start /sA; dialog_then Return
    id=$(show_window); sleep 1; press "$id" Escape
    wait_exit 30; expect_code 0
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
    start /Em; wait_exit 30; expect_code 0
    same "$WORK/demo.dmo" "$CONTENT/demo.dmo"; same "$WORK/music.mp3" "$CONTENT/music.mp3"
    [ ! -e "$WORK/fmod.so" ] || fail "/Em wrote a module"
    ;;
  args-unknown)
    start /show; dialog_then Return
    id=$(show_window); sleep 1; press "$id" Escape
    wait_exit 30; expect_code 0
    ;;
  args-two)
    answer_boxes; start /sa /sd; wait_exit 30; expect_code 1
    said "Fatal Error" "Invalid command-line parameters."
    [ -z "$(xdotool search --name '^Glimmerdusk$' 2>/dev/null)" ] || fail "a dialog was shown"
    ;;
  export-all)
    export_files /ea
    for m in fmod.so blurplugin.so plasma.so; do same "$WORK/$m" "$MODULES/$m"; done
    same "$WORK/demo.dmo" "$CONTENT/demo.dmo"; same "$WORK/music.mp3" "$CONTENT/music.mp3"
    start /sa; dialog_then Return
    id=$(show_window); sleep 3
    import -window root "$SHOTS/show-from-disk.png"; nonuniform "$SHOTS/show-from-disk.png"
    press "$id" Escape; wait_exit 30; expect_code 0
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
    start; wait_exit 30; expect_code 1
    said "Fatal Error" "The settings dialog cannot be shown: no display could be reached."
    [ ! -e "$WORK/state/glimmerdusk/stubs.txt" ] || fail "the audio module was loaded"
    ;;
  empty-music)
    # A music file of 0 bytes is an empty block: opened once from memory, which fails, and the
    # show runs on the counter clock; the document's music name is never opened.
    export_files /em; : >"$WORK/music.mp3"
    start /sm; dialog_then Return
    id=$(show_window); sleep 1; press "$id" Escape
    wait_exit 30; expect_code 0
    trail=$WORK/state/glimmerdusk/stubs.txt
    [ "$(grep -c 'FSOUND_Stream_OpenFile(.*, 32811, 0) = 0$' "$trail")" = 1 ] || fail "not one failed open from memory"
    [ "$(grep -c 'FSOUND_Stream_OpenFile' "$trail")" = 1 ] || fail "the music was opened again: $(grep OpenFile "$trail")"
    ! grep -q 'FSOUND_Stream_GetTime' "$trail" || fail "the show took its time from a stream"
    ;;
  *) fail "unknown case" ;;
esac
echo "PASS ($CASE)"
