#!/usr/bin/env bash
# The year's books, end to end: the real program under its own X server and window manager. Two
# months of one employee are typed, calculated and saved through ファイル→保存… (Ctrl+S); the
# window ファイル→年間集計… is opened through the menu bar; the CSV of everyone in the year is
# written through its key (Ctrl+Shift+E) and the standard save dialog. Then the CSV is checked:
# byte order mark, CR LF, the two months and their total.
#
# Usage: year_books_test.sh <payslip executable> <artefact folder>
# Leaves year_books_window.png (the window as the user sees it) and the CSV written in the
# artefact folder, with what the program printed.
set -uo pipefail

test_name=year_books
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
e2e_arguments "$@"
start_x_session
copy_edition_tables
start_program
measure_client_area

read -r year_x year_y < <(control_point 240 120 450 300)            # Combo1, the year
read -r month_x month_y < <(control_point 1320 120 300 300)         # Combo2, the month
read -r name_x name_y < <(control_point 1920 300 1335 270 120)      # Text1(0), the left name
read -r amount_x amount_y < <(control_point 1680 1080 735 270 120)  # Text3(0), earnings row 1
read -r calc_x calc_y < <(control_point 2760 5760 495 375 120)      # Command1(0), 計算

# Types a month, calculates it and saves it under the name proposed (2026-<month>.dat).
save_month() {
    local month=$1 amount=$2 first=$3 dialog
    type_into "$year_x" "$year_y" 2026
    type_into "$month_x" "$month_y" "$month"
    type_into "$name_x" "$name_y" Yamada
    type_into "$amount_x" "$amount_y" "$amount"
    click_at "$calc_x" "$calc_y"
    xdotool windowactivate --sync "$window" 2>/dev/null
    xdotool key --clearmodifiers ctrl+s
    [[ "$first" == yes ]] && answer "注意" Return  # the payslip folder is made
    dialog=$(window_named ファイル操作) || abort "ファイル→保存 (Ctrl+S) showed no dialog"
    sleep 0.5
    read -r dialog_x dialog_y _ < <(window_geometry "$dialog")
    click_at "$((dialog_x + $(px 6000) + $(px 975) / 2))" "$((dialog_y + $(px 360) + $(px 375) / 2))"
    answer "確認" Return  # ファイルに保存しました。
    click_at "$((dialog_x + $(px 6000) + $(px 975) / 2))" "$((dialog_y + $(px 2520) + $(px 375) / 2))"
    if [[ -f "$folder/files/2026-$month.dat" ]]; then
        pass "month $month saved as files/2026-$month.dat"
    else
        fail "no files/2026-$month.dat ($(ls "$folder/files" 2>&1))"
    fi
}

save_month 1 250000 yes
save_month 2 260000 no

# ファイル → 年間集計…: the menu opened by a click on its title, the item chosen by the keys.
xdotool windowactivate --sync "$window" 2>/dev/null
click_at "$((origin_x + 24))" "$((client_y - 10))"
xdotool key Down Down Down Return
books=$(window_named 年間集計) || abort "ファイル→年間集計… showed no window 年間集計"
pass "ファイル→年間集計… shows the window 年間集計"
sleep 1
read -r _ _ books_w books_h _ < <(window_geometry "$books")
screen_w=$(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1] }')
[[ "$books_w" -le "$screen_w" ]] && pass "the window is $books_w x $books_h" ||
    fail "the window is $books_w wide, the screen $screen_w"
import -window "$books" "$artefacts/year_books_window.png" ||
    fail "screenshot $artefacts/year_books_window.png"

# CSV of everyone in the year: the save dialog proposes 年間集計_2026_全員.csv; a path is typed.
csv="$work/year.csv"
xdotool windowactivate --sync "$books" 2>/dev/null
xdotool key --clearmodifiers ctrl+shift+e
save=$(window_named CSVに書き出す) || abort "Ctrl+Shift+E showed no save dialog CSVに書き出す"
pass "Ctrl+Shift+E shows the save dialog"
xdotool windowactivate --sync "$save" 2>/dev/null
sleep 0.5
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$csv"
xdotool key Return
for _ in $(seq 1 50); do [[ -f "$csv" ]] && break; sleep 0.1; done

if [[ -f "$csv" ]]; then
    cp "$csv" "$artefacts/year_books.csv"
    pass "the CSV is written"
    [[ "$(head -c 3 "$csv" | od -An -tx1 | tr -d ' ')" == "efbbbf" ]] &&
        pass "it starts with the byte order mark" || fail "no byte order mark"
    lines=$(tr -cd '\n' <"$csv" | wc -c)
    crlf=$(grep -c $'\r$' "$csv")
    [[ "$lines" -eq 4 && "$crlf" -eq 4 ]] && pass "4 lines, each ended by CR LF" ||
        fail "$lines lines, $crlf with CR LF"
    expect_line() {
        if grep -qF -- "$1" "$csv"; then pass "line: $1"; else fail "no line starting $1"; fi
    }
    expect_line '"店名・事業名など","Yamada","2026年1月","2026年1月","250000",'
    expect_line '"店名・事業名など","Yamada","2026年2月","2026年2月","260000",'
    expect_line '"店名・事業名など","Yamada","合計","","510000",'
    if grep -q '未保存\|未計算\|重複' "$csv"; then fail "a month is marked"; else pass "no month marked"; fi
else
    fail "no CSV at $csv"
fi

wmctrl -i -c "$window" || abort "wmctrl could not ask the window manager to close $window"
wait_for_exit
echo "screenshot: $artefacts/year_books_window.png"
finish
