#!/usr/bin/env bash
# A stamped copy looks as it was stamped whatever it is started with: Qt's own command-line options
# change nothing, and neither do the benchmark's probe variables (which could end the program
# before it removes its movie file).
source "$E2E_LIB"
start_screen 1024x768
mkdir -p "$E2E_WORK/temp"

"$BIN/make_command_movie" fullscreen "$E2E_WORK/movie.swf" >/dev/null
stamp "$E2E_WORK/player" --movie "$E2E_WORK/movie.swf" --width 300 --height 200 \
    --title "As Stamped" --maximize 1 --minimize 1 --border 3 --position 0 --fullscreen 0

# run_copy NAME [arguments...]: starts the copy, sets PID and WINDOW and what the window shows:
# client geometry, caption and class.
run_copy() {
    local name=$1
    shift
    mkdir -p "$E2E_WORK/temp/$name"
    TEMP="$E2E_WORK/temp/$name" "$E2E_WORK/player" "$@" >"$E2E_WORK/$name.out" 2>&1 &
    PID=$!
    E2E_PIDS+=("$PID")
    WINDOW=$(wait_window "$PID") || fail "$name: no window on the display"
    sleep 0.5
    LOOKS="$(client_geometry "$WINDOW") | $(xdotool getwindowname "$WINDOW") | $(xprop -id "$WINDOW" WM_CLASS)"
}

close_copy() {
    local name=$1 files
    files=("$E2E_WORK/temp/$name"/vav*.TMP)
    [[ -e "${files[0]}" ]] || fail "$name: no movie file"
    close_window "$WINDOW"
    await_exit "$PID" "$name: closing the window did not end the program"
    [[ -e "${files[0]}" ]] && fail "$name: closing left ${files[0]}"
    return 0
}

run_copy plain
stamped=$LOOKS
[[ $stamped == *" 300 200 | As Stamped | "* ]] || fail "plain: $stamped"
close_copy plain

while read -r name options; do
    # shellcheck disable=SC2086  # the options are words
    run_copy "$name" $options
    [[ $LOOKS == "$stamped" ]] || fail "$name: $LOOKS, expected $stamped"
    close_copy "$name"
done <<'CASES'
geometry        -geometry 100x80+600+400
qwindowgeometry -qwindowgeometry 100x80+600+400
title           -title Other
qwindowtitle    -qwindowtitle Other
platform        -platform offscreen
name            -name other
CASES

# The probe variables: no time stamps, no early end, and the movie file goes on closing. A
# benchmark build answers them on purpose.
if [[ ${E2E_PROBES_BUILT:-0} == 1 ]]; then
    echo "e2e start options: ok (probe variables not checked: a benchmark build)"
    exit 0
fi
SWFSHELL_PROBE=1 SWFSHELL_PROBE_EXIT=created run_copy probe
kill -0 "$PID" 2>/dev/null || fail "probe: the program ended at the probe point"
grep -q swfshell-probe "$E2E_WORK/probe.out" && fail "probe: $(cat "$E2E_WORK/probe.out")"
[[ $LOOKS == "$stamped" ]] || fail "probe: $LOOKS, expected $stamped"
close_copy probe
echo "e2e start options: ok"
