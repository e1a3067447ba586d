#!/usr/bin/env bash
# A typical month, end to end: the real program under its own X server and window manager, an
# amount typed and 計算 pressed with real input events, the window closed through the window
# manager, and the two files it leaves in its folder checked line by line.
#
# Usage: month_test.sh <payslip executable> <artefact folder>
# Leaves e2e_main_window.png and e2e_after_calculate.png in the artefact folder, with what the
# program printed (e2e_program.log) and the files it wrote (e2e_jyoho.dat, e2e_settei.dat).
set -uo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 <payslip executable> <artefact folder>" >&2
    exit 2
fi
program=$(readlink -f "$1")
artefacts=$2
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
data_dir=$(cd "$script_dir/../../data" && pwd)
mkdir -p "$artefacts"
artefacts=$(cd "$artefacts" && pwd)

failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# A step without which the rest cannot run: report it and stop (the trap cleans up).
abort() { echo "FAIL: $*"; echo "RESULT: FAIL (stopped early)"; exit 1; }

for tool in Xvfb xdpyinfo openbox xdotool xwininfo wmctrl import iconv; do
    command -v "$tool" >/dev/null || abort "tool '$tool' is not installed (scripts/install_deps.sh)"
done
[[ -x "$program" ]] || abort "no executable at $1"

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
app_pid=""
cleanup() {
    # Only what this script started, by process id.
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
    done
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [[ -n "$pid" ]] && wait "$pid" 2>/dev/null
    done
    # What the program printed and the files it left, kept beside the screenshots.
    [[ -f "$work/program.log" ]] && cp "$work/program.log" "$artefacts/e2e_program.log"
    for file in jyoho.dat settei.dat; do
        [[ -f "$work/program/$file" ]] && cp "$work/program/$file" "$artefacts/e2e_$file"
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# A fresh program folder: the executable and the tax table it reads from its own folder.
folder="$work/program"
mkdir -p "$folder" "$work/runtime"
chmod 700 "$work/runtime"
cp "$program" "$folder/payslip"
cp "$data_dir/gensen.csv" "$folder/gensen.csv"

# Our own X server on the first free display from :90 to :99.
display=""
for n in 90 91 92 93 94 95 96 97 98 99; do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -nolisten tcp -screen 0 1280x1024x24 -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        if xdpyinfo -display ":$n" >/dev/null 2>&1; then
            display=":$n"
            break
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    [[ -n "$display" ]] && break
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
done
[[ -n "$display" ]] || abort "no X server could be started on :90 to :99 ($(tail -3 "$work/xvfb.log"))"
pass "X server on $display"
export DISPLAY=$display

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 100); do
    wmctrl -m >/dev/null 2>&1 && break
    sleep 0.1
done
wmctrl -m >/dev/null 2>&1 || abort "openbox did not come up ($(tail -3 "$work/openbox.log"))"
pass "window manager: $(wmctrl -m | sed -n 's/^Name: //p')"

# No session bus (Qt would otherwise try to launch one) and a private runtime folder.
DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=xcb "$folder/payslip" >"$work/program.log" 2>&1 &
app_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '給与明細' 2>/dev/null | head -1)
[[ -n "$window" ]] || abort "no visible window named 給与明細 within 30 s ($(tail -3 "$work/program.log"))"
pass "window 給与明細 is shown (id $window)"
# Let the first frame reach the screen before it is photographed.
sleep 1

# Where the client area is on the screen, and how big.
info=$(xwininfo -id "$window")
origin_x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
origin_y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
width=$(sed -n 's/^ *Width: *//p' <<<"$info")
height=$(sed -n 's/^ *Height: *//p' <<<"$info")
echo "client area at $origin_x,$origin_y, $width x $height"
# 10635 x 7890 twips at 15 twips a pixel.
if [[ "$width" == 709 && "$height" == 526 ]]; then
    pass "client area is 709 x 526"
else
    fail "client area is $width x $height, expected 709 x 526"
fi

import -window root "$artefacts/e2e_main_window.png" ||
    fail "screenshot $artefacts/e2e_main_window.png"

# Control positions as designed, in twips; 15 twips to a pixel.
px() { echo $((($1 + 7) / 15)); }
panel_left=120  # Frame1(0), payslip 1
panel_top=600
# The middle of a control whose left, top, width and height (twips) are given inside the panel.
click_point() {
    local x=$((origin_x + $(px $panel_left) + $(px "$1") + $(px "$3") / 2))
    local y=$((origin_y + $(px $panel_top) + $(px "$2") + $(px "$4") / 2))
    echo "$x $y"
}
read -r amount_x amount_y < <(click_point 1680 1080 735 270)  # Text3(0), earnings row 1 amount
read -r calc_x calc_y < <(click_point 2760 5760 495 375)      # Command1(0), 計算
read -r shop_x shop_y < <(click_point 120 300 1695 270)       # Text10(0), shop name

# The window may open with the amount box focused; put the focus on the shop name box first, so
# that the amount arrives in the amount box only if the click on it lands there.
timeout 10 xdotool mousemove --sync "$shop_x" "$shop_y" click 1
sleep 0.3
timeout 10 xdotool mousemove --sync "$amount_x" "$amount_y" click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 200000
sleep 0.3
timeout 10 xdotool mousemove --sync "$calc_x" "$calc_y" click 1
sleep 1

