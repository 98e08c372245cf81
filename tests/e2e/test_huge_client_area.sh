#!/usr/bin/env bash
# Copies stamped with client sizes beyond the screen, without a window manager to cut them down:
# the window is bounded by the desktop and the program's memory stays small.
E2E_NO_WM=1
source "$E2E_LIB"
start_screen 1024x768
mkdir -p "$E2E_WORK/temp"

"$BIN/make_command_movie" fullscreen "$E2E_WORK/movie.swf" >/dev/null

# The bound is the desktop, not a guess: a size inside it is kept.
while read -r width height expected; do
    name=copy-$width-$height
    stamp "$E2E_WORK/$name" --movie "$E2E_WORK/movie.swf" --width "$width" --height "$height" \
        --title huge --maximize 1 --minimize 1 --border 3 --position 0 --fullscreen 0
    TEMP="$E2E_WORK/temp" "$E2E_WORK/$name" >/dev/null 2>&1 &
    PID=$!
    E2E_PIDS+=("$PID")
    WINDOW=$(wait_window "$PID") || fail "$width x $height: no window"
    # Drawn at least once before memory is read.
    sleep 1
    read -r _ _ w h < <(client_geometry "$WINDOW")
    [[ "${w}x$h" == "$expected" ]] || fail "$width x $height: client ${w}x$h, expected $expected"
    memory=$(peak_memory_kib "$PID")
    ((memory < 200 * 1024)) || fail "$width x $height: peak memory $memory KiB"
    kill "$PID"
    wait "$PID" 2>/dev/null || true
done <<'CASES'
2147483647 2147483647 1024x768
5000 4000 1024x768
1000 700 1000x700
CASES
echo "e2e huge client area: ok"
