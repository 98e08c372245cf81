#!/usr/bin/env bash
# Stamped copies with different window settings, seen from outside as a window manager sees them:
# client size, caption, title-bar buttons and window type, size limits, and full screen at start.
source "$E2E_LIB"
start_screen 1024x768

"$BIN/make_demo" "$E2E_WORK/movie.swf"
mkdir -p "$E2E_WORK/temp"

# Motif hint bits: functions, then decorations.
readonly FUNC_MINIMIZE=0x08 FUNC_MAXIMIZE=0x10 FUNC_CLOSE=0x20
readonly DECOR_TITLE=0x08 DECOR_MINIMIZE=0x20 DECOR_MAXIMIZE=0x40

# Closes the window through the window manager; the program must end.
close_copy() {
    close_window "$WINDOW"
    for _ in $(seq 50); do kill -0 "$PID" 2>/dev/null || return 0; sleep 0.1; done
    fail "$1: closing the window did not end the program"
}

client_size() {
    xwininfo -id "$WINDOW" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

client_place() {
    xwininfo -id "$WINDOW" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x "," y}'
}

# The _MOTIF_WM_HINTS words: flags functions decorations.
motif_hints() {
    xprop -id "$WINDOW" _MOTIF_WM_HINTS | sed -n 's/.*= \(0x[0-9a-f]*\), \(0x[0-9a-f]*\), \(0x[0-9a-f]*\).*/\1 \2 \3/p'
}

# The first standard type; a frameless window also names a desktop-specific one before it.
window_type() {
    xprop -id "$WINDOW" _NET_WM_WINDOW_TYPE | sed 's/.*= //' | tr -d ' ' | tr ',' '\n' |
        grep -m1 '^_NET_WM_WINDOW_TYPE_'
}

# "fixed" when the size hints pin the size, "free" otherwise.
size_limits() {
    local hints min max
    hints=$(xprop -id "$WINDOW" WM_NORMAL_HINTS)
    min=$(sed -n 's/.*minimum size: \(.*\)/\1/p' <<<"$hints")
    max=$(sed -n 's/.*maximum size: \(.*\)/\1/p' <<<"$hints")
    if [[ -n "$min" && "$min" == "$max" ]]; then echo fixed; else echo free; fi
}

has() {  # has WORD BIT: 1 when the bit is set
    (( ($1 & $2) != 0 )) && echo 1 || echo 0
}

# Border codes: name, entry 6, entries 4 and 5, then what must show: window type, title, minimize,
# maximize and close buttons, size limits.
while read -r name border max min type title minimize maximize close limits; do
    start_stamped "$name" --width 320 --height 210 --title "Border $name" --maximize "$max" \
        --minimize "$min" --border "$border" --position 0 --fullscreen 0
    [[ $(client_size) == 320x210 ]] || fail "$name: client size $(client_size)"
    [[ $(xdotool getwindowname "$WINDOW") == "Border $name" ]] || fail "$name: caption"
    [[ $(window_type) == "$type" ]] || fail "$name: window type $(window_type)"
    read -r flags functions decorations <<<"$(motif_hints)"
    [[ -n "$decorations" ]] || fail "$name: no motif hints"
    got="$(has "$decorations" $DECOR_TITLE)"
    got+=" $(has "$decorations" $DECOR_MINIMIZE)$(has "$functions" $FUNC_MINIMIZE)"
    got+=" $(has "$decorations" $DECOR_MAXIMIZE)$(has "$functions" $FUNC_MAXIMIZE)"
    got+=" $(( (flags & 1) ? (functions & FUNC_CLOSE) != 0 : 1 ))"
    want="$title $minimize$minimize $maximize$maximize $close"
    [[ "$got" == "$want" ]] || fail "$name: title, minimize, maximize, close: $got, expected $want"
    [[ $(size_limits) == "$limits" ]] || fail "$name: size limits $(size_limits), expected $limits"
    close_copy "$name"
done <<'CASES'
sizeable        3   1 1  _NET_WM_WINDOW_TYPE_NORMAL  1 1 1 1 free
sizeable-nomin  3   1 0  _NET_WM_WINDOW_TYPE_NORMAL  1 0 1 1 free
single          1   0 1  _NET_WM_WINDOW_TYPE_NORMAL  1 1 0 1 fixed
single-neither  1   0 0  _NET_WM_WINDOW_TYPE_NORMAL  1 0 0 1 fixed
dialog          2   1 1  _NET_WM_WINDOW_TYPE_DIALOG  1 0 0 1 fixed
tool            4   1 1  _NET_WM_WINDOW_TYPE_UTILITY 1 0 0 1 fixed
sizetool        5   1 1  _NET_WM_WINDOW_TYPE_UTILITY 1 0 0 1 free
other           9   1 1  _NET_WM_WINDOW_TYPE_NORMAL  1 1 1 1 free
none          256   1 1  _NET_WM_WINDOW_TYPE_NORMAL  0 0 0 1 free
CASES

