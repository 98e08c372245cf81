#!/usr/bin/env bash
# A stamped copy run as a user would: the movie lands in TEMP under a unique name, byte for byte,
# readable by its owner only; closing the window deletes it, killing the process leaves it; a copy
# without a movie shows an error box and stays open.
source "$E2E_LIB"
start_screen

"$BIN/../bin/make_demo" "$E2E_WORK/movie.swf"
stamp "$E2E_WORK/player" --movie "$E2E_WORK/movie.swf" --width 300 --height 200 --title player \
    --border 3 --position 1
mkdir -p "$E2E_WORK/temp" "$E2E_WORK/sys"

run_copy() {  # starts the copy; sets PID and WINDOW
    TMP="$E2E_WORK/sys" TEMP="$E2E_WORK/temp" "$@" &
    PID=$!
    E2E_PIDS+=("$PID")
    WINDOW=$(wait_window "$PID") || fail "no window from $*"
}

movie_file() {
    find "$E2E_WORK/temp" -maxdepth 1 -name 'vav*.TMP' -newer "$E2E_WORK/movie.swf" | head -1
}

# Closed through the window manager: the movie file goes away.
run_copy "$E2E_WORK/player"
file=$(movie_file)
[[ -n "$file" ]] || fail "no movie file in TEMP"
[[ $(basename "$file") =~ ^vav[0-9A-F]{1,4}\.TMP$ ]] || fail "unexpected name $file"
cmp -s "$file" "$E2E_WORK/movie.swf" || fail "the movie file differs from the movie"
[[ $(stat -c %a "$file") == 600 ]] || fail "mode $(stat -c %a "$file"), expected 600"
close_window "$WINDOW"
for _ in $(seq 50); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PID" 2>/dev/null && fail "the window did not close"
[[ -e "$file" ]] && fail "closing the window left $file"

# Killed: the movie file stays.
run_copy "$E2E_WORK/player"
file=$(movie_file)
[[ -n "$file" ]] || fail "no movie file in TEMP on the second run"
kill -9 "$PID"
wait "$PID" 2>/dev/null || true
[[ -e "$file" ]] || fail "killing the process removed the movie file"

# No movie: an error box under the application title; once it is answered the window opens
# without a movie and the program goes on.
stamp "$E2E_WORK/nomovie" --no-movie --width 300 --height 200 --title nomovie
TMP="$E2E_WORK/sys" TEMP="$E2E_WORK/temp" "$E2E_WORK/nomovie" &
PID=$!
E2E_PIDS+=("$PID")
BOX=$(wait_window "$PID") || fail "no window from the copy without a movie"
xprop -id "$BOX" _NET_WM_WINDOW_TYPE | grep -q DIALOG || fail "the first window is not the error box"
[[ $(xdotool getwindowname "$BOX") == nomovie ]] || fail "error box caption $(xdotool getwindowname "$BOX")"
close_window "$BOX"
for _ in $(seq 50); do
    main=$(xdotool search --onlyvisible --pid "$PID" 2>/dev/null | grep -v "^$BOX$" | head -1)
    [[ -n "$main" ]] && break
    sleep 0.1
done
[[ -n "$main" ]] || fail "the main window did not open after the error box"
kill -0 "$PID" || fail "the copy without a movie ended"
echo "e2e spine: ok"
