#!/usr/bin/env bash
# Secondary windows on a laptop's small screen, end to end: the real program under its own X
# server of 1366 x 768 with a 32-pixel panel along the foot (the window manager keeps that strip
# for it, so the screen's available area is 1366 x 736). The window manager is told to put the
# settings dialog, the payslip file dialog and every box titled 注意 where a careless window
# system might, partly below the screen's foot and past its right edge. Each must come up wholly
# inside the available area, as close to that place as fits; with the main window dragged low,
# the help window rises just far enough to show whole, still centred across the screen.
#
# Usage: small_screen_test.sh <payslip executable> <artefact folder>
# Leaves e2e_small_screen_*.png in the artefact folder, with what the program printed.
set -uo pipefail

test_name=e2e_small_screen
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
e2e_arguments "$@"
screen_size=1366x768
panel=32
available_width=1366
available_height=$((768 - panel))
# Where the window manager puts the three kinds of window, frame included.
forced_x=1000
forced_y=600

openbox_config=$(mktemp --suffix=.xml)
rules=""
for title in 設定 ファイル操作 注意; do
    rules+="<application title=\"$title\"><position force=\"yes\"><x>$forced_x</x><y>$forced_y</y></position></application>"
done
awk -v panel="$panel" -v rules="$rules" '
    !margin && /<bottom>0<\/bottom>/ { sub(/<bottom>0</, "<bottom>" panel "<"); margin = 1 }
    !added && /<applications>/ { print; print rules; added = 1; next }
    { print }' /etc/xdg/openbox/rc.xml >"$openbox_config"
grep -q "<bottom>$panel</bottom>" "$openbox_config" || abort "no margin for the panel in $openbox_config"
start_x_session
trap 'x_session_cleanup; rm -f "$openbox_config"' EXIT
cp "$(dirname "${BASH_SOURCE[0]}")/../../data/help.dat" "$folder/help.dat"
mkdir -p "$folder/files"
start_program
measure_client_area

# The whole window, frame included: "left top width height".
frame_of() {
    local x y w h left right top bottom
    read -r x y w h left right top bottom < <(window_geometry "$1")
    echo "$((x - left)) $((y - top)) $((left + w + right)) $((top + h + bottom))"
}

# Checks that the window `id` (called `what`) stands wholly inside the available area, at the
# place expected ("x y"), and photographs the screen as e2e_small_screen_<name>.png.
check_window() {
    local id=$1 what=$2 name=$3 expected=$4 place left top w h
    # Placed, framed and settled: under a heavy load the window manager and the program may take
    # some seconds, so the place is read until it is the one expected, for up to ten seconds.
    sleep 1.2
    for _ in $(seq 1 30); do
        read -r left top w h < <(frame_of "$id")
        # The place is worked out from the frame's size, known only now.
        place=$(eval "echo $expected")
        [[ "$left $top" == "$place" ]] && break
        sleep 0.3
    done
    if ((left >= 0 && top >= 0 && left + w <= available_width && top + h <= available_height)); then
        pass "$what stands inside the screen's available area ($left,$top ${w}x$h)"
    else
        fail "$what reaches past the available area ${available_width}x$available_height: $left,$top ${w}x$h"
    fi
    if [[ "$left $top" == "$place" ]]; then
        pass "$what stands as close to its place as fits ($place)"
    else
        fail "$what stands at $left,$top, expected $place"
        xprop -id "$id" _NET_WM_NAME WM_NORMAL_HINTS WM_TRANSIENT_FOR _NET_FRAME_EXTENTS
    fi
    import -window root "$artefacts/${test_name}_$name.png" || fail "screenshot of $what"
}
# Put where the window manager puts it, moved up and left just far enough.
pushed_in='$((forced_x + w > available_width ? available_width - w : forced_x)) $((forced_y + h > available_height ? available_height - h : forced_y))'

# --- 設定 of the right payslip ---
read -r x y < <(control_point 2760 6240 495 375 7080)  # Command8(2)
click_at "$x" "$y" 0.3
dialog=$(window_named 設定) || abort "設定 did not open the settings dialog"
check_window "$dialog" "the settings dialog" settings "$pushed_in"
wmctrl -i -c "$dialog"
sleep 0.5

# --- ファイル→保存… ---
xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+s
files=$(window_named ファイル操作) || abort "ファイル→保存… did not open the file dialog"
check_window "$files" "the file dialog" files "$pushed_in"
wmctrl -i -c "$files"
sleep 0.5

# --- the main window dragged low, then ヘルプ ---
wmctrl -i -r "$window" -e 0,60,400,-1,-1
sleep 0.7
read -r origin_x origin_y _ < <(window_geometry "$window")
read -r _ main_top _ < <(frame_of "$window")
measure_client_area
read -r x y < <(control_point 8760 120 735 375)  # Command6
click_at "$x" "$y" 0.3
help=$(window_named ヘルプ) || abort "ヘルプ did not open the help window"
# Centred across the screen, its top level with the main window's, or as high as it must be.
check_window "$help" "the help window" help \
    '$(((1366 - w) / 2)) $((main_top + h > available_height ? available_height - h : main_top))'
wmctrl -i -c "$help"
sleep 0.5

# --- ファイル→開く… asks first, in a box titled 注意; No gives the hint, in another ---
xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+o
question=$(window_named 注意) || abort "ファイル→開く… asked nothing"
check_window "$question" "the question before opening" question "$pushed_in"
# Each box is answered through the focus, not by its id: a box that closes on a key's press is
# gone before the release could be sent to it, and the X server would hold the key down.
xdotool windowactivate --sync "$question"
xdotool key --clearmodifiers n
hint=$(window_named 注意 "$question") || abort "No gave no hint"
check_window "$hint" "the hint after No" hint "$pushed_in"
xdotool windowactivate --sync "$hint"
xdotool key --clearmodifiers Return
sleep 0.5

wmctrl -i -c "$window" || abort "wmctrl could not close the window"
wait_for_exit
finish
