#!/usr/bin/env bash
# The shipped shell and its demo movie, used as a newcomer would: each button of the row is clicked
# where it shows in the window, and its effect is checked on the screen, in the files, and in the
# way the process ends.
source "$E2E_LIB"
start_screen 1024x768

# The button row as tools/demo/DemoLayout.h lays it out on the 540x390 stage: the k-th button's
# centre is at stage pixel (39 + 66k, 320).
STAGE_W=540 STAGE_H=390
FULL_ON=0 FULL_OFF=1 SCALE_ON=2 SCALE_OFF=3 MENU_ON=4 MENU_OFF=5 OPEN=6 QUIT=7
button_x() { echo $((39 + 66 * $1)); }
BUTTON_Y=320
# Colours are read near a button's top edge, clear of its centred label.
FACE_Y=306

# A copy of the shipped shell with a stand-in xdg-open beside it: a bare program name is looked up
# in the shell's own folder first, so the "Open folder" button starts the stand-in, which notes
# where it ran and what it was given.
cp "$BIN/swfshell" "$E2E_WORK/swfshell"
cat >"$E2E_WORK/xdg-open" <<SCRIPT
#!/bin/sh
{ pwd; printf '%s\n' "\$@"; } >"$E2E_WORK/opened.tmp"
mv "$E2E_WORK/opened.tmp" "$E2E_WORK/opened"
SCRIPT
chmod +x "$E2E_WORK/xdg-open"
mkdir -p "$E2E_WORK/temp" "$E2E_WORK/sys" "$E2E_WORK/home"

cd "$E2E_WORK/home"
TMP="$E2E_WORK/sys" TEMP="$E2E_WORK/temp" "$E2E_WORK/swfshell" &
PID=$!
E2E_PIDS+=("$PID")
WINDOW=$(wait_window "$PID") || fail "no window"
cd "$E2E_WORK"

# Polls `$@` for up to ten seconds.
eventually() {
    for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
    return 1
}

geometry() {  # "X Y WIDTH HEIGHT" of the shell's main window on the screen
    xwininfo -id "$WINDOW" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# Where stage pixel (SX, SY) shows in the window: scaled to fit and centred when scaling is on
# (the shell's default), at its own size and centred when it is off.
SCALING=on
to_window() {
    local w h
    read -r _ _ w h < <(geometry)
    awk -v sx="$1" -v sy="$2" -v w="$w" -v h="$h" -v sw=$STAGE_W -v sh=$STAGE_H -v on=$SCALING '
        BEGIN {
            s = 1
            if (on == "on") { s = w / sw; if (h / sh < s) s = h / sh }
            printf "%d %d\n", (w - sw * s) / 2 + sx * s, (h - sh * s) / 2 + sy * s
        }'
}

# Presses and releases the left button over button K, after a move onto it as a hand would.
click_button() {
    local x y
    read -r x y < <(to_window "$(button_x "$1")" $BUTTON_Y)
    xdotool mousemove --window "$WINDOW" "$x" "$y"
    sleep 0.2
    xdotool mousemove --window "$WINDOW" $((x + 1)) $((y + 1)) click 1
}

# The colour of window pixel (X, Y) as "R G B".
pixel() {
    import -window "$WINDOW" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' | head -1
}

# Whether window pixel (X, Y) shows the colour "R G B", give or take a few steps per channel.
shows_colour() {
    local r g b
    read -r r g b < <(pixel "$1" "$2")
    [[ -n "$r" ]] || return 1
    set -- $3
    (((r - $1) ** 2 < 100 && (g - $2) ** 2 < 100 && (b - $3) ** 2 < 100))
}

covers_screen() {
    [[ $(geometry) == "0 0 1024 768" ]]
}

has_size() {  # WIDTH HEIGHT
    local w h
    read -r _ _ w h < <(geometry)
    [[ $w == "$1" && $h == "$2" ]]
}

has_popup() {
    (($(window_count "$PID") > 1))
}

right_click_scene() {
    local x y
    read -r x y < <(to_window 270 100)
    xdotool mousemove --window "$WINDOW" "$x" "$y" click 3
}

pointer_to_scene() {
    local x y
    read -r x y < <(to_window 270 100)
    xdotool mousemove --window "$WINDOW" "$x" "$y"
}

has_size $STAGE_W $STAGE_H || fail "the window is $(geometry), expected the stage size"
sleep 0.5

# The first button's face, seen with the pointer elsewhere: the mark of the row in later checks.
pointer_to_scene
eventually test -n "$(pixel "$(button_x 0)" $FACE_Y)" || fail "cannot read the window's pixels"
FACE=$(pixel "$(button_x 0)" $FACE_Y)

# Context menu: off as shipped, on after "Menu on", off again after "Menu off". An absent menu
# can only be awaited for a while; a second is plenty for one that would open at all.
right_click_scene
sleep 1
has_popup && fail "a context menu opened before the movie allowed it"
click_button $MENU_ON
sleep 0.3
right_click_scene
eventually has_popup || fail "no context menu after \"Menu on\""
xdotool key Escape
eventually eval '! has_popup' || fail "the context menu did not close"
click_button $MENU_OFF
sleep 0.3
right_click_scene
sleep 1
has_popup && fail "a context menu opened after \"Menu off\""

# "Full screen", then "Window": the window covers the screen, then returns to its size.
click_button $FULL_ON
eventually covers_screen || fail "not full screen after \"Full screen\": $(geometry)"
WINDOW=$(wait_window "$PID") || fail "no window in full screen"
sleep 0.5
click_button $FULL_OFF
eventually eval '! covers_screen' || fail "still full screen after \"Window\""
WINDOW=$(wait_window "$PID") || fail "no window after full screen"
eventually has_size $STAGE_W $STAGE_H || fail "the window is $(geometry) after full screen"

# Scaling off: in a window half as large again the stage keeps its size, centred; scaling on: it
# fills the window again. The first button's face is where each placement puts it.
click_button $SCALE_OFF
SCALING=off
xdotool windowsize "$WINDOW" 810 585
eventually has_size 810 585 || fail "the window did not grow: $(geometry)"
pointer_to_scene
read -r x y < <(to_window "$(button_x 0)" $FACE_Y)
eventually shows_colour "$x" "$y" "$FACE" || fail "scaling off: no button at $x,$y but $(pixel "$x" "$y")"
click_button $SCALE_ON
SCALING=on
pointer_to_scene
read -r x y < <(to_window "$(button_x 0)" $FACE_Y)
eventually shows_colour "$x" "$y" "$FACE" || fail "scaling on: no button at $x,$y but $(pixel "$x" "$y")"
xdotool windowsize "$WINDOW" $STAGE_W $STAGE_H
eventually has_size $STAGE_W $STAGE_H || fail "the window did not shrink back: $(geometry)"

# Open folder: the stand-in ran in the shell's folder with the one argument ".".
click_button $OPEN
eventually test -e "$E2E_WORK/opened" || fail "\"Open folder\" started nothing"
[[ $(cat "$E2E_WORK/opened") == "$E2E_WORK/home"$'\n'"." ]] ||
    fail "xdg-open ran as: $(cat "$E2E_WORK/opened")"

# Quit: the process ends with 0.
click_button $QUIT
eventually eval '! kill -0 "$PID" 2>/dev/null' || fail "still running after \"Quit\""
wait "$PID" && rc=0 || rc=$?
[[ $rc == 0 ]] || fail "\"Quit\" ended the shell with $rc"
echo "e2e demo: ok"
