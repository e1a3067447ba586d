#!/usr/bin/env bash
# Printing end to end, on a real print system: a CUPS scheduler of our own whose default printer
# is a cups-pdf queue, the real program under its own X server, its print buttons pressed with
# real clicks and the notice answered with a real key. For each print, two files are checked:
# the document the print system received for the job (kept in its spool), read with pdftotext
# and pdfinfo, and the page the printer made of it (the PDF cups-pdf writes), which must be one A4
# page that looks the same. Then the queue refuses jobs: the user is told, says yes to the offer,
# and keeps the same page as a PDF file through the real save dialog; that file must be the slip
# the printer was given, on a page of its own size.
#
# Why not every text on cups-pdf's file: cups-pdf makes its PDF from PostScript with Ghostscript,
# which on Debian 12 keeps the look of every glyph but not always which character it is (glyphs of
# one font split into subsets with clashing codes come out as Type 3 glyphs without a character,
# such as the 年 of the title; text over the buttons' shaded faces is drawn as a picture). The
# printed page is checked for its look and for the names and figures, which keep their
# characters; every text is checked in the document the program handed over.
#
# Usage: print_test.sh <payslip executable> <artefact folder>
# Leaves each page as print_<name>.pdf and .png (as printed) and print_<name>_job.pdf (as handed
# to the print system) in the artefact folder, with the program's output and the scheduler's log.
set -uo pipefail

test_name=print
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/x_session.sh"
e2e_arguments "$@"
source "$here/cups_session.sh"
start_x_session
cleanup_all() {
    if [[ -n "$cups_dir" && -d "$cups_dir/log" ]]; then
        cp "$cups_dir/log/error_log" "$artefacts/print_cups_error_log" 2>/dev/null
        cp "$cups_dir/log/cups-pdf-PDF_log" "$artefacts/print_cups_pdf_log" 2>/dev/null
    fi
    stop_print_system
    x_session_cleanup
}
trap cleanup_all EXIT
for tool in pdfinfo pdftotext pdftoppm convert; do
    command -v "$tool" >/dev/null || abort "tool '$tool' is not installed (scripts/install_deps.sh)"
done
start_print_system || abort "the print system could not start"
pass "print system with the cups-pdf queue PDF as the default printer ($CUPS_SERVER)"
# The test's own home (x_session.sh): no printer defaults of the user's (~/.cups) reach the
# program, and the save dialog opens there.

# A month in the workspace file: names, amounts and totals as the boxes will hold them; no year
# or month chosen and the period of a first start. The totals are not the sums of the amounts:
# printing copies what the boxes hold and calculates nothing.
rows_of() {  # <earnings/deduction label and amount, 4 per row, 20 in all>
    printf '%s\n' "$@"
}
{
    printf '%s\n' "-1 " "-1 " "１" "１" "１" "３１"
    printf '%s\n' "やまだ商店" "山田太郎" "差引支給額" "272300"
    printf '%s\n' "やまだ商店" "鈴木花子" "差引支給額" "1211900"
    printf '%s\n' "やまだ商店 駅前店" "佐藤一郎" "差引支給額" "８８０００"
    rows_of "基本給" "250000" "所得税" "7070" "時間外賃金" "32500" "雇用保険料" "1130" \
        "" "" "健康保険料" "14000" "" "" "" "" "通勤手当" "12000" "前払金" ""
    rows_of "基本給" "1234567" "所得税" "9999999" "時間外賃金" "" "雇用保険料" "4938" \
        "" "" "健康保険料" "" "" "" "" "" "通勤手当" "" "前払金" ""
    rows_of "基本給" "８８０００" "所得税" "" "時間外賃金" "" "雇用保険料" "" \
        "" "" "健康保険料" "" "" "" "" "" "通勤手当" "" "前払金" ""
    printf '%s\n' "支給額合計" "控除額合計" "支給額合計" "控除額合計" "控除額合計" "支給額合計"
    printf '%s\n' "294500" "22200" "1234567890" "22667" "" "８８０００"
} | write_data_file "$folder/jyoho.dat" || abort "writing jyoho.dat"
[[ $(wc -l <"$folder/jyoho.dat") -eq 90 ]] || abort "the seeded jyoho.dat has $(wc -l <"$folder/jyoho.dat") lines"

