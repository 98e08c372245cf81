# Shared helpers for end-to-end tests: a virtual screen with a small window manager, stamped
# copies of the shell, and waiting for windows. Source it; each test runs in its own work folder.
set -euo pipefail

E2E_WORK=$(mktemp -d)
E2E_PIDS=()
e2e_cleanup() {
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts Xvfb (and icewm unless E2E_NO_WM=1) on a free display and exports DISPLAY.
start_screen() {
    local size=${1:-1024x768}
    local n
    for n in $(seq 90 140); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
        E2E_PIDS+=($!)
        export DISPLAY=":$n"
        for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
        xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
        if [[ "${E2E_NO_WM:-0}" != 1 ]]; then
            icewm >/dev/null 2>&1 &
            E2E_PIDS+=($!)
            sleep 1
        fi
        return 0
    done
    fail "no free display"
}

# stamp OUTPUT [swfstamp options...]: a copy of the plain shell with the given resources.
stamp() {
    local out=$1
    shift
    "$BIN/swfstamp" "$@" -o "$out" "$BIN/../plain/swfshell_plain"
}

# start_stamped NAME [swfstamp options...]: stamps a copy with $E2E_WORK/movie.swf and starts it
# with TEMP=$E2E_WORK/temp; sets PID and WINDOW.
start_stamped() {
    local name=$1
    shift
    stamp "$E2E_WORK/$name" --movie "$E2E_WORK/movie.swf" "$@"
    TEMP="$E2E_WORK/temp" "$E2E_WORK/$name" >/dev/null 2>&1 &
    PID=$!
    E2E_PIDS+=("$PID")
    WINDOW=$(wait_window "$PID") || fail "$name: no window"
}

# Waits until a top-level window of process PID is mapped; prints its id.
wait_window() {
    local pid=$1 id
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
            echo "$id"
            return 0
        done
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Number of visible top-level windows of process PID.
window_count() {
    xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l
}

# Asks the window manager to close window ID, as its close button would.
close_window() {
    wmctrl -i -c "$1"
}

# Waits until process PID has ended; fails with MESSAGE when it has not within 5 seconds.
await_exit() {
    local pid=$1 message=$2
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
    fail "$message"
}

# Client area of window ID: "X Y WIDTH HEIGHT" in screen pixels.
client_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# The frame the window manager put around window ID: "LEFT RIGHT TOP BOTTOM" (0 0 0 0 for none).
frame_extents() {
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= \([0-9, ]*\)$/\1/p' | tr -d ',')
    echo "${extents:-0 0 0 0}"
}

# The _MOTIF_WM_HINTS words of window ID: flags functions decorations.
motif_hints_of() {
    xprop -id "$1" _MOTIF_WM_HINTS |
        sed -n 's/.*= \(0x[0-9a-f]*\), \(0x[0-9a-f]*\), \(0x[0-9a-f]*\).*/\1 \2 \3/p'
}

# Peak resident memory of process PID in KiB.
peak_memory_kib() {
    awk '/^VmHWM:/ {print $2}' "/proc/$1/status"
}
