#!/usr/bin/env bash
# Measures the hostile movies of README.md's table the way a user meets them: each is stamped into
# a copy of the shell and run under a virtual screen. For each it prints the CPU seconds and peak
# memory until the window shows (load), the same after PLAY seconds of playing, whether the copy
# still answers (it closes when the window manager asks) and the lines it wrote on stderr. A copy
# without a window after ten seconds is marked "!" with what it cost until then.
#
#   tests/fuzz/measure_hostile.sh [PLAY_SECONDS] [NAME_FILTER]   (after a build into build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export BIN="$root/build/bin"
play=${1:-5}
filter=${2:-}
source "$root/tests/e2e/lib.sh"

movies="$E2E_WORK/movies"
"$BIN/make_hostile_movies" "$movies" >/dev/null
ticks=$(getconf CLK_TCK)

cpu_seconds() {  # utime + stime of PID, or - once it is gone
    awk -v t="$ticks" '{ printf "%.2f", ($14 + $15) / t }' "/proc/$1/stat" 2>/dev/null || echo -
}
peak_mib() {
    awk '/VmHWM/ { printf "%d", $2 / 1024 }' "/proc/$1/status" 2>/dev/null || echo -
}

printf '%-30s %9s %9s %9s %9s %-8s %-8s %s\n' movie load-cpu load-MiB play-cpu peak-MiB windows answers stderr
for movie in "$movies"/*.swf; do
    name=$(basename "$movie" .swf)
    [[ -n $filter && $name != *$filter* ]] && continue
    # A screen and window manager of its own: one movie's trouble does not carry to the next.
    first=${#E2E_PIDS[@]}
    start_screen 1024x768
    copy="$E2E_WORK/$name"
    "$BIN/swfstamp" --movie "$movie" --width 320 --height 240 --title "$name" -o "$copy" \
        "$BIN/swfshell" >/dev/null
    "$copy" 2>"$E2E_WORK/$name.err" &
    pid=$!
    E2E_PIDS+=($pid)
    load_cpu=- load_mem=- play_cpu=- peak=- answers=no windows=-
    if window=$(wait_window "$pid"); then
        load_cpu=$(cpu_seconds "$pid") load_mem=$(peak_mib "$pid")
        sleep "$play"
        # Two windows: the error box stands over the main window, the movie was refused.
        windows=$(window_count "$pid" || echo 0)
        if kill -0 "$pid" 2>/dev/null; then
            play_cpu=$(cpu_seconds "$pid") peak=$(peak_mib "$pid")
            # An error box first, then the main window: close whatever is open until it ends.
            for _ in 1 2; do
                for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
                    close_window "$id" 2>/dev/null || true
                done
                for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break 2; sleep 0.1; done
            done
            kill -0 "$pid" 2>/dev/null || answers=yes
        fi
    else
        # No window after wait_window's ten seconds: what it has cost so far, marked.
        load_cpu="$(cpu_seconds "$pid")!" load_mem="$(peak_mib "$pid")!"
    fi
    kill "$pid" 2>/dev/null || true
    status=0
    wait "$pid" 2>/dev/null || status=$?
    # Ended by itself with a signal (not the TERM above): it crashed.
    [[ $answers == no && $status -gt 128 && $status -ne 143 ]] && answers="crashed($status)"
    for p in "${E2E_PIDS[@]:first}"; do kill "$p" 2>/dev/null || true; done
    err=$({ grep -v XDG_RUNTIME_DIR "$E2E_WORK/$name.err" || true; } | sort -u | head -5 |
        tr '\n' '|' | cut -c1-200)
    printf '%-30s %9s %9s %9s %9s %-8s %-8s %s\n' "$name" "$load_cpu" "$load_mem" "$play_cpu" \
        "$peak" "$windows" "$answers" "$err"
done
