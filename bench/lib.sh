# Helpers for bench/run.sh: a virtual screen, launch-to-probe timings, CPU and memory readings.
# Source it after setting BENCH_WORK (a scratch folder).

BENCH_PIDS=()
bench_cleanup() {
    local pid
    for pid in "${BENCH_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}

# Starts Xvfb on a free display and exports DISPLAY. No window manager: the shell and the bare
# program are measured on the same bare screen.
start_screen() {
    local n
    for n in $(seq 150 199); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        BENCH_PIDS+=($!)
        export DISPLAY=":$n"
        for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    done
    echo "bench: no virtual screen" >&2
    return 1
}

now_us() { echo "${EPOCHREALTIME/./}"; }

# probe_time POINT COMMAND...: runs COMMAND until it reaches probe POINT and prints the
# microseconds from just before its start to that point.
probe_time() {
    local point=$1 start line
    shift
    start=$(now_us)
    line=$(SWFSHELL_PROBE=1 SWFSHELL_PROBE_EXIT=$point timeout 60 "$@" 2>&1 >/dev/null |
        grep "^swfshell-probe $point " || true)
    [[ -n $line ]] || { echo "bench: $* never reached $point" >&2; return 1; }
    echo $((${line##* } - start))
}

# probe_span FROM TO COMMAND...: microseconds between two probe points of one run of COMMAND.
probe_span() {
    local from=$1 to=$2 out a b
    shift 2
    out=$(SWFSHELL_PROBE=1 SWFSHELL_PROBE_EXIT=$to timeout 60 "$@" 2>&1 >/dev/null || true)
    a=$(grep "^swfshell-probe $from " <<<"$out" | awk '{print $3}')
    b=$(grep "^swfshell-probe $to " <<<"$out" | awk '{print $3}')
    [[ -n $a && -n $b ]] || { echo "bench: $* never reached $to" >&2; return 1; }
    echo $((b - a))
}

# command_time COMMAND...: microseconds one run of COMMAND takes, start to exit.
command_time() {
    local start end
    start=$(now_us)
    "$@"
    end=$(now_us)
    echo $((end - start))
}

# Median of the numbers on standard input.
median() {
    sort -n | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# CPU clock ticks (user + system) process PID has used so far.
cpu_ticks() {
    # The command name may hold spaces and brackets: fields count from after its last ')'.
    awk '{sub(/.*\) /, ""); print $12 + $13}' "/proc/$1/stat"
}

# Peak resident size of process PID in KiB.
peak_rss_kib() {
    awk '/^VmHWM:/ {print $2}' "/proc/$1/status"
}

# ratio A B [DIGITS]: A / B.
ratio() { awk -v a="$1" -v b="$2" -v d="${3:-2}" 'BEGIN {if (b == 0) print "-"; else printf "%.*f\n", d, a / b}'; }
