#!/usr/bin/env bash
# Where the window manager puts stamped copies and what it lets the user do with them: the centred
# position codes centre the whole framed window, and a single border with the maximize button
# cannot be resized by dragging but maximizes and restores.
source "$E2E_LIB"
start_screen 1024x768
mkdir -p "$E2E_WORK/temp"

"$BIN/make_command_movie" fullscreen "$E2E_WORK/movie.swf" >/dev/null

close_copy() {
    close_window "$WINDOW"
    await_exit "$PID" "$1: closing the window did not end the program"
}

# The framed window's middle, doubled to stay in whole numbers: "X2 Y2".
frame_middle_doubled() {
    local x y w h left right top bottom
    read -r x y w h < <(client_geometry "$WINDOW")
    read -r left right top bottom < <(frame_extents "$WINDOW")
    echo $((2 * (x - left) + w + left + right)) $((2 * (y - top) + h + top + bottom))
}

within_one_pixel() {  # within_one_pixel A2 B2: doubled values at most 1 pixel apart
    local d=$(($1 - $2))
    ((d >= -2 && d <= 2))
}

# Codes 4 (screen) and 5 (desktop; one screen here) with frames of several kinds and odd sizes.
while read -r name position border width height; do
    start_stamped "$name" --width "$width" --height "$height" --title "$name" --maximize 1 \
        --minimize 1 --border "$border" --position "$position" --fullscreen 0
    sleep 0.3
    [[ $(frame_extents "$WINDOW") != "0 0 0 0" || $border == 0 ]] || fail "$name: not framed"
    read -r mx my < <(frame_middle_doubled)
    within_one_pixel "$mx" 1024 && within_one_pixel "$my" 768 ||
        fail "$name: framed window's middle at $((mx / 2)),$((my / 2)), not 512,384"
    close_copy "$name"
done <<'CASES'
screen-sizeable   4 3 300 200
screen-single     4 1 301 201
screen-dialog     4 2 540 390
screen-tool       4 4 333 111
screen-none       4 0 300 200
desktop-sizeable  5 3 300 200
desktop-single    5 1 301 201
desktop-sizetool  5 5 421 263
CASES

# A single border with the maximize button: no resizing among the window manager's functions and
# no size limits to stop it from maximizing; maximized and restored back to where it was.
readonly FUNC_RESIZE=0x02 FUNC_MAXIMIZE=0x10
start_stamped single --width 300 --height 200 --title single --maximize 1 --minimize 1 \
    --border 1 --position 0 --fullscreen 0
sleep 0.3
read -r flags functions _ < <(motif_hints_of "$WINDOW")
((flags & 1)) || fail "single: no functions given to the window manager"
((functions & FUNC_RESIZE)) && fail "single: the border can be dragged (functions $functions)"
((functions & FUNC_MAXIMIZE)) || fail "single: no maximizing (functions $functions)"
xprop -id "$WINDOW" WM_NORMAL_HINTS | grep -q 'maximum size' && fail "single: size limits"
normal=$(client_geometry "$WINDOW")
[[ $normal == *" 300 200" ]] || fail "single: client $normal"
wmctrl -i -r "$WINDOW" -b add,maximized_vert,maximized_horz
for _ in $(seq 50); do
    read -r _ _ w h < <(client_geometry "$WINDOW")
    ((w > 900 && h > 600)) && break
    sleep 0.1
done
((w > 900 && h > 600)) || fail "single: not maximized (client ${w}x$h)"
wmctrl -i -r "$WINDOW" -b remove,maximized_vert,maximized_horz
for _ in $(seq 50); do [[ $(client_geometry "$WINDOW") == "$normal" ]] && break; sleep 0.1; done
[[ $(client_geometry "$WINDOW") == "$normal" ]] ||
    fail "single: restored to $(client_geometry "$WINDOW"), expected $normal"
read -r _ functions _ < <(motif_hints_of "$WINDOW")
((functions & FUNC_RESIZE)) && fail "single: resizable after restoring (functions $functions)"
close_copy single
echo "e2e window placement: ok"
