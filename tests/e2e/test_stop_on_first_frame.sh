#!/usr/bin/env bash
# A movie whose first frame says stop(), in a stamped copy: the saved state's "play at load" and
# the shell's Play after setting the movie must not start it again, so frame 1 (green) is still
# on the screen after three seconds, not the black frame that follows it.
source "$E2E_LIB"
start_screen 1024x768
mkdir -p "$E2E_WORK/temp"

"$BIN/make_command_movie" stopfirst "$E2E_WORK/stop.swf" || fail "no movie"
stamp "$E2E_WORK/stop" --movie "$E2E_WORK/stop.swf" --width 300 --height 200 --title stop \
    --border 2 --position 4
TEMP="$E2E_WORK/temp" "$E2E_WORK/stop" >"$E2E_WORK/stop.log" 2>&1 &
PID=$!
E2E_PIDS+=("$PID")
WINDOW=$(wait_window "$PID") || fail "no window"

pixel() {  # "R G B" of window pixel (X, Y)
    import -window "$WINDOW" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' | head -1
}
is_green() {
    local r g b
    read -r r g b < <(pixel 150 100)
    [[ -n "$r" ]] && ((r < 80 && g > 150 && b < 110))
}

for _ in $(seq 100); do is_green && break; sleep 0.1; done
is_green || fail "frame 1 never showed: $(pixel 150 100)"
sleep 3
kill -0 "$PID" 2>/dev/null || fail "the copy ended"
is_green || fail "after three seconds the window shows $(pixel 150 100), not frame 1"
echo "e2e stop on first frame: ok"
