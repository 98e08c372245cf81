#!/usr/bin/env bash
# The .deb as a user gets it: built by scripts/package.sh, installed with apt on this machine, the
# installed swfstamp stamps the installed swfshell with a movie and an icon, the copy plays under
# xvfb-run, and the installed swfpng's frame 10 of the demo is what the window shows at frame 10.
# The package is removed again at the end. Installing needs root: without it the test is skipped.
source "$E2E_LIB"
((EUID == 0)) || { echo "e2e package: needs root to install, skipped"; exit 77; }

ROOT=$(cd "$(dirname "$E2E_LIB")/../.." && pwd)
BUILD=$(cd "$BIN/.." && pwd)
W=$E2E_WORK
APT=(apt-get -y -q -o DPkg::Lock::Timeout=600)

dpkg-query -W -f='${Status}' swfshell 2>/dev/null | grep -q "install ok installed" &&
    fail "a swfshell package is installed already; this test would replace and remove it"

remove_package() {
    DEBIAN_FRONTEND=noninteractive "${APT[@]}" remove swfshell >/dev/null 2>&1 || true
}
trap 'remove_package; e2e_cleanup' EXIT

# Build: the path printed is the only line on standard output.
DEB=$("$ROOT/scripts/package.sh" "$BUILD" 2>"$W/package.log") || { cat "$W/package.log"; fail "package.sh failed"; }
[[ -f "$DEB" && "$DEB" == *.deb ]] || fail "package.sh printed \"$DEB\", not a .deb"
depends=$(dpkg-deb -f "$DEB" Depends)
for p in libqt6gui6 libqt6widgets6 zlib1g liblzma5 libjpeg62-turbo libc6; do
    [[ ",$depends," =~ [,\ ]$p[\ ,] ]] || fail "Depends lacks $p: $depends"
done
# Opened when the first sound plays, so no library of the programs names them.
for p in libavcodec libswresample libavutil; do
    [[ ",$depends," =~ [,\ ]$p[0-9]+[\ ,] ]] || fail "Depends lacks $p: $depends"
done
contents=$(dpkg-deb -c "$DEB")
for f in usr/bin/swfshell usr/bin/swfstamp usr/bin/swfpng usr/share/man/man1/swfpng.1 \
    usr/share/man/man1/swfstamp.1 usr/share/man/man1/swfshell.1 \
    usr/share/bash-completion/completions/swfpng usr/share/bash-completion/completions/swfstamp \
    usr/share/doc/swfshell/copyright; do
    grep -q " \./$f\$" <<<"$contents" || fail "the package lacks /$f"
done

DEBIAN_FRONTEND=noninteractive "${APT[@]}" install "$DEB" >"$W/apt.log" 2>&1 ||
    { cat "$W/apt.log"; fail "apt-get could not install $DEB"; }
for p in swfshell swfstamp swfpng; do
    [[ $(command -v $p) == /usr/bin/$p ]] || fail "$p is not installed in /usr/bin"
