#!/usr/bin/env bash
# Shared by the end-to-end tests: source it, then call start_x_session. It gives the test its own
# X server (the first free display from :90 to :99) and window manager, a fresh program folder
# with the executable and gensen.csv, and a cleanup that stops only what it started, keeps what
# the program printed and the data files it left, and removes the work folder.
#
# Before sourcing, set `test_name` (the prefix of the artefacts); after it, call
# `e2e_arguments "$@"` (the test's two arguments: the executable and a folder for screenshots,
# which set `program` and `artefacts`), then start_x_session. It sets:
#   work     a temporary folder, removed at the end
#   folder   the program folder: $work/program, holding payslip and gensen.csv
#   HOME     $work/home, empty
#   DISPLAY  the X server
# Set `screen_size` (for example 1366x768) before start_x_session for a screen other than the
# default 1280x1024, and `openbox_config` to the path of an rc.xml of the window manager's own
# for other than its usual settings.
# start_program starts the program (in the background, app_pid) and waits for its window
# (window, origin_x, origin_y, width, height).

# The arguments every end-to-end test takes: <payslip executable> <artefact folder>.
e2e_arguments() {
    if [[ $# -ne 2 ]]; then
        echo "usage: $0 <payslip executable> <artefact folder>" >&2
        exit 2
    fi
    program=$(readlink -f "$1")
    artefacts=$2
}

failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# A step without which the rest cannot run: report it and stop (the trap cleans up).
abort() { echo "FAIL: $*"; echo "RESULT: FAIL (stopped early)"; exit 1; }

xvfb_pid=""
wm_pid=""
app_pid=""
work=""

x_session_cleanup() {
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
    done
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [[ -n "$pid" ]] && wait "$pid" 2>/dev/null
    done
    if [[ -n "$work" ]]; then
        [[ -f "$work/program.log" ]] && cp "$work/program.log" "$artefacts/${test_name}_program.log"
        for file in jyoho.dat settei.dat; do
            [[ -f "$work/program/$file" ]] && cp "$work/program/$file" "$artefacts/${test_name}_$file"
        done
        rm -rf "$work"
    fi
}

start_x_session() {
    local script_dir data_dir
    script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    data_dir=$(cd "$script_dir/../../data" && pwd)
    mkdir -p "$artefacts"
    artefacts=$(cd "$artefacts" && pwd)
    for tool in Xvfb xdpyinfo openbox xdotool xwininfo wmctrl import iconv; do
        command -v "$tool" >/dev/null || abort "tool '$tool' is not installed (scripts/install_deps.sh)"
    done
    [[ -x "$program" ]] || abort "no executable at $program"

    work=$(mktemp -d)
    trap x_session_cleanup EXIT
    trap 'exit 1' INT TERM
    folder="$work/program"
    mkdir -p "$folder" "$work/runtime" "$work/home"
    chmod 700 "$work/runtime"
    # A home of the test's own: no settings of the user's or of another test running beside it
    # (the file dialogs keep theirs there) reach the program.
    export HOME="$work/home"
    cp "$program" "$folder/payslip"
    cp "$data_dir/gensen.csv" "$folder/gensen.csv"

    # Tests run side by side, each with its own server: the display is ours only once its lock
    # file names our server (Xvfb takes the lock before it listens, and gives up when another
    # server holds it).
    local display="" n
    for n in 90 91 92 93 94 95 96 97 98 99; do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -nolisten tcp -screen 0 "${screen_size:-1280x1024}x24" -noreset >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 1 100); do
            if [[ "$(cat "/tmp/.X$n-lock" 2>/dev/null | tr -d ' \n')" == "$xvfb_pid" ]] &&
                xdpyinfo -display ":$n" >/dev/null 2>&1; then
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

    openbox --sm-disable ${openbox_config:+--config-file "$openbox_config"} >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 100); do
        wmctrl -m >/dev/null 2>&1 && break
        sleep 0.1
    done
    wmctrl -m >/dev/null 2>&1 || abort "openbox did not come up ($(tail -3 "$work/openbox.log"))"
    pass "window manager: $(wmctrl -m | sed -n 's/^Name: //p')"
}

# Starts the program from its folder and waits until its main window shows.
start_program() {
    # No session bus (Qt would otherwise try to launch one) and a private runtime folder.
    # Its own configuration folder too: what the program keeps there (the PDF folder) stays in
    # the test.
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" XDG_RUNTIME_DIR="$work/runtime" \
        XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$folder/payslip" \
        >>"$work/program.log" 2>&1 &
    app_pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^給与明細$' 2>/dev/null | head -1)
    [[ -n "$window" ]] || abort "no visible window named 給与明細 within 30 s ($(tail -3 "$work/program.log"))"
    pass "window 給与明細 is shown (id $window)"
    sleep 1  # let the first frame reach the screen before anything is photographed
    read -r origin_x origin_y width height _ < <(window_geometry "$window")
}

# A window's place on the screen: "x y width height left right top bottom", its client area's
# absolute top left corner and size, then the frame the window manager put around it on each
# side (missing while it has none).
window_geometry() {
    local info x y w h
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    echo "$x $y $w $h $(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',')"
}

