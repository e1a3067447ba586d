#!/usr/bin/env bash
# How a run ends besides the close box, end to end, on the real program under its own X server:
# a second copy on the same program folder refuses to start and touches no file; SIGTERM, SIGHUP
# and SIGINT save what was typed, as closing does, and end the program; from a read-only program
# folder, whose data go to the user's data folder, read-only too, SIGTERM keeps the month in the
# home folder, says where on standard error, and the next start tells the user once; a copy that was killed leaves a lock that the next start takes over.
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

# Presses a key in a message box until the box closes (up to 10 tries): a box that has only
# just shown may miss the first key. No --clearmodifiers: after the synthetic key that answered
# the second copy's notice, xdotool believes a modifier is held and would press it around the key.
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
    xdotool key --window "$notice" Return 2>/dev/null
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
finish
