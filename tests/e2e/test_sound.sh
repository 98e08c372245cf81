#!/usr/bin/env bash
# Sound reaches a real sound server: a pulseaudio of the test's own with a null sink, whose
# monitor is recorded. A stamped copy plays a 440 Hz tone, then its movie says stopAllSounds
# after five seconds; the recordings show the tone's pitch and then silence.
source "$E2E_LIB"

command -v pulseaudio >/dev/null && command -v parec >/dev/null ||
    fail "pulseaudio and parec are needed (scripts/deps.sh installs them)"
pulse_dir="$E2E_WORK/pulse"
mkdir -p "$pulse_dir"
export PULSE_SERVER="unix:$pulse_dir/native" PULSE_RUNTIME_PATH="$pulse_dir" HOME="$pulse_dir"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm \
    -L "module-null-sink sink_name=e2e rate=44100" \
    -L "module-native-protocol-unix socket=$pulse_dir/native auth-anonymous=1" \
    >"$pulse_dir/log" 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
if ! pactl info >/dev/null 2>&1; then
    echo "SKIP: the sound server does not start here: $(tail -1 "$pulse_dir/log")"
    exit 0
fi
pactl set-default-sink e2e

# record SECONDS FILE: the sink's monitor as 44.1 kHz mono 16-bit samples.
record() {
    timeout "$1" parec -d e2e.monitor --raw --format=s16le --rate=44100 --channels=1 >"$2" || true
}

# Prints "FREQUENCY PEAK" of a recording: the pitch from the median distance between upward zero
# crossings (a gap the server left on a busy machine does not move it), and the largest sample.
measure() {
    od -An -v -td2 -w2 "$1" | awk '
        { s = $1 + 0; n++; if (s > peak) peak = s; if (-s > peak) peak = -s
          if (prev < 0 && s >= 0) { if (c) gap[c] = n - last; last = n; c++ } prev = s }
        END {
            m = c - 1
            for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++)
                if (gap[j] < gap[i]) { t = gap[i]; gap[i] = gap[j]; gap[j] = t }
            f = m > 0 ? 44100 / gap[int((m + 1) / 2)] : 0
            printf "%.1f %d\n", f, peak }'
}

start_screen 640x480
"$BIN/make_sound_movie" "$E2E_WORK/tone.swf" || fail "no movie"
stamp "$E2E_WORK/tone" --movie "$E2E_WORK/tone.swf" --width 200 --height 100 --title tone \
    --maximize 1 --minimize 1 --border 3 --position 4 --fullscreen 0
"$E2E_WORK/tone" >"$E2E_WORK/tone.log" 2>&1 &
PID=$!
E2E_PIDS+=("$PID")
started=$SECONDS
wait_window "$PID" >/dev/null || fail "no window"

sleep 0.5
record 2 "$E2E_WORK/playing.raw"
read -r frequency peak < <(measure "$E2E_WORK/playing.raw")
echo "while playing: ${frequency} Hz, peak $peak"
awk -v f="$frequency" 'BEGIN { exit !(f > 435 && f < 445) }' ||
    fail "heard ${frequency} Hz instead of 440 Hz ($(cat "$E2E_WORK/tone.log"))"
((peak > 8000)) || fail "the tone is too quiet: peak $peak"

# The movie stops all sounds at five seconds; wait well past that.
while ((SECONDS - started < 7)); do sleep 0.2; done
record 1 "$E2E_WORK/stopped.raw"
read -r frequency peak < <(measure "$E2E_WORK/stopped.raw")
echo "after stopAllSounds: peak $peak"
((peak < 100)) || fail "sound goes on after stopAllSounds: peak $peak"
kill -0 "$PID" 2>/dev/null || fail "the program ended"