start_program
measure_client_area  # below the menu bar
echo "client area at $client_x,$client_y, $client_width x $client_height"

declare -A button_left=([画面印刷]=120 [全部印刷]=1320 [左印刷]=2520 [中印刷]=3480 [右印刷]=4440)
declare -A button_width=([画面印刷]=975 [全部印刷]=975 [左印刷]=735 [中印刷]=735 [右印刷]=735)
press_button() {
    local x y
    read -r x y < <(control_point "${button_left[$1]}" 7440 "${button_width[$1]}" 375)
    click_at "$x" "$y" 0
}

# Presses <key> in the window <id> and waits until it has gone. The key goes through the X
# server's test keyboard to the window that has the focus, never to the window by its id: a box
# that closes on the key's press is gone before its release could be sent to it, and the server
# would then hold the key down and repeat it into the next window.
key_in() {
    local id=$1 key=$2 _
    timeout 10 xdotool windowactivate --sync "$id" >/dev/null 2>&1
    xdotool key --clearmodifiers "$key"
    for _ in $(seq 1 100); do
        xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$id" || return 0
        sleep 0.1
    done
    return 1
}

# The text of a page, with "～" for "〜": the IPA fonts draw both with one glyph, and a PDF names
# one character for it (the lower one). On paper they are the same mark.
page_text() { pdftotext -layout "$1" - | sed 's/〜/～/g'; }
# "x y word" for every word of a page, in points from the top left corner.
page_words() {
    pdftotext -bbox "$1" - |
        sed -n 's/.*xMin="\([0-9.]*\)" yMin="\([0-9.]*\)".*>\(.*\)<\/word>/\1 \2 \3/p' | sed 's/〜/～/g'
}
# The left edges of <word> on a page, one a line, smallest first.
lefts_of() { page_words "$1" | awk -v w="$2" '$3 == w { print $1 }' | sort -n; }

expect_text() {  # <pdf> <what> <text>...
    local pdf=$1 what=$2 text
    shift 2
    text=$(page_text "$pdf")
    for s in "$@"; do
        if grep -qF -- "$s" <<<"$text"; then
            pass "$what shows \"$s\""
        else
            fail "$what lacks \"$s\""
        fi
    done
}
expect_no_text() {  # <pdf> <what> <text>...
    local pdf=$1 what=$2 text
    shift 2
    text=$(page_text "$pdf")
    for s in "$@"; do
        if grep -qF -- "$s" <<<"$text"; then
            fail "$what shows \"$s\", which it should not"
        else
            pass "$what leaves out \"$s\""
        fi
    done
}
expect_count() {  # <pdf> <what> <word> <count>
    local n
    n=$(lefts_of "$1" "$3" | wc -l)
    if [[ $n -eq $4 ]]; then
        pass "$2 shows \"$3\" $4 times"
    else
        fail "$2 shows \"$3\" $n times, expected $4"
    fi
}
# Two numbers within <tolerance> of each other.
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; exit !(d <= t && -d <= t) }'; }

# A press that brought nothing: what the screen and the program were doing, then stop, so that
# the program's output and the print system's logs are kept (the rest of the script would fail
# in turn).
lost_press() {
    import -window root "$artefacts/print_lost_press.png"
    echo "program running: $(kill -0 "$app_pid" 2>/dev/null && echo yes || echo no)"
    echo "pointer: $(xdotool getmouselocation 2>&1)"
    echo "active window: $(xdotool getactivewindow getwindowname 2>&1)"
    local id
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        echo "visible window $id: $(xdotool getwindowname "$id") at $(window_geometry "$id")"
    done
    grep -E "^State|^Name" "/proc/$app_pid/status" 2>/dev/null
    command -v gdb >/dev/null && kill -0 "$app_pid" 2>/dev/null &&
        timeout 60 gdb -p "$app_pid" -batch -ex "thread apply all bt" 2>&1 | grep -E "^Thread|^#"
    abort "$1: $2"
}

