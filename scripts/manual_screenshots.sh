#!/usr/bin/env bash
# Takes the screenshots of the user's manual (docs/manual/images) from the real program: it runs
# under its own X server and window manager on a program folder filled with a sample month, the
# payslips are calculated with real clicks, and each window is photographed with its frame.
# Run it again whenever a window changes, look at the pictures, and commit them.
#
# The program runs from /home/sakura/給与明細, where a user would keep it, so that the pictures show
# a tidy path (the file dialog's folder list, the help window's address) rather than a temporary
# folder: the script runs itself again in a mount namespace of its own, with an empty /home that
# only it sees (as root, or as a user where the system allows user namespaces).
#
# Usage: scripts/manual_screenshots.sh [payslip executable] [image folder]
#   defaults: build/app/payslip and docs/manual/images
#
# To add a picture: open the window with clicks as below, then `shoot_window <id> <name>` for a
# whole window, or `crop <picture> <left> <top> <width> <height> <name>` for a part of one
# (positions in pixels of that picture), and name the new file in docs/manual/index.html.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=$(readlink -f "${1:-$root/build/app/payslip}")
images=$(mkdir -p "${2:-$root/docs/manual/images}" && cd "${2:-$root/docs/manual/images}" && pwd)
if [[ -z "${PAYSLIP_MANUAL_NAMESPACE:-}" ]]; then
    export PAYSLIP_MANUAL_NAMESPACE=1
    if [[ $(id -u) -eq 0 ]]; then
        exec unshare --mount --propagation private bash "$0" "$program" "$images"
    fi
    exec unshare --user --map-root-user --mount --propagation private bash "$0" "$program" "$images"
