#!/usr/bin/env bash
# A small game played as a user plays it: the arrow key held down moves the player's square
# (Key.isDown, drawn with the drawing methods) over three targets attached from the library,
# each one caught (hitTest) adds to the score shown in a text field the script made; a click in
# the name field and a name typed with the keyboard reach the movie's variable, and Enter makes
# the movie report name, score and position through the shell's exec command.
source "$E2E_LIB"
start_screen 1024x768
mkdir -p "$E2E_WORK/temp"

cat >"$E2E_WORK/mark" <<'SCRIPT'
#!/bin/sh
out=$1
shift
printf '%s\n' "$@" >"$out.part" && mv "$out.part" "$out"
SCRIPT
chmod +x "$E2E_WORK/mark"
report="$E2E_WORK/report"
"$BIN/make_game_movie" "$E2E_WORK/movie.swf" "$E2E_WORK/mark" "$report" || fail "no movie"
start_stamped game --width 320 --height 240 --title game --border 2 --position 4
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || xdotool windowfocus "$WINDOW"
sleep 0.5

# Right held for three seconds: 4 pixels a frame at up to 24 frames a second; the square starts
# at x = 40 and the targets stand at 80, 120 and 160.
xdotool keydown Right
sleep 3
xdotool keyup Right
# The name field is at (5, 200) on the stage, which fills the window.
xdotool mousemove --window "$WINDOW" 40 211 click 1
sleep 0.3
xdotool type --delay 50 "Ada"
xdotool key Return
for _ in $(seq 50); do [[ -e "$report" ]] && break; sleep 0.1; done
[[ -e "$report" ]] || fail "the movie sent no report"
mapfile -t lines <"$report"
[[ ${lines[0]} == "Ada" ]] || fail "name read back as '${lines[0]}'"
[[ ${lines[1]} == 3 ]] || fail "score ${lines[1]}, not 3"
((${lines[2]%.*} > 160)) || fail "the square stayed at x = ${lines[2]}"
kill -0 "$PID" 2>/dev/null || fail "the program ended"
echo "PASS"
