#!/usr/bin/env bash
# How a run starts and ends besides the close box, end to end, on the real program under its own
# X server: a second copy on the same program folder refuses to start and touches no file;
# SIGTERM, SIGHUP and SIGINT save what was typed, as closing does, and end the program; from a
# read-only program folder, whose data go to the user's data folder, read-only too, the start says
# at once that nothing can be kept, SIGTERM keeps the month in the home folder, says where on
# standard error, and the next start tells the user once; a copy that was killed leaves a lock
# that the next start takes over; an empty lock is taken over only when the user says so, and a
# folder in its place stops the start.
#
# Usage: session_test.sh <payslip executable> <artefact folder>
set -uo pipefail
test_name=session
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
e2e_arguments "$@"
start_x_session
# A home folder of the test's own: a month the program cannot save goes there.
export HOME="$work/home"
unset XDG_DATA_HOME
mkdir -p "$HOME"
read_only_mounts=()
# The read-only mounts go before the work folder is removed, however the test ends.
trap 'for m in "${read_only_mounts[@]}"; do umount -l "$m"; done; x_session_cleanup' EXIT

# Types ASCII text into the left payslip's shop name box, replacing what it holds.
type_shop_name() {
    measure_client_area  # the client area below the menu bar
    local x y
    read -r x y < <(control_point 120 300 1695 270 120)  # Text10(0)
    # From elsewhere first: a pointer already resting there would move nowhere and click nothing.
    timeout 10 xdotool mousemove --sync 5 5
    click_at "$x" "$y"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$1"
    sleep 0.3
}

# What the folder holds, file by file with checksums.
folder_state() { (cd "$folder" && find . -type f | sort | xargs md5sum); }

start_program
type_shop_name "typed before a second start"
before=$(folder_state)

# A second copy on the same folder: it says so and ends, touching nothing.
DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=xcb "$folder/payslip" >>"$work/second.log" 2>&1 &
second_pid=$!
notice=$(timeout 20 xdotool search --sync --onlyvisible --name '^注意$' 2>/dev/null | head -1)
if [[ -n "$notice" ]]; then
    pass "the second copy shows a notice titled 注意"
    import -window "$notice" "$artefacts/session_second_copy.png" || true
    # Through the focus, not to the window by its id: the copy ends on the key's press, and a
    # release sent after its window has gone would leave the key held down.
    timeout 10 xdotool windowactivate --sync "$notice" >/dev/null 2>&1
    xdotool key Return
else
    fail "the second copy showed no notice"
fi
second_status=""
for _ in $(seq 1 100); do
    if ! kill -0 "$second_pid" 2>/dev/null; then
        wait "$second_pid"
        second_status=$?
        break
    fi
    sleep 0.1
done
if [[ "$second_status" == 1 ]]; then
    pass "the second copy ended by itself (status 1)"
else
    fail "the second copy did not end as refused (status '${second_status:-still running}')"
    kill "$second_pid" 2>/dev/null
fi
if [[ "$(folder_state)" == "$before" ]]; then
    pass "the second copy left every file of the folder as it was"
    [[ "$second_status" == 1 ]] && record_outcome "a second copy started" "on the same folder" refused
else
    fail "the second copy changed the folder: $(diff <(echo "$before") <(folder_state))"
fi
kill -0 "$app_pid" 2>/dev/null && pass "the first copy is still running" ||
    fail "the first copy ended"

# Each termination signal saves what was typed, without a question, and ends the program.
for signal in TERM HUP INT; do
    [[ -n "$app_pid" ]] || start_program
    type_shop_name "saved at SIG$signal"
    import -window root "$artefacts/session_before_$signal.png" || true
    kill -s "$signal" "$app_pid"
    wait_for_exit
    before_failures=$failures
    check_line "$folder/jyoho.dat" 7 "saved at SIG$signal" "the shop name typed before SIG$signal"
    record_outcome "a termination signal while typing" "SIG$signal" \
        "$([[ $failures == "$before_failures" ]] && echo held || echo failed)"
done

