#!/usr/bin/env bash
# Two copies with their own system temporary folders and one shared TEMP. TEMP already holds most
# of the possible movie names, as if other copies were running, so the copies draw names that are
# free in their own system folders but taken in TEMP: each must find a name free in TEMP too,
# delete none of the files that are there, and on closing remove its own movie only.
source "$E2E_LIB"
start_screen 1024x768

"$BIN/make_command_movie" fullscreen "$E2E_WORK/movie.swf" >/dev/null
stamp "$E2E_WORK/player" --movie "$E2E_WORK/movie.swf" --width 300 --height 200 \
    --title shared --maximize 1 --minimize 1 --border 3 --position 1 --fullscreen 0

temp=$E2E_WORK/temp
mkdir -p "$temp" "$E2E_WORK/sys-a" "$E2E_WORK/sys-b"
# Every number but each 64th is taken: whatever a copy draws, it most likely meets a taken name,
# and the next free one is never far.
awk -v dir="$temp" 'BEGIN {
    for (n = 1; n <= 65535; n++)
        if (n % 64) { f = sprintf("%s/vav%X.TMP", dir, n); print "other" > f; close(f) }
}'
readonly OTHERS=$((65535 - 65535 / 64))

# Files in TEMP that still hold what the other copies put there (told by their size).
others_intact() {
    find "$temp" -maxdepth 1 -type f -name 'vav*.TMP' -size 6c | wc -l
}
[[ $(others_intact) == "$OTHERS" ]] || fail "setting up: $(others_intact) files"

# The one name a system folder holds, when it is a free one.
taken_name() {
    local names=("$1"/*) number
    ((${#names[@]} == 1)) || fail "$1 holds ${#names[@]} names"
    number=$(basename "${names[0]}" | sed -n 's/^vav\([0-9A-F]\{1,4\}\)\.TMP$/\1/p')
    [[ -n $number ]] && ((16#$number % 64 == 0)) || fail "$1 holds ${names[0]}"
    basename "${names[0]}"
}

start_copy() {  # start_copy SYSTEM-FOLDER: sets PID and WINDOW
    TMP="$1" TEMP="$temp" "$E2E_WORK/player" >/dev/null 2>&1 &
    PID=$!
    E2E_PIDS+=("$PID")
    WINDOW=$(wait_window "$PID") || fail "no window from the copy with $1"
}
start_copy "$E2E_WORK/sys-a"
pid_a=$PID window_a=$WINDOW
start_copy "$E2E_WORK/sys-b"
pid_b=$PID window_b=$WINDOW

[[ $(others_intact) == "$OTHERS" ]] ||
    fail "the copies deleted or changed $((OTHERS - $(others_intact))) files"
mine_a=$(taken_name "$E2E_WORK/sys-a")
mine_b=$(taken_name "$E2E_WORK/sys-b")
[[ $mine_a != "$mine_b" ]] || fail "both copies took $mine_a"
cmp -s "$temp/$mine_a" "$E2E_WORK/movie.swf" || fail "no movie under $mine_a"
cmp -s "$temp/$mine_b" "$E2E_WORK/movie.swf" || fail "no movie under $mine_b"

# Closing the first copy removes its movie only; the second one's plays on and goes at its close.
close_window "$window_a"
await_exit "$pid_a" "closing the first copy did not end it"
[[ -e "$temp/$mine_a" ]] && fail "the first copy left its movie"
cmp -s "$temp/$mine_b" "$E2E_WORK/movie.swf" || fail "closing the first copy touched the second one's movie"
close_window "$window_b"
await_exit "$pid_b" "closing the second copy did not end it"
[[ -e "$temp/$mine_b" ]] && fail "the second copy left its movie"
[[ $(others_intact) == "$OTHERS" ]] || fail "closing deleted files of other copies"
echo "e2e shared temp: ok"
