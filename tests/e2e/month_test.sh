#!/usr/bin/env bash
# A typical month, end to end: the real program under its own X server and window manager, an
# amount typed and 計算 pressed with real input events, the window closed through the window
# manager, and the two files it leaves in its folder checked line by line.
#
# Usage: month_test.sh <payslip executable> <artefact folder>
# Leaves e2e_main_window.png and e2e_after_calculate.png in the artefact folder, with what the
# program printed (e2e_program.log) and the files it wrote (e2e_jyoho.dat, e2e_settei.dat).
set -uo pipefail

test_name=e2e
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
e2e_arguments "$@"
start_x_session
start_program

# The client area below the menu bar: 10635 x 7890 twips at 15 twips a pixel.
measure_client_area
echo "window at $origin_x,$origin_y, $width x $height; client area at $client_x,$client_y"
if [[ "$client_width" == 709 && "$client_height" == 526 ]]; then
    pass "client area is 709 x 526"
else
    fail "client area is $client_width x $client_height, expected 709 x 526"
fi
if ((client_y > origin_y && client_y + client_height == origin_y + height)); then
    pass "the menu bar stands above the client area ($((client_y - origin_y)) px)"
else
    fail "the client area starts $((client_y - origin_y)) px below the window's top, ends at $((client_y + client_height)) of $((origin_y + height))"
fi

# The whole window, frame and title bar included, stands in the middle of the screen.
read -r _ _ _ _ frame_left frame_right frame_top frame_bottom < <(window_geometry "$window")
screen_size=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\).*/\1/p')
screen_width=${screen_size%x*}
screen_height=${screen_size#*x}
if [[ -n "${frame_top:-}" ]]; then
    centre_x=$((origin_x - frame_left + (frame_left + width + frame_right) / 2))
    centre_y=$((origin_y - frame_top + (frame_top + height + frame_bottom) / 2))
    if ((${centre_x#-} - screen_width / 2 <= 1 && screen_width / 2 - centre_x <= 1 &&
        centre_y - screen_height / 2 <= 1 && screen_height / 2 - centre_y <= 1)); then
        pass "the framed window is centred on the screen (centre $centre_x,$centre_y)"
    else
        fail "the framed window's centre is $centre_x,$centre_y, the screen's $((screen_width / 2)),$((screen_height / 2))"
    fi
else
    fail "the window manager gave no frame extents"
fi

import -window root "$artefacts/e2e_main_window.png" ||
    fail "screenshot $artefacts/e2e_main_window.png"

# Controls of payslip 1, Frame1(0) at left 120.
read -r amount_x amount_y < <(control_point 1680 1080 735 270 120)  # Text3(0), earnings row 1 amount
read -r calc_x calc_y < <(control_point 2760 5760 495 375 120)      # Command1(0), 計算
read -r shop_x shop_y < <(control_point 120 300 1695 270 120)       # Text10(0), shop name

# The window may open with the amount box focused; put the focus on the shop name box first, so
# that the amount arrives in the amount box only if the click on it lands there.
click_at "$shop_x" "$shop_y"
click_at "$amount_x" "$amount_y"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 200000
sleep 0.3
click_at "$calc_x" "$calc_y" 1

import -window root "$artefacts/e2e_after_calculate.png" ||
    fail "screenshot $artefacts/e2e_after_calculate.png"

# Close it the way a user does, through the window manager (the program then saves its files).
wmctrl -i -c "$window" || abort "wmctrl could not ask the window manager to close $window"
wait_for_exit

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
finish
