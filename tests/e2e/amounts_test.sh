#!/usr/bin/env bash
# Amounts end to end: the real program under its own X server and window manager, amounts typed
# with thousands separators by real key presses, the totals marked out of date until 計算, an
# amount read short marked after it, and the figures the window leaves in jyoho.dat.
#
# Usage: amounts_test.sh <payslip executable> <artefact folder>
# Leaves amounts_typed.png, amounts_calculated.png and amounts_marked.png (the mark's tooltip
# showing) in the artefact folder, with what the program printed and the files it wrote.
set -uo pipefail

test_name=amounts
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
e2e_arguments "$@"
start_x_session
start_program
measure_client_area

# Panels stand at left 120 (left payslip) and 3600 (middle payslip).
read -r left_pay_x left_pay_y < <(control_point 1680 1080 735 270 120)      # Text3(0)
read -r left_calc_x left_calc_y < <(control_point 2760 5760 495 375 120)    # Command1(0)
read -r left_shop_x left_shop_y < <(control_point 120 300 1695 270 120)     # Text10(0)
read -r middle_pay_x middle_pay_y < <(control_point 1680 1080 735 270 3600) # Text3(9)
read -r advance_x advance_y < <(control_point 1680 5040 735 270 3600)       # 前払金, Text7(5)
read -r middle_calc_x middle_calc_y < <(control_point 2760 5760 495 375 3600)

# The colour of the screen a few pixels inside a box's left edge, where right-aligned figures
# leave its background bare: "#RRGGBB".
colour_inside() {  # <left> <top> <width> <height> <panel left>
    local x y
    read -r x y < <(control_point "$@")
    x=$((x - $(px "$3") / 2 + 4))
    import -window root -crop "1x1+$x+$y" -depth 8 txt:- | sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p'
}
# The net pay of the left payslip (Text9(0)), a total box the out-of-date mark colours.
net_pay_colour() { colour_inside 1440 5880 975 270 120; }
expect_colour() {  # <what> <actual> <expected>
    if [[ "$2" == "$3" ]]; then
        pass "$1 ($2)"
    else
        fail "$1: $2, expected $3"
    fi
}

type_into() {  # <x> <y> <text>
    click_at "$1" "$2"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 40 "$3"
    sleep 0.3
}

click_at "$left_shop_x" "$left_shop_y"  # away from the amount box the window may focus first
expect_colour "a first start shows the totals in their usual grey" "$(net_pay_colour)" "#C0C0C0"
type_into "$left_pay_x" "$left_pay_y" "20,000"
import -window root "$artefacts/amounts_typed.png" || fail "screenshot amounts_typed.png"
expect_colour "an amount typed marks the totals out of date" "$(net_pay_colour)" "#FFEC78"
click_at "$left_calc_x" "$left_calc_y" 1
import -window root "$artefacts/amounts_calculated.png" || fail "screenshot amounts_calculated.png"
expect_colour "計算 clears the mark" "$(net_pay_colour)" "#C0C0C0"

# The middle payslip: 前払金 typed with a group of two digits, read as 1 and marked after 計算.
type_into "$middle_pay_x" "$middle_pay_y" "300000"
type_into "$advance_x" "$advance_y" "1,00"
click_at "$middle_calc_x" "$middle_calc_y" 1
expect_colour "the amount read short is marked" "$(colour_inside 1680 5040 735 270 3600)" "#FFBEBE"
xdotool mousemove --sync "$advance_x" "$advance_y"
sleep 2  # the tooltip
import -window root "$artefacts/amounts_marked.png" || fail "screenshot amounts_marked.png"

wmctrl -i -c "$window" || abort "wmctrl could not ask the window manager to close $window"
wait_for_exit

# Left payslip, 20,000 read whole: premium 20,000 x 4 / 1000 = 80; the base 19,920 lies below
# the special rule's deductions (54,167 + 31,667), so the tax is 0; deductions 80, net 19,920.
# Middle payslip, 300,000: premium 1,200, base 298,800, tax 8,120 by the special rule; 前払金
# read as 1: deductions 9,321, net 290,679.
jyoho="$folder/jyoho.dat"
if [[ -f "$jyoho" ]]; then
    check_line "$jyoho" 20 "20000" "payslip 1 earnings row 1, typed 20,000"
    check_line "$jyoho" 26 "80" "payslip 1 premium"
    check_line "$jyoho" 22 "0" "payslip 1 income tax"
    check_line "$jyoho" 85 "20000" "payslip 1 gross total"
    check_line "$jyoho" 86 "80" "payslip 1 deduction total"
    check_line "$jyoho" 10 "19920" "payslip 1 net pay"
    check_line "$jyoho" 58 "1" "payslip 2 前払金, typed 1,00"
    check_line "$jyoho" 88 "9321" "payslip 2 deduction total"
    check_line "$jyoho" 14 "290679" "payslip 2 net pay"
else
    fail "jyoho.dat was not written"
fi

echo "screenshots: $artefacts/amounts_*.png"
finish
