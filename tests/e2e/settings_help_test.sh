#!/usr/bin/env bash
# The settings dialog and the help window, end to end: the real program under its own X server
# and window manager. 設定 of the middle payslip opens the dialog, a click on "税額表による。"
# rewrites exactly its line of settei.dat, 閉じる closes it; with the main window moved low on the
# screen, ヘルプ opens the help window centred across the screen with its top level with the main
# window's; 設定 closes the help window again.
#
# Usage: settings_help_test.sh <payslip executable> <artefact folder>
# Leaves e2e_settings_dialog.png and e2e_help_window.png in the artefact folder, with what the
# program printed and the files it wrote (e2e_settings_help_*).
set -uo pipefail

test_name=e2e_settings_help
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
e2e_arguments "$@"
start_x_session
cp "$(dirname "${BASH_SOURCE[0]}")/../../data/help.dat" "$folder/help.dat"
start_program
measure_client_area  # the client area below the menu bar
settei="$folder/settei.dat"

# Whether a window of that title is shown now.
is_shown() { [[ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]]; }
# A window's client origin and the whole window's left, top and width (frame included).
geometry_of() {
    local x y w left right top
    read -r x y w _ left right top _ < <(window_geometry "$1")
    echo "$x $y $((x - left)) $((y - top)) $((left + w + right))"
}

# --- 設定 of the middle payslip, a click on 税額表による。 ---
read -r x y < <(control_point 2760 6240 495 375 3600)  # Command8(1)
click_at "$x" "$y" 0.5
dialog=$(window_named 設定)
[[ -n "$dialog" ]] || abort "設定 did not open the settings dialog"
pass "設定 opened the settings dialog (id $dialog)"
[[ -f "$settei" ]] && fail "opening the dialog wrote settei.dat" || pass "opening the dialog wrote nothing"
read -r dialog_x dialog_y _ < <(geometry_of "$dialog")
# Option2(1) stands at 120, 480 in Frame3 (960, 2880): aim at its round indicator.
click_at $((dialog_x + $(px 1080) + 6)) $((dialog_y + $(px 3360) + $(px 180) / 2)) 0.7
import -window root "$artefacts/e2e_settings_dialog.png" || fail "screenshot of the settings dialog"

# settei.dat as a first start would write it, with jido_hyo2 (line 5) now 1.
expected=()
for _ in 1 2 3 4 5 6; do expected+=(" 0 "); done
for _ in 1 2 3; do
    for flags in 1100011001 1100001100; do
        for ((i = 0; i < 10; i++)); do expected+=(" ${flags:i:1} "); done
    done
done
for _ in 1 2 3 4; do expected+=(" 0 "); done
expected[4]=" 1 "
if [[ -f "$settei" ]]; then
    pass "the click wrote settei.dat at once"
    differing=0
    for n in $(seq 1 70); do
        actual=$(line_of "$settei" "$n")
        if [[ "$actual" != "${expected[n - 1]}" ]]; then
            fail "settei.dat line $n is \"$actual\", expected \"${expected[n - 1]}\""
            differing=$((differing + 1))
        fi
    done
    lines=$(tr -cd '\n' <"$settei" | wc -c)
    [[ $lines -eq 70 ]] && pass "settei.dat has 70 lines" || fail "settei.dat has $lines lines"
    [[ $differing -eq 0 ]] && pass "only line 5 (jido_hyo2) changed, to 1"
else
    fail "the click on 税額表による。 wrote no settei.dat"
fi

# 閉じる at 4560, 3360 (735 x 375).
click_at $((dialog_x + $(px 4560) + $(px 735) / 2)) $((dialog_y + $(px 3360) + $(px 375) / 2)) 0.5
is_shown 設定 && fail "閉じる left the settings dialog open" || pass "閉じる closed the settings dialog"

# --- the main window low on the screen, then ヘルプ ---
wmctrl -i -r "$window" -e 0,40,440,-1,-1
sleep 0.7
read -r origin_x origin_y main_left main_top _ < <(geometry_of "$window")
echo "main window now at $main_left,$main_top (client $origin_x,$origin_y)"
measure_client_area  # again, where the window now stands
read -r x y < <(control_point 8760 120 735 375)  # Command6
click_at "$x" "$y" 0.5
help=$(window_named ヘルプ)
[[ -n "$help" ]] || abort "ヘルプ did not open the help window"
pass "ヘルプ opened the help window (id $help)"
sleep 1  # placed again once the window manager has framed it
read -r _ _ help_left help_top help_width < <(geometry_of "$help")
screen_width=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x.*/\1/p')
echo "help window at $help_left,$help_top, $help_width wide; screen $screen_width wide"
if [[ $help_top -eq $main_top ]]; then
    pass "the help window's top is level with the main window's ($main_top)"
else
    fail "the help window's top is $help_top, the main window's $main_top"
fi
centre_gap=$((help_left + help_width / 2 - screen_width / 2))
if ((centre_gap >= -1 && centre_gap <= 1)); then
    pass "the help window is centred across the screen"
else
    fail "the help window's centre is $centre_gap px off the screen's"
fi
import -window root "$artefacts/e2e_help_window.png" || fail "screenshot of the help window"

# 設定 closes the help window.
read -r x y < <(control_point 2760 6240 495 375 120)  # Command8(0)
click_at "$x" "$y" 0.5
[[ -n "$(window_named 設定)" ]] && pass "設定 opened the settings dialog again" ||
    fail "設定 did not open the settings dialog"
is_shown ヘルプ && fail "設定 left the help window open" || pass "設定 closed the help window"

wmctrl -i -c "$window" || abort "wmctrl could not ask the window manager to close $window"
wait_for_exit
check_line "$settei" 5 " 1 " "jido_hyo2 after the close"
finish