# The main window's client area, `client`, as it shows on the screen: the window's own cyan below
# its menu bar. Sets client_x, client_y (absolute), client_width and client_height, measured from
# the screen's pixels: the cyan column just inside the left edge (nothing else stands there from
# the top bar down to the bottom bar) and the cyan row between the top bar and the panels.
measure_client_area() {
    local column row first count
    column=$(import -window root -crop "1x${height}+$((origin_x + 2))+${origin_y}" -depth 8 txt:- |
        sed -n 's/^0,\([0-9]*\):.*#00FFFF.*/\1/p')
    first=$(head -1 <<<"$column")
    [[ -n "$first" ]] || abort "no cyan client area found in the main window"
    count=$(awk -v first="$first" '$1 == first + n { n++ } END { print n + 0 }' <<<"$column")
    client_x=$origin_x
    client_y=$((origin_y + first))
    client_height=$count
    row=$(import -window root -crop "${width}x1+${origin_x}+$((client_y + 36))" -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),0:.*#00FFFF.*/\1/p')
    client_width=$(awk '$1 == n { n++ } END { print n + 0 }' <<<"$row")
}

# Waits up to 15 s for the program to end after its window was closed; checks its status.
wait_for_exit() {
    local exited=""
    for _ in $(seq 1 150); do
        if ! kill -0 "$app_pid" 2>/dev/null; then
            exited=yes
            break
        fi
        sleep 0.1
    done
    [[ -n "$exited" ]] || abort "the program did not end within 15 s of the close"
    wait "$app_pid"
    local status=$?
    app_pid=""
    if [[ $status -eq 0 ]]; then
        pass "the program ended with status 0"
    else
        fail "the program ended with status $status ($(tail -3 "$work/program.log"))"
    fi
}

# Writes the UTF-8 lines it reads as a data file of the program: Shift_JIS, CR LF.
write_data_file() { sed 's/$/\r/' | iconv -f UTF-8 -t CP932 >"$1"; }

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

# Notes cases of a fault and what became of them for docs/RELIABILITY.md, as the C++ tests do
# (see tests/support/files.h): record_outcome <fault> <case> <held|refused|failed> [cases].
record_outcome() {
    [[ -n "${RELIABILITY_LOG:-}" ]] || return 0
    mkdir -p "$(dirname "$RELIABILITY_LOG")"
    printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "${4:-1}" >>"$RELIABILITY_LOG"
}

# Control positions as designed, in twips; 15 twips to a pixel.
px() { echo $((($1 + 7) / 15)); }

# The middle of a control of the main window, "x y" on the screen, from its left, top, width and
# height (twips) in the client area; with a panel's left, inside that panel (the panels stand at
# top 600). Needs measure_client_area first.
control_point() {
    local left=$1 top=$2 w=$3 h=$4 panel_left=${5:-}
    local x=$((client_x + $(px "$left") + $(px "$w") / 2))
    local y=$((client_y + $(px "$top") + $(px "$h") / 2))
    if [[ -n "$panel_left" ]]; then
        x=$((x + $(px "$panel_left")))
        y=$((y + $(px 600)))
    fi
    echo "$x $y"
}

# Waits up to 15 s for a visible window of exactly this title, other than the one of the id to
# skip, and prints its id; fails if none shows.
window_named() {
    local title=$1 skip=${2:-} id
    for _ in $(seq 1 150); do
        for id in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
            [[ "$id" != "$skip" ]] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

# A click at x y on the screen, then a pause (seconds, default 0.3) for the program to answer.
click_at() {
    timeout 10 xdotool mousemove --sync "$1" "$2" click 1
    sleep "${3:-0.3}"
}

# Clicks into a box at x y, replaces what it holds with the text, and leaves it by Tab.
type_into() {
    click_at "$1" "$2"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 30 "$3"
    xdotool key Tab
    sleep 0.3
}

# Presses a key in the message box `id` until the box closes (up to 10 tries): a box that has
# only just shown may miss the first key. The key goes through the focus, never to the box by
# its id, and without --clearmodifiers: after a box closed on a key's press, xdotool may believe
# a modifier is held and would press it around the key.
answer_box() {
    local id=$1 key=$2 _
    for _ in $(seq 1 10); do
        xdotool windowactivate --sync "$id" >/dev/null 2>&1
        sleep 0.3
        xdotool key "$key"
        sleep 0.7
        xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$id" || return 0
    done
    return 1
}

# Waits for a visible window of exactly this title and answers it with a key.
answer() {
    local title=$1 key=$2 box
    if ! box=$(window_named "$title"); then
        fail "no message box \"$title\" to answer with $key"
        return 1
    fi
    xdotool windowactivate --sync "$box" 2>/dev/null
    sleep 0.3
    xdotool key --clearmodifiers "$key"
    sleep 0.5
    pass "message box \"$title\" answered with $key"
}

# Copies the tax tables of the editions from 2020 into the program folder.
copy_edition_tables() {
    local data_dir file
    data_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../data" && pwd)
    for file in gensen-2020.csv gensen-2020-over.csv gensen-2026.csv gensen-2026-over.csv; do
        cp "$data_dir/$file" "$folder/$file"
    done
}

# The end of a test: the summary line and the exit status.
finish() {
    if [[ $failures -eq 0 ]]; then
        echo "RESULT: PASS"
        exit 0
    fi
    echo "RESULT: FAIL ($failures checks failed)"
    exit 1
}