import -window root "$artefacts/e2e_after_calculate.png" ||
    fail "screenshot $artefacts/e2e_after_calculate.png"

# Close it the way a user does, through the window manager (the program then saves its files).
wmctrl -i -c "$window" || abort "wmctrl could not ask the window manager to close $window"
exited=""
for _ in $(seq 1 150); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
        exited=yes
        break
    fi
    sleep 0.1
done
if [[ -z "$exited" ]]; then
    abort "the program did not end within 15 s of the window manager's close"
fi
wait "$app_pid"
status=$?
app_pid=""
if [[ $status -eq 0 ]]; then
    pass "the program ended with status 0 after the close"
else
    fail "the program ended with status $status after the close ($(tail -3 "$work/program.log"))"
fi

# Expected figures for base pay 200,000 with the flags a fresh start shows:
#   gross = 200,000 (earnings row 1 is ticked taxable and insurable).
#   premium, general business 4 per 1000 of the insurable wage: 200,000 x 4 / 1000 = 800,
#     written into deduction row 2 because its 計算 box is ticked.
#   taxable base = taxable earnings 200,000 - deductions ticked 控除 (row 2: 800; row 3 is
#     ticked but empty) = 199,200.
#   income tax by the computer special rule, 0 dependents:
#     employment-income deduction, band 150,000..299,999: D = 199,200 x 0.3 + 15,000 = 74,760
#     (whole yen already, no rounding up);
#     personal deductions P = 31,667 + 0 x 31,667 = 31,667;
#     A = 199,200 - (74,760 + 31,667) = 92,773, rate band A <= 162,500: 92,773 x 0.05 = 4,638.65;
#     to tens of yen: 4,638.65 / 10 = 463.865, + 0.5 = 464.365, truncated 464, x 10 = 4,640.
#   deduction total = 4,640 + 800 = 5,440; net pay = 200,000 - 5,440 = 194,560.
jyoho="$folder/jyoho.dat"
settei="$folder/settei.dat"

# Every line of a data file ends in CR LF, and the file has exactly the lines asked for.
check_lines() {
    local file=$1 expected=$2 name
    name=$(basename "$file")
    if [[ ! -f "$file" ]]; then
        fail "$name was not written into the program's folder"
        return
    fi
    local lf crlf last
    lf=$(tr -cd '\n' <"$file" | wc -c)
    crlf=$(grep -c $'\r$' "$file")
    last=$(tail -c 2 "$file" | od -An -tx1 | tr -d ' \n')
    if [[ "$lf" -eq "$expected" ]]; then
        pass "$name has $expected lines"
    else
        fail "$name has $lf lines, expected $expected"
    fi
    if [[ "$crlf" -eq "$lf" && "$last" == "0d0a" ]]; then
        pass "every line of $name ends in CR LF"
    else
        fail "$name: $crlf of $lf lines end in CR LF, last bytes $last"
    fi
}
check_lines "$jyoho" 90
check_lines "$settei" 70

# Line n of a data file as text (Shift_JIS decoded, CR LF removed).
line_of() { sed -n "$2p" "$1" | tr -d '\r\n' | iconv -f SHIFT_JIS -t UTF-8; }
check_line() {
    local file=$1 n=$2 expected=$3 what=$4 actual
    actual=$(line_of "$file" "$n")
    if [[ "$actual" == "$expected" ]]; then
        pass "$(basename "$file") line $n ($what) is \"$expected\""
    else
        fail "$(basename "$file") line $n ($what) is \"$actual\", expected \"$expected\""
    fi
}
if [[ -f "$jyoho" ]]; then
    check_line "$jyoho" 7 "店名・事業名など" "payslip 1 shop name, clicked but not typed into"
    check_line "$jyoho" 10 "194560" "payslip 1 net pay"
    check_line "$jyoho" 19 "基本給" "payslip 1 earnings row 1 label, Shift_JIS"
    check_line "$jyoho" 20 "200000" "payslip 1 earnings row 1 amount"
    check_line "$jyoho" 22 "4640" "payslip 1 deduction row 1 amount, income tax"
    check_line "$jyoho" 26 "800" "payslip 1 deduction row 2 amount, premium"
    check_line "$jyoho" 85 "200000" "payslip 1 gross total"
    check_line "$jyoho" 86 "5440" "payslip 1 deduction total"
    # The other two payslips were not calculated: their earnings row 1 and net pay stay empty.
    check_line "$jyoho" 40 "" "payslip 2 earnings row 1 amount"
    check_line "$jyoho" 14 "" "payslip 2 net pay"
fi
if [[ -f "$settei" ]]; then
    # Flags as a fresh start shows them: payslip 1 earnings row 1 taxable and insurable.
    check_line "$settei" 7 " 1 " "payslip 1 earnings row 1 taxable flag"
    check_line "$settei" 12 " 1 " "payslip 1 earnings row 1 insurable flag"
    check_line "$settei" 68 " 0 " "payslip 1 dependents"
fi

echo "screenshots: $artefacts/e2e_main_window.png $artefacts/e2e_after_calculate.png"
if [[ $failures -eq 0 ]]; then
    echo "RESULT: PASS"
    exit 0
fi
echo "RESULT: FAIL ($failures checks failed)"
exit 1
