#!/usr/bin/env bash
# A print, from the notice answered to the job accepted by the print system, and the peak memory
# of the process while printing, against a blank page of the same size through the same path.
# Starts a print system of its own (tests/e2e/cups_session.sh) whose default printer writes into
# /dev/null, so that nothing after the hand-over competes for the cores.
#
# Usage: bench/run_print.sh [rounds]      (default 15)
# Environment: BUILD_DIR (default build/), CORE (the core the programs run on, default 1).
# One round runs, each in a fresh process pinned to CORE: A 全部印刷, B a blank page of the print
# layout's size, C 画面印刷, D a blank page of the window's size. Targets: A/B and C/D at most 2
# (median of the per-round ratios); memory while printing at most 20 MB above the idle program.
# Needs root (the print system's scheduler).
set -euo pipefail

rounds=${1:-15}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
core=${CORE:-1}
source "$root/bench/stats.sh"

build_targets print_timing
timing=$build/bench/print_timing

source "$root/tests/e2e/cups_session.sh"
work=$(mktemp -d)
cleanup() {
    stop_print_system
    rm -rf "$work"
}
trap cleanup EXIT
start_print_system
lpadmin -p NULL -v file:///dev/null -E
lpadmin -d NULL
[[ "$(lpstat -d)" == *": NULL" ]] || { echo "NULL is not the default printer" >&2; exit 1; }
mkdir -m 700 "$work/runtime" "$work/home"
export HOME=$work/home  # no printer defaults of the user's (~/.cups)
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"

# run <what>: sets ms, idle_kb and peak_kb.
run() {
    local line
    line=$(taskset -c "$core" "$timing" "$1") || { echo "print_timing $1 failed" >&2; exit 1; }
    read -r ms idle_kb peak_kb < <(awk '{ for (i = 1; i <= NF; ++i) { split($i, kv, "=");
        v[kv[1]] = kv[2] } print v["ms"], v["idle_kb"], v["peak_kb"] }' <<<"$line")
}

for what in payslips blank_layout screen blank_screen; do run "$what"; done  # warm-up

echo "rounds: $rounds, on core $core; jobs go to the queue NULL (file:///dev/null)"
printf '%5s %9s %9s %9s %9s %9s %9s %9s %9s\n' round "A ms" "B ms" "C ms" "D ms" \
    "A +MB" "B +MB" "C +MB" "D +MB"
results=$work/results
: >"$results"
for i in $(seq 1 "$rounds"); do
    row=()
    extra=()
    for what in payslips blank_layout screen blank_screen; do
        run "$what"
        row+=("$ms")
        extra+=("$(awk -v p="$peak_kb" -v i="$idle_kb" 'BEGIN { print (p - i) / 1024 }')")
    done
    echo "${row[*]} ${extra[*]}" >>"$results"
    printf '%5d %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f\n' "$i" "${row[@]}" "${extra[@]}"
done

payslips_ratio=$(ratio 1 2 | median)
screen_ratio=$(ratio 3 4 | median)
echo
echo "A = 全部印刷, B = blank page of the layout's size, C = 画面印刷, D = blank page of the window's size"
printf 'median time to the job handed over: A %.1f ms, B %.1f ms, C %.1f ms, D %.1f ms\n' \
    "$(col 1 | median)" "$(col 2 | median)" "$(col 3 | median)" "$(col 4 | median)"
printf 'median memory above the idle program while printing: A %.1f MB, B %.1f MB, C %.1f MB, D %.1f MB (target 20)\n' \
    "$(col 5 | median)" "$(col 6 | median)" "$(col 7 | median)" "$(col 8 | median)"
printf 'time ratio, median of rounds: A/B %.3f (%s 2), C/D %.3f (%s 2)\n' \
    "$payslips_ratio" "$(verdict "$payslips_ratio" 2)" "$screen_ratio" "$(verdict "$screen_ratio" 2)"
