#!/usr/bin/env bash
# A movie carrying ABC scripts, in a stamped copy: its document class is constructed, its frame
# script runs, and both trace on stderr; a library class not built yet is named there once.
source "$E2E_LIB"
start_screen 1024x768
mkdir -p "$E2E_WORK/temp"

program="$(dirname "$E2E_LIB")/../avm2/stage"
(cd "$program" && haxe -main Main -swf "$E2E_WORK/compiled.swf" -swf-version 10 -D dontWaitStage) ||
    fail "haxe could not compile $program"
"$BIN/make_abc_movie" "$E2E_WORK/compiled.swf" "$E2E_WORK/abc.swf" Main 3 || fail "no movie"
stamp "$E2E_WORK/abc" --movie "$E2E_WORK/abc.swf" --width 300 --height 200 --title abc \
    --border 2 --position 4
TEMP="$E2E_WORK/temp" "$E2E_WORK/abc" >/dev/null 2>"$E2E_WORK/abc.log" &
PID=$!
E2E_PIDS+=("$PID")
wait_window "$PID" >/dev/null || fail "no window"

for _ in $(seq 100); do grep -q "^frame 1 (1 entered)$" "$E2E_WORK/abc.log" && break; sleep 0.1; done
grep -q "^document class$" "$E2E_WORK/abc.log" ||
    fail "the document class did not run: $(cat "$E2E_WORK/abc.log")"
grep -q "^frame 1 (1 entered)$" "$E2E_WORK/abc.log" ||
    fail "the frame script did not run: $(cat "$E2E_WORK/abc.log")"
[[ $(grep -c "not supported yet: URLLoader" "$E2E_WORK/abc.log") == 1 ]] ||
    fail "URLLoader not named once: $(cat "$E2E_WORK/abc.log")"
kill -0 "$PID" 2>/dev/null || fail "the copy ended"
echo "e2e ABC movie: ok"
