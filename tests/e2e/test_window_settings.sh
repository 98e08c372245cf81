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

# run_copy NAME [swfstamp options...]: stamps and starts a copy; sets PID and WINDOW.
run_copy() {
    local name=$1
    shift
    stamp "$E2E_WORK/$name" --movie "$E2E_WORK/movie.swf" "$@"
    TEMP="$E2E_WORK/temp" "$E2E_WORK/$name" >/dev/null 2>&1 &
    PID=$!
    E2E_PIDS+=("$PID")
    WINDOW=$(wait_window "$PID") || fail "$name: no window"
}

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
    run_copy "$name" --width 320 --height 210 --title "Border $name" --maximize "$max" \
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
run_copy designed --width '$21C' --height 390 --title "Designed Place" --border 3 --position 0
[[ $(client_size) == 540x390 ]] || fail "designed: client size $(client_size)"
xprop -id "$WINDOW" WM_CLASS | grep -q '"Designed Place"$' || fail "designed: $(xprop -id "$WINDOW" WM_CLASS)"
xprop -id "$WINDOW" WM_NORMAL_HINTS | grep -q 'specified location: 192, 127' ||
    fail "designed: no place asked for"
close_copy designed

# The default position is left to the window manager.
run_copy default --width 300 --height 200 --title "Default Place" --border 3 --position 1
xprop -id "$WINDOW" WM_NORMAL_HINTS | grep -q 'specified location' && fail "default: a place was asked for"
close_copy default

# Full screen at start: no border, the whole screen from its corner, whatever the other settings.
run_copy full --width 300 --height 200 --title "Full Screen" --border 1 --position 4 --fullscreen 1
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

echo "e2e window settings: ok"
