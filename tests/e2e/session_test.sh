#!/usr/bin/env bash
# How a run ends besides the close box, end to end, on the real program under its own X server:
# a second copy on the same program folder refuses to start and touches no file; SIGTERM, SIGHUP
# and SIGINT save what was typed, as closing does, and end the program; a copy that was killed
# leaves a lock that the next start takes over.
#
# Usage: session_test.sh <payslip executable> <artefact folder>
set -uo pipefail
test_name=session
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
e2e_arguments "$@"
start_x_session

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
