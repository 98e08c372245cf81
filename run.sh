#!/usr/bin/env bash
# Installs what is missing, builds, and plays the demo movie. Without a display the shell runs on a
# virtual screen and a screenshot is saved to build/demo.png.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec build/bin/swfshell
fi

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    icewm >/dev/null 2>&1 &
    wm=$!
    sleep 1
    build/bin/swfshell &
    shell=$!
    sleep 4
    import -window root build/demo.png
    wmctrl -l | awk "{print \$1}" | while read -r w; do wmctrl -i -c "$w"; done
    sleep 1
    kill "$shell" 2>/dev/null || true
    wait "$shell" 2>/dev/null || true
    kill "$wm" 2>/dev/null || true
'
echo "No display here: the demo ran on a virtual screen. Screenshot: $(pwd)/build/demo.png"