# The hexadecimal width, the designed place, and the application name the window manager shows.
start_stamped designed --width '$21C' --height 390 --title "Designed Place" --border 3 --position 0
[[ $(client_size) == 540x390 ]] || fail "designed: client size $(client_size)"
xprop -id "$WINDOW" WM_CLASS | grep -q '"Designed Place"$' || fail "designed: $(xprop -id "$WINDOW" WM_CLASS)"
xprop -id "$WINDOW" WM_NORMAL_HINTS | grep -q 'specified location: 192, 127' ||
    fail "designed: no place asked for"
close_copy designed

# The default position is left to the window manager.
start_stamped default --width 300 --height 200 --title "Default Place" --border 3 --position 1
xprop -id "$WINDOW" WM_NORMAL_HINTS | grep -q 'specified location' && fail "default: a place was asked for"
close_copy default

# Full screen at start: no border, the whole screen from its corner, whatever the other settings.
start_stamped full --width 300 --height 200 --title "Full Screen" --border 1 --position 4 --fullscreen 1
for _ in $(seq 50); do
    [[ $(client_place) == 0,0 && $(client_size) == 1024x768 ]] && break
    sleep 0.1
done
[[ $(client_place) == 0,0 ]] || fail "full: client at $(client_place)"
[[ $(client_size) == 1024x768 ]] || fail "full: client size $(client_size)"
read -r _ _ decorations <<<"$(motif_hints)"
[[ $((decorations)) == 0 ]] || fail "full: decorations $decorations"
[[ $(xdotool getwindowname "$WINDOW") == "Full Screen" ]] || fail "full: caption"
close_copy full

# Round trips through full screen with the demo's "Full screen" and "Window" buttons (the first
# two of its row, centred at stage pixels (39, 320) and (105, 320)): each return gives the window
# the same place and size, whether it started full screen, normal or maximized.
click_stage() {  # click_stage X Y: a stage pixel of the demo, scaled to fit and centred
    local x y
    read -r x y < <(client_size | awk -F x -v sx="$1" -v sy="$2" '{
        s = $1 / 540 < $2 / 390 ? $1 / 540 : $2 / 390
        printf "%d %d\n", ($1 - 540 * s) / 2 + sx * s, ($2 - 390 * s) / 2 + sy * s }')
    xdotool mousemove --window "$WINDOW" "$x" "$y" click 1
}
await_geometry() {  # await_geometry PLACE SIZE
    for _ in $(seq 50); do
        [[ $(client_place) == "$1" && $(client_size) == "$2" ]] && return 0
        sleep 0.1
    done
    return 1
}
round_trips() {  # round_trips NAME PLACE SIZE: full screen and back twice
    local i
    for i in 1 2; do
        [[ $(client_size) == 1024x768 ]] || click_stage 39 320
        await_geometry 0,0 1024x768 || fail "$1: not full screen ($i): $(client_place) $(client_size)"
        sleep 0.3
        click_stage 105 320
        await_geometry "$2" "$3" || fail "$1: back from full screen ($i) at $(client_place) $(client_size), expected $2 $3"
        sleep 0.5
        [[ $(client_place) == "$2" && $(client_size) == "$3" ]] ||
            fail "$1: moved after coming back ($i): $(client_place) $(client_size)"
    done
}
frame_offset() {  # the client's offset in its frame: "LEFT TOP"
    xprop -id "$WINDOW" _NET_FRAME_EXTENTS | sed -n 's/.*= \([0-9]*\), [0-9]*, \([0-9]*\), .*/\1 \2/p'
}

# Started full screen: back at the designed place (the frame's corner at 192, 127).
start_stamped tripfull --width 540 --height 390 --title trips --border 2 --position 4 --fullscreen 1
await_geometry 0,0 1024x768 || fail "tripfull: not full screen at start"
click_stage 105 320
for _ in $(seq 50); do [[ $(client_size) == 540x390 ]] && break; sleep 0.1; done
sleep 0.5
read -r left top < <(frame_offset)
designed="$((192 + left)),$((127 + top))"
[[ $(client_place) == "$designed" ]] || fail "tripfull: first return at $(client_place), expected $designed"
round_trips tripfull "$designed" 540x390
close_copy tripfull

# Started normal and centred: back where it was.
start_stamped tripnormal --width 540 --height 390 --title trips --border 3 --position 4
sleep 0.5
place=$(client_place)
round_trips tripnormal "$place" 540x390
close_copy tripnormal

# Maximized: back at the maximized place and size, as a normal window.
start_stamped tripmax --width 540 --height 390 --title trips --border 3 --position 4 --maximize 1
wmctrl -i -r "$WINDOW" -b add,maximized_vert,maximized_horz
for _ in $(seq 50); do [[ $(client_size) != 540x390 ]] && break; sleep 0.1; done
sleep 0.5
place=$(client_place) size=$(client_size)
[[ $size != 540x390 ]] || fail "tripmax: the window manager did not maximize the window"
round_trips tripmax "$place" "$size"
close_copy tripmax

echo "e2e window settings: ok"
