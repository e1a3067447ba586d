#!/usr/bin/env bash
# Payslip files, end to end: the real program under its own X server and window manager. An
# amount is typed, the month saved through ファイル→保存… (Ctrl+S) into the payslip folder, the
# amount changed, the saved month opened again through ファイル→開く… (Ctrl+O), and the window
# closed. Every message box is answered with its keys (y for Yes, Return for OK). Then the files
# are checked: the payslip file, the copy kept before the open, and the data files.
#
# Usage: files_test.sh <payslip executable> <artefact folder>
# Leaves e2e_files_dialog.png (the dialog as the user sees it), e2e_files_opened.png, the
# program's output and the data files it wrote in the artefact folder.
set -uo pipefail

test_name=e2e_files
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
e2e_arguments "$@"
start_x_session
start_program
measure_client_area

# The middle of a control of the file dialog, from its place in twips.
dialog_point() {
    echo "$((dialog_x + $(px "$1") + $(px "$3") / 2))" "$((dialog_y + $(px "$2") + $(px "$4") / 2))"
}

# The amount of earnings row 1 of the left payslip, Text3(0).
type_amount() {
    read -r amount_x amount_y < <(control_point 1680 1080 735 270 120)
    click_at "$amount_x" "$amount_y"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 30 "$1"
    sleep 0.3
}

type_amount 123456
xdotool key --clearmodifiers ctrl+s
# The payslip folder does not exist yet: the program says it makes it.
answer "注意" Return
dialog=$(window_named ファイル操作) || abort "ファイル→保存 (Ctrl+S) showed no dialog ファイル操作"
pass "Ctrl+S shows the dialog ファイル操作"
sleep 0.5
read -r dialog_x dialog_y dialog_w dialog_h _ < <(window_geometry "$dialog")
if [[ "$dialog_w" == "$(px 7815)" && "$dialog_h" == "$(px 3345)" ]]; then
    pass "the dialog's client area is $dialog_w x $dialog_h"
else
    fail "the dialog's client area is $dialog_w x $dialog_h, expected $(px 7815) x $(px 3345)"
fi
import -window "$dialog" "$artefacts/e2e_files_dialog.png" ||
    fail "screenshot $artefacts/e2e_files_dialog.png"

# The proposed name is this month's: year-month.dat, no leading zero.
saved_name="$(date +%Y)-$(date +%-m).dat"
payslips="$folder/files"
read -r save_x save_y < <(dialog_point 6000 360 975 375)  # Command1 保存
click_at "$save_x" "$save_y"
answer "注意" y       # 左の明細は計算し直していません。…このまま保存しますか？
answer "確認" Return  # ファイルに保存しました。
if [[ -f "$payslips/$saved_name" ]]; then
    pass "saved as files/$saved_name"
    lines=$(tr -cd '\n' <"$payslips/$saved_name" | wc -c)
    [[ "$lines" -eq 160 ]] && pass "$saved_name has 160 lines" || fail "$saved_name has $lines lines"
    check_line "$payslips/$saved_name" 20 "123456" "payslip 1 earnings row 1 amount"
else
    fail "no files/$saved_name after 保存 ($(ls "$payslips" 2>&1))"
fi

# Another amount, then the saved month opened again.
type_amount 999
xdotool key --clearmodifiers ctrl+o
answer "注意" y  # ファイルを開くと最新のデータが…大丈夫ですか？
sleep 0.5
click_at "$((dialog_x + $(px 2880) + 30))" "$((dialog_y + $(px 360) + 8))"  # the first entry of File1
read -r open_x open_y < <(dialog_point 6000 1200 975 375)  # Command2 開く
click_at "$open_x" "$open_y"
answer "注意" y       # 最新のデータがファイルから読み込んだデータに書き替わります。大丈夫ですね。
answer "確認" Return  # ファイルを開いて、最新のデータも書き替えました。
import -window root "$artefacts/e2e_files_opened.png" ||
    fail "screenshot $artefacts/e2e_files_opened.png"

# Closing the main window closes the dialog with it; the program ends.
wmctrl -i -c "$window" || abort "wmctrl could not ask the window manager to close $window"
wait_for_exit

# The opened month is what the data files hold; the month it replaced was kept first.
check_line "$folder/jyoho.dat" 20 "123456" "payslip 1 earnings row 1 amount, from the opened file"
backups=("$payslips"/backup/*.dat)
if [[ ${#backups[@]} -eq 1 && -f "${backups[0]}" ]]; then
    pass "one copy kept before the open: backup/$(basename "${backups[0]}")"
    check_line "${backups[0]}" 20 "999" "the amount on screen before the open"
    if [[ "$(basename "${backups[0]}")" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{6}\.dat$ ]]; then
        pass "the copy is named from the date and time"
    else
        fail "the copy's name $(basename "${backups[0]}") is not date_time.dat"
    fi
else
    fail "expected one copy in files/backup, found: $(ls "$payslips/backup" 2>&1)"
fi

echo "screenshots: $artefacts/e2e_files_dialog.png $artefacts/e2e_files_opened.png"
finish
