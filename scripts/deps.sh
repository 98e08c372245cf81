#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when any is missing.
set -euo pipefail
packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libfontconfig-dev
    zlib1g-dev liblzma-dev libjpeg-dev libpcre2-dev
    libavcodec-dev libswresample-dev libavutil-dev qt6-multimedia-dev
    ffmpeg pulseaudio pulseaudio-utils
    libgtest-dev libgmock-dev libbenchmark-dev
    clang
    haxe
    xvfb xauth icewm xdotool wmctrl x11-utils imagemagick
    fonts-dejavu-core
    dpkg-dev file
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
