#!/usr/bin/env bash
# Copies stamped with a width of 0 or less: the window still shows, with its frame, title and
# buttons, so the user sees it and can close it, and closing it removes the movie file.
source "$E2E_LIB"
start_screen 1024x768

"$BIN/make_command_movie" fullscreen "$E2E_WORK/movie.swf" >/dev/null

for width in 0 -100 '$FFFFFFFF'; do
    name=width${width//[^0-9A-F]/}
    temp=$E2E_WORK/temp-$name
    mkdir -p "$temp"
    stamp "$E2E_WORK/$name" --movie "$E2E_WORK/movie.swf" --width "$width" --height 200 \
        --title "Width $width" --maximize 1 --minimize 1 --border 3 --position 4 --fullscreen 0
    TMP="$temp" TEMP="$temp" "$E2E_WORK/$name" >/dev/null 2>&1 &
    PID=$!
    E2E_PIDS+=("$PID")
    WINDOW=$(wait_window "$PID") || fail "width $width: no window was mapped"
    xwininfo -id "$WINDOW" | grep -q 'Map State: IsViewable' || fail "width $width: not viewable"
    # Managed by the window manager: framed and in its list of windows (the task bar's).
    xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$WINDOW")" ||
        fail "width $width: the window manager does not list the window"
    [[ $(frame_extents "$WINDOW") != "0 0 0 0" ]] || fail "width $width: no frame"
    [[ $(xdotool getwindowname "$WINDOW") == "Width $width" ]] || fail "width $width: caption"
    read -r _ _ w h < <(client_geometry "$WINDOW")
    [[ "$w $h" == "1 200" ]] || fail "width $width: client ${w}x$h, expected the 1-pixel stand-in"
    files=("$temp"/vav*.TMP)
    [[ -e "${files[0]}" ]] || fail "width $width: no movie file"
    cmp -s "${files[0]}" "$E2E_WORK/movie.swf" || fail "width $width: the movie file differs"
    close_window "$WINDOW"
    await_exit "$PID" "width $width: closing the window did not end the program"
    [[ -e "${files[0]}" ]] && fail "width $width: closing left ${files[0]}"
done
echo "e2e empty client area: ok"