done
[[ $(swfpng --version) =~ ^swfpng\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "swfpng --version: $(swfpng --version)"
[[ $(swfstamp --list /usr/bin/swfshell) == $(swfstamp --list "$BIN/swfshell") ]] ||
    fail "the installed swfshell does not carry the demo: $(swfstamp --list /usr/bin/swfshell)"
bash -c 'source /usr/share/bash-completion/completions/swfpng && complete -p swfpng' >/dev/null ||
    fail "the bash completion of swfpng does not load"

# The movie: the demo with its scene stopped at frame 10, so the window holds that frame. The icon:
# the demo's first frame as a 48 x 48 image, made by the installed swfpng.
"$BIN/make_frozen_demo" 10 "$W/frozen.swf"
swfpng "$BUILD/resources/demo.swf" --size 48x48 -o "$W/icon.png" || fail "swfpng made no icon"
swfstamp --movie "$W/frozen.swf" --icon "$W/icon.png" --width 540 --height 390 --title Frozen \
    --border 3 --position 1 -o "$W/frozen" /usr/bin/swfshell || fail "swfstamp failed"
swfstamp --desktop-entry "$W/apps" "$W/frozen" || fail "swfstamp --desktop-entry failed"
grep -qx "Exec=\"$W/frozen\"" "$W/apps/frozen.desktop" || fail "desktop entry: $(cat "$W/apps/frozen.desktop")"
grep -qx "Name=Frozen" "$W/apps/frozen.desktop" || fail "desktop entry: $(cat "$W/apps/frozen.desktop")"
cmp -s "$W/apps/frozen.png" "$W/icon.png" || fail "the desktop entry's icon is not the copy's"

swfpng "$BUILD/resources/demo.swf" --frame 10 -o "$W/frame10.png" || fail "swfpng --frame 10 failed"
swfpng "$BUILD/resources/demo.swf" --frame 1 -o "$W/frame1.png" || fail "swfpng --frame 1 failed"

# Under xvfb-run: start the copy, wait for its window, keep a picture of it and its icon's size.
cat >"$W/window.sh" <<'SCRIPT'
set -euo pipefail
W=$1
mkdir -p "$W/temp"
TMP="$W/temp" TEMP="$W/temp" "$W/frozen" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --pid $pid 2>/dev/null | head -1) && [[ -n "$id" ]] && break
    kill -0 $pid || exit 1
    sleep 0.1
done
[[ -n "${id:-}" ]] || exit 1
# Frame 10 is reached 9 ticks (under half a second at 24 fps) after the first; it stays.
sleep 2
xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}' >"$W/window-size"
xprop -id "$id" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | head -1 >"$W/window-icon" || true
import -window "$id" "$W/window.png"
kill -0 $pid || exit 1
SCRIPT
xvfb-run -a -s "-screen 0 800x600x24" bash "$W/window.sh" "$W" || fail "the stamped copy showed no window"
[[ $(cat "$W/window-size") == 540x390 ]] || fail "the window is $(cat "$W/window-size"), not 540x390"
[[ $(cat "$W/window-icon") == "Icon (48 x 48)" ]] || fail "window icon: \"$(cat "$W/window-icon")\""

# Pixel probes on a 10-pixel grid over the whole stage: "x y r g b" per probe.
probes() {
    convert "$1" -depth 8 txt:- | awk -F'[ ,:()]+' '
        NR > 1 && $1 % 10 == 5 && $2 % 10 == 5 { print $1, $2, $3, $4, $5 }'
}
probes "$W/frame10.png" >"$W/frame10.txt"
probes "$W/frame1.png" >"$W/frame1.txt"
probes "$W/window.png" >"$W/window.txt"
(($(wc -l <"$W/frame10.txt") == 54 * 39)) || fail "expected 54 x 39 probes, got $(wc -l <"$W/frame10.txt")"

# Probes whose colours differ by more than a few steps in a channel.
differing() {
    paste -d' ' "$1" "$2" | awk '{
        d = 0
        for (i = 3; i <= 5; ++i) { c = $i - $(i + 5); if (c < 0) c = -c; if (c > d) d = c }
        if (d > 6) print $1, $2, "(" $3, $4, $5 ") vs (" $8, $9, $10 ")"
    }'
}
moving=$(differing "$W/frame1.txt" "$W/frame10.txt" | wc -l)
((moving > 0)) || fail "frames 1 and 10 look the same at every probe: the probes cannot tell them apart"
mismatch=$(differing "$W/frame10.txt" "$W/window.txt")
[[ -z "$mismatch" ]] || fail "the window differs from swfpng's frame 10 at $(wc -l <<<"$mismatch") probes:
$(head -5 <<<"$mismatch")"

remove_package
[[ ! -e /usr/bin/swfpng ]] || fail "removing the package left /usr/bin/swfpng"
echo "e2e package: ok ($moving of $((54 * 39)) probes move between frames 1 and 10, all match the window)"