printed=0
# print_by <button name> <file name>: presses the button, answers the question about the totals
# out of date (all but 画面印刷 ask it: the seeded totals are not those of the amounts) and the
# notice, waits for the printed page and checks that it is the one page the print system was
# given.
print_by() {
    local name=$1 file=$2 question="" notice pdf job info
    # The window first takes the focus back from the box just closed.
    timeout 10 xdotool windowactivate --sync "$window" >/dev/null 2>&1
    press_button "$name"
    if [[ "$name" != 画面印刷 ]]; then
        question=$(window_named 注意)
        [[ -n "$question" ]] || lost_press "$name" "no question about the totals"
        key_in "$question" y || fail "$name: the question did not close on y (Yes)"
    fi
    notice=$(window_named 注意 "$question") || lost_press "$name" "no notice"
    pass "$name: the notice 注意 shows"
    key_in "$notice" Return || fail "$name: the notice did not close on Enter"
    printed=$((printed + 1))
    pdf=$(wait_for_pdf "$printed" 60) || { fail "$name: cups-pdf wrote no page within 60 s"; return 1; }
    job=$(job_document "$printed")
    cp "$pdf" "$artefacts/$file.pdf"
    cp "$job" "$artefacts/${file}_job.pdf" || { fail "$name: no job document $job"; return 1; }
    pdftoppm -r 100 -png -singlefile "$pdf" "$artefacts/$file"
    for made in "$artefacts/${file}_job.pdf" "$artefacts/$file.pdf"; do
        info=$(pdfinfo "$made")
        if grep -qE '^Pages: +1$' <<<"$info" && grep -q '(A4)' <<<"$info"; then
            pass "$name: $(basename "$made") is one A4 page"
        else
            fail "$name: $(basename "$made"): $(grep -E 'Pages|Page size' <<<"$info" | tr '\n' ' ')"
        fi
    done
    # The printed page looks like the page handed over: rendered alike, pixel for pixel but for
    # the edges of some glyphs (about 50 to 150 of 242,190 pixels here; a page moved by 2 pixels
    # differs in some 2,700, another page in thousands).
    pdftoppm -r 50 -gray -singlefile "$pdf" "$work/printed"
    pdftoppm -r 50 -gray -singlefile "$job" "$work/handed"
    local differ total
    differ=$(compare -metric AE -fuzz 50% "$work/printed.pgm" "$work/handed.pgm" null: 2>&1)
    total=$(identify -format '%[fx:w*h]' "$work/handed.pgm")
    if [[ "$differ" =~ ^[0-9]+$ ]] && ((differ * 500 <= total)); then
        pass "$name: the printed page looks like the page handed over ($differ of $total pixels differ)"
    else
        fail "$name: the printed page differs from the page handed over ($differ of $total pixels)"
    fi
}

# --- 中印刷 stopped: Enter answers the question with its default いいえ, and nothing follows ---
press_button 中印刷
question=$(window_named 注意) || abort "中印刷: no question about the totals out of date"
import -window root "$artefacts/print_out_of_date_question.png"
key_in "$question" Return || fail "中印刷: the question did not close on Enter"
# Off the button: a move onto the spot where the pointer already stands never ends.
xdotool mousemove --sync "$((client_x + 5))" "$((client_y + 5))"
sleep 3
if xdotool search --onlyvisible --name '^注意$' >/dev/null 2>&1; then
    fail "中印刷 answered いいえ went on to the notice"
else
    pass "中印刷 answered いいえ (Enter) stops before the notice"
fi

# --- 中印刷 first: only the middle payslip, at the left edge ---
print_by 中印刷 print_middle
middle="$artefacts/print_middle_job.pdf"
expect_text "$middle" 中印刷 "2009年1" "月分給与" "期間 1月1日 ～ 1月31日" "鈴木花子" "1234567" \
    "9999999" "4938" "1234567890" "22667" "1211900" "殿" "印"
