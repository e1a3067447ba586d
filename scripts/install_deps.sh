#!/usr/bin/env bash
# Installs the Debian packages the program, its build and its tests need, only those missing.
set -euo pipefail

packages=(
    # build; a compiler cache, which the build uses when it is there (rebuilds after a switch of
    # branch, the sanitizer and fuzzing builds)
    g++ cmake ninja-build qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev ccache
    # printing: the print system's headers to build against; its library (libcups2, which this
    # brings along) is loaded by the program at the first print, not linked
    libcups2-dev
    # tests: fuzzing with libFuzzer and the sanitizers' runtime
    clang libclang-rt-14-dev
    # Japanese fonts for the captions (mapped onto the window's font names), and the toolkit's
    # own texts in Japanese (the buttons of message boxes, the save dialog)
    fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n
    # tests: a real X server, input events, a window manager, screenshots
    xvfb xauth xdotool x11-utils wmctrl openbox imagemagick
    # benchmarks: the start-up watcher reads the X screen (Xlib headers)
    libx11-dev
    # tests: a real printer (cups-pdf) and the text of what it printed
    cups printer-driver-cups-pdf poppler-utils
    # packaging: the icon's sizes rendered from its SVG, the Debian package made with its
    # dependencies found; tests: the menu entry, the AppStream description and the package
    # checked, and text copied out of a window
    librsvg2-bin dpkg-dev desktop-file-utils appstream lintian xclip
)

# One question to dpkg for them all.
installed=" $(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null |
    awk '$1 == "ii" { printf "%s ", $2 }') "
missing=()
for p in "${packages[@]}"; do
    [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
