#!/usr/bin/env bash
# A small game in a stamped copy, played with the keyboard: three targets attached from an
# exported symbol, a square drawn by script and steered by the arrow keys (Key.isDown) through
# them, the score kept in a text field, and a name typed into an input field bound to a variable.
# Each Enter makes the movie report "name score x" through the exec command.
source "$E2E_LIB"
start_screen 1024x768
mkdir -p "$E2E_WORK/temp"

cat >"$E2E_WORK/report" <<'EOF'
#!/bin/sh
out=$1
shift
printf '%s\n' "$*" >"$out.part" && mv "$out.part" "$out"
EOF
chmod +x "$E2E_WORK/report"
reported="$E2E_WORK/reported"
"$BIN/make_game_movie" "$E2E_WORK/movie.swf" "$E2E_WORK/report" "$reported" ||
    fail "no game movie"
start_stamped game --width 320 --height 240 --title game --border 2 --position 4

# Enter, then what the movie reported (empty when it said nothing within five seconds).
report() {
    rm -f "$reported"
    xdotool key --window "$WINDOW" Return
    for _ in $(seq 50); do [[ -e $reported ]] && break; sleep 0.1; done
    cat "$reported" 2>/dev/null || true
}

xdotool windowactivate --sync "$WINDOW" 2>/dev/null || xdotool windowfocus --sync "$WINDOW"
sleep 0.5
first=$(report)
[[ $first == "0 40" ]] || fail "before playing the movie reported '$first', not '0 40'"

# Held Right moves the square 4 pixels a frame through the three targets; how many frames pass
# in a second depends on the machine, so the score is asked for until all three are collected.
xset r off 2>/dev/null || true
xdotool keydown --window "$WINDOW" Right
now=$first
for _ in $(seq 30); do
    sleep 1
    now=$(report)
    [[ $now == "3 "* ]] && break
done
xdotool keyup --window "$WINDOW" Right
read -r score x <<<"$now"
[[ $score == 3 ]] || fail "the square collected $score targets (report '$now')"
((x > 160)) || fail "the square stopped at x=$x, before the last target"

# The name field: a click gives it the focus, the typed name reaches its variable.
xdotool mousemove --window "$WINDOW" 60 211 click 1
sleep 0.3
xdotool type --window "$WINDOW" --delay 50 "Ada"
sleep 0.3
final=$(report)
read -r name score2 x2 <<<"$final"
[[ $name == Ada && $score2 == 3 ]] || fail "the final report was '$final', not 'Ada 3 ...'"
((x2 >= x)) || fail "the square moved back: x=$x2 after x=$x"
kill -0 "$PID" 2>/dev/null || fail "the program ended"