# The note a start on a read-only folder shows before anything can be typed; closes it.
expect_read_only_note() {
    local note
    if note=$(window_named 注意); then
        pass "$1: a box titled 注意 says the folder cannot be written"
        import -window "$note" "$artefacts/session_read_only_note.png" || true
        answer_box "$note" Return || fail "the note did not close on Return"
    else
        fail "$1: nothing said that the folder cannot be written"
    fi
}

# A program folder that is read-only (a read-only bind mount over it; root only) keeps its data in
# the user's data folder; that folder is made read-only too (its copy offer already answered), so
# the program runs without a lock, SIGTERM cannot write the data files, the month goes to a folder
# in the home folder and standard error says where; the next start tells the user once.
rescued="$HOME/給与明細の控え"
data_folder="$HOME/.local/share/payslip"
mkdir -p "$data_folder"
chmod 700 "$data_folder"
echo declined >"$data_folder/copy-offered"
read_only() { mount --bind "$1" "$1" && read_only_mounts+=("$1") && mount -o remount,bind,ro "$1"; }
if read_only "$folder" && read_only "$data_folder"; then
    before=$(folder_state)
    start_program
    expect_read_only_note "a start on the read-only folder"
    type_shop_name "kept at SIGTERM"
    kill -s TERM "$app_pid"
    wait_for_exit
    before_failures=$failures
    kept=("$rescued"/*.dat)
    if [[ ${#kept[@]} -eq 1 && -f "${kept[0]}" ]]; then
        pass "SIGTERM kept the month in $(basename "$rescued")/$(basename "${kept[0]}")"
        check_line "${kept[0]}" 7 "kept at SIGTERM" "the shop name typed before SIGTERM"
        if grep -qF "給与明細: 入力していた内容を ${kept[0]} に残しました。" "$work/program.log"; then
            pass "standard error says where the month is"
        else
            fail "standard error does not say where the month is ($(tail -3 "$work/program.log"))"
        fi
    else
        fail "no month kept in $rescued after SIGTERM ($(ls -A "$rescued" 2>&1))"
    fi
    [[ "$(folder_state)" == "$before" ]] && pass "the read-only program folder is as it was" ||
        fail "the read-only program folder changed"

    start_program
    expect_read_only_note "the next start"
    if note=$(window_named 注意); then
        pass "the next start tells where the month is (a box titled 注意)"
        import -window "$note" "$artefacts/session_rescued_note.png" || true
        answer_box "$note" Return || fail "the box did not close on Return"
    else
        fail "the next start did not tell where the month is"
    fi
    if ls -A "$rescued" | grep -q '\.untold$'; then
        fail "the month is still marked as not told"
    else
        pass "told once: the mark beside the month is gone, the month stays"
    fi
    # Closing asks, since the data files cannot be written; Yes ends the program.
    wmctrl -i -c "$window"
    if question=$(window_named 注意); then
        answer_box "$question" y || fail "the question did not close on y (Yes)"
    else
        fail "closing on the read-only folder asked nothing"
    fi
    wait_for_exit
    [[ -f "${kept[0]}" ]] || fail "the kept month is gone after the next start"
    record_outcome "a termination signal with a read-only program folder" "SIGTERM" \
        "$([[ $failures == "$before_failures" ]] && echo held || echo failed)"
    [[ -z "$(ls -A "$data_folder" | grep -vx copy-offered)" ]] &&
        pass "the read-only data folder is as it was" || fail "the read-only data folder changed"
    umount "$data_folder" && umount "$folder" && read_only_mounts=() ||
        fail "cannot unmount the read-only bind mounts"
else
    fail "cannot make the program and data folders read-only (a bind mount needs root)"
fi

# A copy killed outright leaves its lock behind; the next start takes it over.
start_program
kill -s KILL "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=""
[[ -e "$folder/payslip.lock" ]] && pass "the killed copy left its lock file" ||
    fail "no lock file after a kill"
start_program
type_shop_name "after a kill"
wmctrl -i -c "$window"
wait_for_exit
before_failures=$failures
check_line "$folder/jyoho.dat" 7 "after a kill" "the shop name typed after taking over the lock"
record_outcome "a copy killed, its lock left behind" "the next start" \
    "$([[ $failures == "$before_failures" ]] && echo held || echo failed)"
[[ ! -e "$folder/payslip.lock" ]] && pass "the lock is gone after a normal close" ||
    fail "the lock file stayed after a normal close"

# Starts the program without waiting for its window: a question may come first.
start_detached() {
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" XDG_RUNTIME_DIR="$work/runtime" \
        QT_QPA_PLATFORM=xcb "$folder/payslip" >>"$work/program.log" 2>&1 &
    app_pid=$!
}

# Waits up to 15 s for a run that should end by itself with status 1.
expect_refused_start() {
    local status=""
    for _ in $(seq 1 150); do
        if ! kill -0 "$app_pid" 2>/dev/null; then
            wait "$app_pid"
            status=$?
            break
        fi
        sleep 0.1
    done
    if [[ "$status" == 1 ]]; then
        pass "$1: the run ended by itself (status 1)"
    else
        fail "$1: the run did not end as refused (status '${status:-still running}')"
        kill "$app_pid" 2>/dev/null
    fi
    app_pid=""
}

# A lock nobody can read (an empty file, as a crash of the whole computer may leave): the start
# says what it knows and asks whether to take it over. No ends the run and leaves the file; Yes
# starts the program, which keeps the lock until it closes.
: >"$folder/payslip.lock"
before=$(folder_state)
start_detached
if question=$(window_named 注意); then
    pass "an empty lock: the start asks first (a box titled 注意)"
    import -window "$question" "$artefacts/session_empty_lock.png" || true
    answer_box "$question" n || fail "the question did not close on n (No)"
else
    fail "an empty lock: no question"
fi
expect_refused_start "an empty lock, answered No"
before_failures=$failures
[[ "$(folder_state)" == "$before" ]] && pass "No left the folder and the lock as they were" ||
    fail "No changed the folder: $(diff <(echo "$before") <(folder_state))"
record_outcome "an odd lock where the lock belongs" "the real program: empty, not taken over" \
    "$([[ $failures == "$before_failures" ]] && echo refused || echo failed)"

start_detached
before_failures=$failures
if question=$(window_named 注意); then
    answer_box "$question" y || fail "the question did not close on y (Yes)"
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^給与明細$' 2>/dev/null | head -1)
    if [[ -n "$window" ]]; then
        pass "an empty lock taken over: the window shows"
        [[ "$(head -1 "$folder/payslip.lock")" == "$app_pid" ]] &&
            pass "the lock now names this run" || fail "the lock does not name this run"
        sleep 1
        read -r origin_x origin_y width height _ < <(window_geometry "$window")
        type_shop_name "after taking over"
        wmctrl -i -c "$window"
        wait_for_exit
        check_line "$folder/jyoho.dat" 7 "after taking over" "the shop name typed after Yes"
    else
        fail "an empty lock taken over: no window"
    fi
else
    fail "an empty lock: no question the second time"
fi
record_outcome "an odd lock where the lock belongs" "the real program: empty, taken over" \
    "$([[ $failures == "$before_failures" ]] && echo held || echo failed)"

# A folder where the lock belongs is never removed: the start says so and what to do, and ends.
mkdir "$folder/payslip.lock"
echo "the user's" >"$folder/payslip.lock/note.txt"
before=$(folder_state)
before_failures=$failures
start_detached
if notice=$(window_named 注意); then
    pass "a folder named payslip.lock: a notice titled 注意"
    import -window "$notice" "$artefacts/session_folder_lock.png" || true
    answer_box "$notice" Return || fail "the notice did not close on Return"
else
    fail "a folder named payslip.lock: no notice"
fi
expect_refused_start "a folder named payslip.lock"
[[ "$(folder_state)" == "$before" ]] && pass "the folder and what it holds stayed" ||
    fail "the folder changed: $(diff <(echo "$before") <(folder_state))"
record_outcome "an odd lock where the lock belongs" "the real program: a folder" \
    "$([[ $failures == "$before_failures" ]] && echo refused || echo failed)"
rm -r "$folder/payslip.lock"
finish