fi
mount -t tmpfs -o mode=755 tmpfs /home || { echo "no /home of its own could be made" >&2; exit 1; }
artefacts=$(mktemp -d)  # what the session keeps of a run (logs, data files): not for the manual
test_name=manual
source "$root/tests/e2e/x_session.sh"
start_x_session
trap 'x_session_cleanup; rm -rf "$artefacts"' EXIT
shop_folder="/home/sakura/給与明細"
mkdir -p "$shop_folder"
cp "$folder"/* "$shop_folder/"
folder=$shop_folder
cp "$root/data/help.dat" "$folder/help.dat"

# --- a sample month: three employees of one shop, April 2019 ---

{
    printf '%s\n' " 10 " " 3 " "４" "１" "４" "３０"
    for name in "山田　太郎" "佐藤　花子" "鈴木　一郎"; do
        printf '%s\n' "さくら食堂" "$name" "差引支給額" ""
    done
    # Each row: earnings label, amount, deduction label, amount; rows 1 to 5 of payslips 1 to 3.
    printf '%s\n' "基本給" "220000" "所得税" "" "時間外賃金" "18500" "雇用保険料" "" \
        "" "" "健康保険料" "10890" "" "" "厚生年金保険料" "20130" "通勤手当" "12000" "前払金" ""
    printf '%s\n' "基本給" "98000" "所得税" "" "時間外賃金" "" "雇用保険料" "" \
        "" "" "健康保険料" "" "" "" "" "" "通勤手当" "6000" "前払金" "10000"
    printf '%s\n' "基本給" "265000" "所得税" "" "時間外賃金" "32000" "雇用保険料" "" \
        "皆勤手当" "5000" "健康保険料" "13365" "" "" "厚生年金保険料" "27450" "通勤手当" "15000" \
        "前払金" ""
    printf '%s\n' "支給額合計" "控除額合計" "支給額合計" "控除額合計" "控除額合計" "支給額合計"
    printf '%s\n' "" "" "" "" "" ""
} | write_data_file "$folder/jyoho.dat"

{
    printf '%s\n' " 0 " " 0 " " 0 " " 0 " " 0 " " 0 "
    # Remembered flags: earnings, then deductions, of payslips 1 to 3. 厚生年金保険料 (deduction
    # row 4) is deducted before the tax; so is 皆勤手当 of payslip 3 taxable and insurable.
    for flags in 1100011001 1100000110 1100011001 1100001100 1110011101 1100000110; do
        sed 's/./ & \n/g' <<<"$flags" | sed '/^$/d'
    done
    printf '%s\n' " 0 " " 2 " " 0 " " 1 "
} | write_data_file "$folder/settei.dat"

# The shop pays the following month, on the 25th.
printf '%s\n' " 1 " " 25 " | write_data_file "$folder/shikyubi.dat"

start_program
measure_client_area  # the client area below the menu bar
menu_height=$((client_y - origin_y))

# --- photographing ---

# A whole window, frame and title bar included, as images/<name>.png.
shoot_window() {
    local id=$1 name=$2 x y w h left right top bottom
    sleep 0.7  # let the window finish painting
    read -r x y w h left right top bottom < <(window_geometry "$id")
    import -window root -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$images/$name.png" || fail "screenshot $name"
    pass "images/$name.png"
}

# A part of a picture already taken, as images/<name>.png.
crop() {
    convert "$images/$1.png" -crop "$4x$5+$2+$3" +repage "$images/$6.png" || fail "crop $6"
    pass "images/$6.png"
}

panel_lefts=(120 3600 7080)

# The main window with the three payslips calculated.
for p in 0 1 2; do
    read -r x y < <(control_point 2760 5760 495 375 "${panel_lefts[p]}")  # 計算
    click_at "$x" "$y" 0.4
done
timeout 10 xdotool mousemove --sync $((origin_x + 5)) $((origin_y + height - 5)) # off the buttons
shoot_window "$window" main_window
read -r _ _ _ _ m_left m_right m_top m_bottom < <(window_geometry "$window")
whole_width=$((m_left + width + m_right))
client_top=$((m_top + menu_height))  # in the picture
crop main_window 0 0 "$whole_width" "$((client_top + $(px 560)))" main_top_bar
crop main_window "$((m_left + $(px 120)))" "$((client_top + $(px 600)))" "$(px 3375)" "$(px 6735)" \
    main_panel
crop main_window 0 "$((client_top + $(px 7320)))" "$whole_width" "$(($(px 7890) - $(px 7320) + m_bottom))" \
    main_bottom_bar

# The printed page of the three payslips, through ファイル→PDFに書き出す→全部, as a picture.
xdotool windowactivate --sync "$window"
timeout 10 xdotool mousemove --sync $((origin_x + 25)) $((origin_y + menu_height / 2))
sleep 0.3
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1  # the menu "ファイル" opens
sleep 0.8
xdotool key Down Down Down Right  # 開く…, 保存…, PDFに書き出す ▸
sleep 0.3
xdotool key Return  # 全部
if dialog=$(window_named PDFに書き出す); then
    sleep 0.5
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 10 "$work/page.pdf"
    xdotool key Return
    for _ in $(seq 1 50); do [[ -s "$work/page.pdf" ]] && break; sleep 0.1; done
fi
if [[ -s "$work/page.pdf" ]]; then
    pdftoppm -r 80 -png -singlefile "$work/page.pdf" "$work/page"
    # The top of the A4 page, where the payslips stand.
    convert "$work/page.png" -crop "100%x58%+0+0" +repage "$images/printed_page.png" &&
        pass "images/printed_page.png"
else
    fail "no PDF was written through ファイル→PDFに書き出す"
fi

# The settings dialog of the left payslip.
read -r x y < <(control_point 2760 6240 495 375 "${panel_lefts[0]}")  # 設定
click_at "$x" "$y" 0.4
settings=$(window_named 設定) || abort "no window named 設定"
shoot_window "$settings" settings

# The help window (it closes the settings dialog).
read -r x y < <(control_point 8760 120 735 375)  # ヘルプ
click_at "$x" "$y" 0.4
help=$(window_named ヘルプ) || abort "no window named ヘルプ"
shoot_window "$help" help

xdotool key --window "$help" Escape 2>/dev/null
wmctrl -c ヘルプ 2>/dev/null
sleep 0.3

# The payslip file dialog, as ファイル→保存… prepares it (the folder "files" is made first).
xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+s
sleep 0.5
notice=$(window_named 注意) && xdotool key --window "$notice" Return 2>/dev/null  # the folder is made
files=$(window_named ファイル操作) || abort "no window named ファイル操作"
shoot_window "$files" files_save
wmctrl -c ファイル操作
sleep 0.3

# The pay-day dialog, through 設定 → 給与の支給日… (the menu after ファイル), clicked.
xdotool windowactivate --sync "$window"
sleep 0.5
click_at $((origin_x + 72)) $((origin_y + menu_height / 2)) 0.8  # the menu "設定" opens
click_at $((origin_x + 100)) $((origin_y + menu_height + 12)) 0.5  # 給与の支給日…
pay_day=$(window_named 給与の支給日) || abort "no window named 給与の支給日"
shoot_window "$pay_day" pay_day
wmctrl -c 給与の支給日
sleep 0.3

wmctrl -i -c "$window"
wait_for_exit
finish
