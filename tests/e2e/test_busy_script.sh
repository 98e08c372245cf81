#!/usr/bin/env bash
# A movie whose first frame loops for ever, in a stamped copy: the window shows at once, long
# before the scripts' time-out of 15 seconds would stop the loop, and closing it ends the copy
# while the loop still runs.
source "$E2E_LIB"
start_screen 1024x768
mkdir -p "$E2E_WORK/temp"

"$BIN/make_hostile_movies" "$E2E_WORK" script-endless-loop >/dev/null || fail "no movie"
stamp "$E2E_WORK/busy" --movie "$E2E_WORK/script-endless-loop.swf" --width 320 --height 240 \
    --title busy --border 2 --position 4
TEMP="$E2E_WORK/temp" "$E2E_WORK/busy" >"$E2E_WORK/busy.log" 2>&1 &
PID=$!
E2E_PIDS+=("$PID")
WINDOW=$(wait_window "$PID") || fail "no window while frame 1's script runs"
sleep 1
kill -0 "$PID" 2>/dev/null || fail "the copy ended by itself"
close_window "$WINDOW"
await_exit "$PID" "the copy did not end when closed while its script ran: $(cat "$E2E_WORK/busy.log")"
grep -q "script stopped: the player is closing" "$E2E_WORK/busy.log" ||
    fail "the script was not stopped by the close: $(cat "$E2E_WORK/busy.log")"
echo "ok"