expect_no_text "$middle" 中印刷 "山田太郎" "佐藤一郎" "250000" "８８０００"
expect_count "$middle" 中印刷 殿 1
# The names, amounts and totals keep their characters on the printed page too.
expect_text "$artefacts/print_middle.pdf" "中印刷 as printed" "鈴木花子" "1234567" "1234567890" \
    "1211900"

# --- 全部印刷 after it: all three in their places ---
print_by 全部印刷 print_all
all="$artefacts/print_all_job.pdf"
expect_text "$all" 全部印刷 "2009年1" "月分給与" "期間 1月1日 ～ 1月31日" "山田太郎" "鈴木花子" \
    "佐藤一郎" "やまだ商店" "やまだ商店 駅前店" "250000" "32500" "12000" "294500" "7070" "1130" \
    "14000" "22200" "272300" "1234567" "1234567890" "８８０００"
expect_count "$all" 全部印刷 殿 3
expect_text "$artefacts/print_all.pdf" "全部印刷 as printed" "山田太郎" "鈴木花子" "佐藤一郎" \
    "250000" "294500" "22200" "272300" "1234567890" "８８０００"
expect_count "$all" 全部印刷 月分給与 3
# The title's year and month, one word in each panel.
expect_count "$all" 全部印刷 2009年1 3
read -r -d '' -a marks < <(lefts_of "$all" 殿)
read -r -d '' -a middle_marks < <(lefts_of "$middle" 殿)
if [[ ${#marks[@]} -eq 3 && ${#middle_marks[@]} -eq 1 ]]; then
    # The middle payslip printed alone stands where the left one stands on the full page.
    if near "${middle_marks[0]}" "${marks[0]}" 0.5; then
        pass "中印刷 puts the middle payslip at the left edge (殿 at ${middle_marks[0]} pt)"
    else
        fail "中印刷: 殿 at ${middle_marks[0]} pt, the left payslip's at ${marks[0]} pt"
    fi
    # At the designed size: the left and right panels' 殿 stand (6480 - 240) twips = 312 pt apart.
    if near "$(awk -v a="${marks[2]}" -v b="${marks[0]}" 'BEGIN { print a - b }')" 312 0.5; then
        pass "全部印刷 prints at the designed size (312 pt between the outer panels)"
    else
        fail "全部印刷: ${marks[2]} - ${marks[0]} pt between the outer panels, expected 312"
    fi
else
    fail "殿 found ${#marks[@]} times on the full page and ${#middle_marks[@]} on the middle one"
fi

# --- 左印刷 and 右印刷 ---
print_by 左印刷 print_left
expect_text "$artefacts/print_left_job.pdf" 左印刷 "山田太郎" "294500" "272300"
expect_no_text "$artefacts/print_left_job.pdf" 左印刷 "鈴木花子" "佐藤一郎"
print_by 右印刷 print_right
expect_text "$artefacts/print_right_job.pdf" 右印刷 "佐藤一郎" "８８０００" "やまだ商店 駅前店"
expect_no_text "$artefacts/print_right_job.pdf" 右印刷 "山田太郎" "鈴木花子"
read -r -d '' -a right_marks < <(lefts_of "$artefacts/print_right_job.pdf" 殿)
if [[ ${#right_marks[@]} -eq 1 && ${#marks[@]} -eq 3 ]] && near "${right_marks[0]}" "${marks[0]}" 0.5; then
    pass "右印刷 puts the right payslip at the left edge"
else
    fail "右印刷: 殿 at ${right_marks[*]:-nowhere}"
fi

# --- 画面印刷: the window itself, without its menu bar ---
print_by 画面印刷 print_screen
expect_text "$artefacts/print_screen_job.pdf" 画面印刷 "画面印刷" "全部印刷" "左印刷" "中印刷" \
    "右印刷" "確定" "終了" "項目のロック" "ヘルプ" "取説へ" "扶養人数" "店名・事業名など" "氏名" \
    "課" "報" "山田太郎" "鈴木花子" "佐藤一郎" "250000" "1234567890"
expect_no_text "$artefacts/print_screen_job.pdf" 画面印刷 "ファイル" "期間"
expect_text "$artefacts/print_screen.pdf" "画面印刷 as printed" "項目のロック" "扶養人数" "山田太郎" \
    "1234567890"

# --- The queue refuses jobs: the user is told, and keeps the same page as a PDF file ---
cupsreject PDF || abort "cupsreject"
saved="$work/kept left.pdf"
press_button 左印刷
question=$(window_named 注意) || abort "左印刷 on a refusing queue: no question"
key_in "$question" y
notice=$(window_named 注意 "$question") || abort "左印刷 on a refusing queue: no notice"
key_in "$notice" Return
offer=$(window_named 注意 "$notice") || abort "左印刷 on a refusing queue: no offer"
pass "the refused print is told in a box titled 注意"
import -window root "$artefacts/print_refused_offer.png"
key_in "$offer" y || fail "the offer did not close on y (Yes)"
dialog=$(window_named 'PDFに書き出す') || abort "no save dialog after Yes"
pass "Yes opens the save dialog"
import -window root "$artefacts/print_save_dialog.png"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$saved"
xdotool key Return
for _ in $(seq 1 100); do
    [[ -s "$saved" ]] && pdfinfo "$saved" >/dev/null 2>&1 && break
    sleep 0.1
done
if [[ -s "$saved" ]]; then
    pass "the page was kept as $(basename "$saved")"
    cp "$saved" "$artefacts/print_kept_left.pdf"
    pdftoppm -r 100 -png -singlefile "$saved" "$artefacts/print_kept_left"
else
    fail "no PDF file at $saved"
fi
sleep 2
if [[ $(ls "$pdf_out"/*.pdf 2>/dev/null | wc -l) -eq $printed ]]; then
    pass "the refused job printed nothing"
else
    fail "a page was printed although the queue refused the job"
fi
cupsaccept PDF

# The kept file is the slip the printer is given, on a page of its own for reading on a screen:
# the same words, each moved by the same distance, on a page as large as the slip (2655 x 8055
# twips) with 10 mm all round.
if [[ -s "$saved" ]]; then
    if diff <(page_words "$artefacts/print_left_job.pdf" | awk '{ print $3 }') \
        <(page_words "$saved" | awk '{ print $3 }') >"$work/words.diff"; then
        pass "the kept page has the printed page's words"
    else
        fail "the kept page's words differ from the printed page's: $(head -5 "$work/words.diff")"
    fi
    if paste -d' ' <(page_words "$artefacts/print_left_job.pdf") <(page_words "$saved") |
        awk 'NR == 1 { dx0 = $1 - $4; dy0 = $2 - $5 }
             { dx = $1 - $4 - dx0; dy = $2 - $5 - dy0
               if (dx > 0.5 || dx < -0.5 || dy > 0.5 || dy < -0.5) bad++ }
             END { exit bad > 0 }'; then
        pass "the kept page's words stand as on the printed slip"
    else
        fail "the kept page's words stand otherwise than on the printed slip"
    fi
    read -r page_width page_height < <(pdfinfo "$saved" | sed -n 's/^Page size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1 \2/p')
    if awk -v w="$page_width" -v h="$page_height" 'BEGIN {
            m = 10 / 25.4 * 72; ew = 2655 / 20 + 2 * m; eh = 8055 / 20 + 2 * m
            exit !(w - ew < 1 && ew - w < 1 && h - eh < 1 && eh - h < 1) }'; then
        pass "the kept page is the slip's size with a margin (${page_width} x ${page_height} pt)"
    else
        fail "the kept page is ${page_width:-?} x ${page_height:-?} pt"
    fi
fi

wmctrl -i -c "$window" || abort "wmctrl could not close the window"
wait_for_exit
echo "pages: $artefacts/print_*.pdf, pictures: $artefacts/print_*.png"
finish
