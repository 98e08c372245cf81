#!/usr/bin/env bash
# Stamped copies whose movies send commands to the shell, the way a user meets them: "quit" from
# the first frame ends the program with 0 and leaves the movie file; "fullscreen" from a button
# clicked with the pointer makes the window cover the screen; "exec" starts a program.
source "$E2E_LIB"
start_screen 1024x768
mkdir -p "$E2E_WORK/temp"

# run_copy NAME KIND [ARGS...]: a copy playing the command movie KIND; sets PID.
run_copy() {
    local name=$1 kind=$2
    shift 2
    "$BIN/make_command_movie" "$kind" "$E2E_WORK/$name.swf" "$@" || fail "$name: no movie"
    stamp "$E2E_WORK/$name" --movie "$E2E_WORK/$name.swf" --width 300 --height 200 \
        --title "$name" --border 2 --position 4
    TEMP="$E2E_WORK/temp/$name" "$E2E_WORK/$name" >"$E2E_WORK/$name.log" 2>&1 &
    PID=$!
    E2E_PIDS+=("$PID")
}

# quit: the process ends by itself with 0; the movie file stays where it was written.
mkdir -p "$E2E_WORK/temp/quit"
run_copy quit quit
for _ in $(seq 100); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PID" 2>/dev/null && fail "quit: the program is still running"
status=0
wait "$PID" || status=$?
[[ $status == 0 ]] || fail "quit: exit status $status"
files=("$E2E_WORK"/temp/quit/vav*.TMP)
[[ -e "${files[0]}" ]] || fail "quit: the movie file was deleted"
cmp -s "${files[0]}" "$E2E_WORK/quit.swf" || fail "quit: the movie file differs from the movie"

# fullscreen: a click on the button that covers the stage.
mkdir -p "$E2E_WORK/temp/full"
run_copy full fullscreen
WINDOW=$(wait_window "$PID") || fail "fullscreen: no window"
sleep 0.5
xdotool mousemove --window "$WINDOW" 150 100 click 1
for _ in $(seq 50); do
    geometry=$(xwininfo -id "$WINDOW" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x "," y " " w "x" h}')
    [[ $geometry == "0,0 1024x768" ]] && break
    sleep 0.1
done
[[ $geometry == "0,0 1024x768" ]] || fail "fullscreen: window at $geometry after the click"
kill -0 "$PID" 2>/dev/null || fail "fullscreen: the program ended"

# exec: the program named starts with its words as they were quoted, and playback goes on.
mkdir -p "$E2E_WORK/temp/exec" "$E2E_WORK/bin dir"
cat >"$E2E_WORK/bin dir/mark" <<'EOF'
#!/bin/sh
printf '%s\n' "$@" >"$1.part" && mv "$1.part" "$1"
EOF
chmod +x "$E2E_WORK/bin dir/mark"
marker="$E2E_WORK/marker file"
run_copy exec exec "'$E2E_WORK/bin dir/mark' '$marker' \"two words\" \$HOME;x"
for _ in $(seq 100); do [[ -e "$marker" ]] && break; sleep 0.1; done
[[ -e "$marker" ]] || fail "exec: no marker file"
expected=$(printf '%s\n' "$marker" "two words" '$HOME;x')
[[ $(cat "$marker") == "$expected" ]] || fail "exec: arguments were $(cat "$marker")"
wait_window "$PID" >/dev/null || fail "exec: the program did not go on to show its window"
