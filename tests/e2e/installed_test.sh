#!/usr/bin/env bash
# The program installed into a temporary prefix with `cmake --install`, started from
# <prefix>/bin under its own X server and window manager with a temporary HOME: its window shows
# without a note (the tax tables were found in <prefix>/share/payslip), ヘルプ shows the installed
# help.dat, the help window's address, copied out of its box, is the installed manual, which is
# there, and 取説へ hands that page to the desktop's opener (a stand-in that records it). The
# installed shipped files are left as they were.
#
# Usage: installed_test.sh <build folder> <artefact folder>
# Leaves e2e_installed_help.png and what the program printed in the artefact folder.
set -uo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 <build folder> <artefact folder>" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
artefacts=$2
program=$build/app/payslip  # the session's own checks want an executable; the test runs the installed one
test_name=e2e_installed
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
command -v xclip >/dev/null || abort "tool 'xclip' is not installed (scripts/install_deps.sh)"
start_x_session

# --- the install ---
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    abort "cmake --install failed ($(tail -3 "$work/install.log"))"
pass "cmake --install into $prefix"
share=$prefix/share/payslip
[[ ! -e "$prefix/bin/gensen.csv" && -f "$share/gensen.csv" ]] ||
    abort "the install does not lay out bin/payslip and share/payslip/gensen.csv"
snapshot() { (cd "$share" && find . -type f -exec md5sum {} + | sort); }
shipped_before=$(snapshot)

# A temporary HOME, and the desktop's opener replaced by one that records what it is handed.
export HOME=$work/home
mkdir -p "$HOME" "$work/opener"
cat >"$work/opener/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$work/opened.txt"
EOF
chmod +x "$work/opener/xdg-open"
export PATH="$work/opener:$PATH"

folder=$prefix/bin  # start_program starts \$folder/payslip
start_program
# Start-up's notes show as soon as the window is on screen.
note=""
for _ in $(seq 1 20); do
    note=$(xdotool search --onlyvisible --name '^注意$' 2>/dev/null | head -1)
    [[ -n "$note" ]] && break
    sleep 0.1
done
if [[ -n "$note" ]]; then
    import -window root "$artefacts/e2e_installed_note.png"
    fail "a note showed at start (the shipped files were not found?)"
else
    pass "no note at start: the tax tables were found in share/payslip"
fi
measure_client_area

# --- ヘルプ, the address in its box, and 取説へ ---
read -r x y < <(control_point 8760 120 735 375)  # Command6
click_at "$x" "$y" 0.5
help=$(window_named ヘルプ) || abort "ヘルプ did not open the help window"
pass "ヘルプ opened the help window with the installed help.dat"
sleep 1  # placed again once the window manager has framed it
import -window root "$artefacts/e2e_installed_help.png" || fail "screenshot of the help window"
read -r help_x help_y _ < <(window_geometry "$help")
# Text1, the address, at 720, 7680 (5535 x 270): select all of it and copy it.
click_at $((help_x + $(px 720) + $(px 5535) / 2)) $((help_y + $(px 7680) + $(px 270) / 2))
timeout 10 xdotool key --clearmodifiers ctrl+a ctrl+c
sleep 0.3
address=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
expected="file://$share/manual/index.html"
if [[ "$address" == "$expected" ]]; then
    pass "the help window's address is the installed manual: $address"
else
    fail "the help window's address is \"$address\", expected \"$expected\""
fi
page=${address#file://}
if [[ -f "$page" ]] && grep -q '<title>給与明細 取扱説明書</title>' "$page"; then
    pass "the page at that address is the installed manual"
else
    fail "no manual at \"$page\""
fi

read -r x y < <(control_point 9720 120 735 375)  # Command10, 取説へ
click_at "$x" "$y" 1
opened=$(cat "$work/opened.txt" 2>/dev/null)
[[ "$opened" == "$expected" ]] && pass "取説へ opened $opened" ||
    fail "取説へ handed \"$opened\" to the desktop, expected \"$expected\""

wmctrl -i -c "$window" || abort "wmctrl could not ask the window manager to close $window"
wait_for_exit
[[ "$(snapshot)" == "$shipped_before" ]] && pass "the shipped files are as installed" ||
    fail "the run changed $share"
finish
