#!/usr/bin/env bash
# The program installed into a temporary prefix with `cmake --install`, started from
# <prefix>/bin under its own X server and window manager, a temporary HOME and umask 022.
# First start: it offers once to copy the data of a portable run (answered with Enter: いいえ,
# the default), then shows its window without a note (the tax tables were found in
# <prefix>/share/payslip); a shop name typed, 確定 and 終了 leave jyoho.dat and settei.dat in
# $HOME/.local/share/payslip, a folder of mode 0700. Second start: no question, the typed name is
# kept; ヘルプ shows the installed help.dat, the help window's address, copied out of its box, is
# the installed manual, which is there, and 取説へ hands that page to the desktop's opener (a
# stand-in that records it). Neither run writes, changes or removes anything in the prefix.
#
# Usage: installed_test.sh <build folder> <artefact folder>
# Leaves e2e_installed_offer.png, e2e_installed_help.png and what the program printed in the
# artefact folder.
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
umask 022
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    abort "cmake --install failed ($(tail -3 "$work/install.log"))"
pass "cmake --install into $prefix"
share=$prefix/share/payslip
[[ ! -e "$prefix/bin/gensen.csv" && -f "$share/gensen.csv" ]] ||
    abort "the install does not lay out bin/payslip and share/payslip/gensen.csv"
snapshot() { (cd "$share" && find . -type f -exec md5sum {} + | sort); }
shipped_before=$(snapshot)
# Everything in the prefix: every name, its mode and time (a folder's time changes when a file is
# made in it, even one removed again, such as a lock), and every file's checksum.
prefix_state() {
    cd "$prefix" || return
    find . -printf '%y %p %m %T@\n' | sort
    find . -type f -exec md5sum {} + | sort
}
prefix_before=$(prefix_state)
unchanged_prefix() {
    local now
    now=$(prefix_state)
    if [[ "$now" == "$prefix_before" ]]; then
        pass "$1 run: nothing in the install prefix was written"
    else
        fail "$1 run changed the prefix: $(diff <(echo "$prefix_before") <(echo "$now") | head -6)"
    fi
}

# A temporary HOME with the standard data folder, and the desktop's opener replaced by one that
# records what it is handed.
export HOME=$work/home
unset XDG_DATA_HOME
data=$HOME/.local/share/payslip
mkdir -p "$HOME" "$work/opener"
cat >"$work/opener/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$work/opened.txt"
EOF
chmod +x "$work/opener/xdg-open"
export PATH="$work/opener:$PATH"

# No note shows once the main window is up.
no_note_at_start() {
    local note=""
    for _ in $(seq 1 20); do
        note=$(xdotool search --onlyvisible --name '^注意$' 2>/dev/null | head -1)
        [[ -n "$note" ]] && break
        sleep 0.1
    done
    if [[ -n "$note" ]]; then
        import -window root "$artefacts/e2e_installed_note_$1.png"
        fail "$1 start: a note showed (the shipped files were not found?)"
    else
        pass "$1 start: no note; the tax tables were found in share/payslip"
    fi
}

folder=$prefix/bin  # start_program starts $folder/payslip

# --- the first start: the offer, a name typed, 確定, 終了 ---
DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$folder/payslip" \
    >>"$work/program.log" 2>&1 &
app_pid=$!
question=$(timeout 30 xdotool search --sync --onlyvisible --name '^注意$' 2>/dev/null | head -1)
[[ -n "$question" ]] || abort "the first installed start asked nothing ($(tail -3 "$work/program.log"))"
pass "the first installed start offers to copy a portable run's data"
sleep 0.5
import -window root "$artefacts/e2e_installed_offer.png" || fail "screenshot of the offer"
answer_box "$question" Return || abort "the question did not close on Enter"
pass "Enter answered the question with its default, いいえ"
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^給与明細$' 2>/dev/null | head -1)
[[ -n "$window" ]] || abort "no window 給与明細 after the question ($(tail -3 "$work/program.log"))"
sleep 1
read -r origin_x origin_y width height _ < <(window_geometry "$window")
no_note_at_start first
measure_client_area
read -r x y < <(control_point 120 300 1695 270 120)  # Text10(0), the shop name
timeout 10 xdotool mousemove --sync 5 5
click_at "$x" "$y"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "Installed Shop"
sleep 0.3
read -r x y < <(control_point 5760 7440 615 375)  # Command5, 確定
click_at "$x" "$y" 1
if [[ -f "$data/jyoho.dat" && -f "$data/settei.dat" ]]; then
    pass "確定 wrote jyoho.dat and settei.dat in $data"
else
    fail "after 確定, $data holds: $(ls -A "$data" 2>&1 | tr '\n' ' ')"
fi
read -r x y < <(control_point 9600 7440 855 375)  # Command2, 終了
click_at "$x" "$y" 1
wait_for_exit

mode=$(stat -c %a "$data" 2>/dev/null)
if [[ "$mode" == 700 ]]; then
    pass "the data folder is private (mode 700) under umask $(umask)"
else
    fail "the data folder's mode is \"$mode\", expected 700"
fi
check_line "$data/jyoho.dat" 7 "Installed Shop" "payslip 1 shop name, typed"
offered=$(cat "$data/copy-offered" 2>&1)
[[ "$offered" == declined ]] && pass "the declined offer is noted in the data folder" ||
    fail "copy-offered holds \"$offered\""
[[ ! -e "$data/payslip.lock" ]] && pass "no lock is left in the data folder" ||
    fail "payslip.lock is left in $data"
unchanged_prefix first

# --- the second start: no question, the help window and the manual ---
start_program
no_note_at_start second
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
check_line "$data/jyoho.dat" 7 "Installed Shop" "payslip 1 shop name, kept by the second run"
[[ "$(snapshot)" == "$shipped_before" ]] && pass "the shipped files are as installed" ||
    fail "the runs changed $share"
unchanged_prefix second
finish
