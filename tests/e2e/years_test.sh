#!/usr/bin/env bash
# December 2026, end to end: the real program with every table beside it, the year and month typed
# into their boxes, an amount typed into the middle payslip and 計算 pressed with real input
# events, the tooltip of the 所得税 box shown by hovering over it, the year list opened, and the
# workspace file the program leaves checked.
#
# Usage: years_test.sh <payslip executable> <artefact folder>
# Leaves years_year_list.png and years_tax_tooltip.png in the artefact folder, with what the
# program printed and the files it wrote (years_jyoho.dat, years_settei.dat).
set -uo pipefail

test_name=years
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
e2e_arguments "$@"
start_x_session
copy_edition_tables
start_program
measure_client_area  # the client area below the menu bar

# The text part of a list box is its left side; its arrow stands at the right end.
read -r year_x year_y < <(control_point 240 120 450 300)             # Combo1, the year
read -r month_x month_y < <(control_point 1320 120 300 300)          # Combo2, the month
read -r amount_x amount_y < <(control_point 1680 1080 735 270 3600)  # Text3(9), middle earnings row 1
read -r calc_x calc_y < <(control_point 2760 5760 495 375 3600)      # Command1(1), 計算
read -r tax_x tax_y < <(control_point 1680 3600 735 270 3600)        # Text7(9), middle 所得税

# The year list opened by its arrow: it runs to ２０２７.
read -r arrow_x arrow_y < <(control_point 960 120 120 300)
click_at "$arrow_x" "$arrow_y"
sleep 0.5
import -window root "$artefacts/years_year_list.png" ||
    fail "screenshot $artefacts/years_year_list.png"
xdotool key Escape
sleep 0.3

type_into "$year_x" "$year_y" 2026
type_into "$month_x" "$month_y" 12
type_into "$amount_x" "$amount_y" 300000
click_at "$calc_x" "$calc_y"
sleep 0.5

# Rest the pointer on the tax box until its tooltip shows.
timeout 10 xdotool mousemove --sync "$tax_x" "$tax_y"
sleep 0.3
timeout 10 xdotool mousemove --sync $((tax_x + 2)) "$tax_y"
sleep 1.5
import -window root "$artefacts/years_tax_tooltip.png" ||
    fail "screenshot $artefacts/years_tax_tooltip.png"

wmctrl -i -c "$window" || abort "wmctrl could not ask the window manager to close $window"
wait_for_exit

# December 2026, general business, the computer special rule, no dependents:
#   premium 300,000 x 5 / 1000 = 1,500 (fiscal 2026, from April 2026);
#   base 300,000 - 1,500 = 298,500; 令和8年分: D = 298,500 x 30 % + 6,667 = 96,217,
#   K = 48,334, B = 153,949, tax 153,949 x 5.105 % = 7,859.10 -> 7,860;
#   deduction total 9,360, net pay 290,640.
jyoho="$folder/jyoho.dat"
if [[ -f "$jyoho" ]]; then
    check_line "$jyoho" 1 " 17 " "year position of 2026"
    check_line "$jyoho" 2 " 11 " "month position of December"
    check_line "$jyoho" 40 "300000" "middle payslip earnings row 1 amount"
    check_line "$jyoho" 42 "7860" "middle payslip 所得税"
    check_line "$jyoho" 46 "1500" "middle payslip 雇用保険料"
    check_line "$jyoho" 14 "290640" "middle payslip net pay"
else
    fail "jyoho.dat was not written"
fi

echo "screenshots: $artefacts/years_year_list.png $artefacts/years_tax_tooltip.png"
finish
