#!/usr/bin/env bash
# Start-up to the first painted frame and peak memory of the payslip program against two floors
# of the same window size and colour: a bare window, and a window with the same kinds and
# numbers of plain widgets. Builds what it needs, runs everything under its own X server (no
# window manager), and prints the medians and the median per-round ratios.
#
# Usage: bench/run_startup.sh [rounds]      (default 15)
# Environment: BUILD_DIR (default build/), CORE (the core the programs run on, default 1).
# One round runs the program, the bare floor and the widget floor once each, in that order, all
# pinned to CORE; the watcher and the X server run on the other core. Each run gets a fresh
# program folder holding its executable and gensen.csv; the payslip program's folders also hold
# the jyoho.dat and settei.dat of a warm-up run, so every timed start restores a month as a user's
# does. Targets: start-up at most 1.3 x floor, peak memory at most 1.2 x floor.
set -euo pipefail

rounds=${1:-15}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
core=${CORE:-1}
cores=$(nproc)
other=$(((core + 1) % cores))
source "$root/bench/stats.sh"

build_targets payslip startup_first_frame startup_floor_bare startup_floor_widgets
payslip=$build/app/payslip
watcher=$build/bench/startup_first_frame
[[ -x "$payslip" && -x "$watcher" ]] || { echo "build products not found under $build" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

display=""
for n in 80 81 82 83 84 85 86 87 88 89; do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    # -br: a black root, so nothing but the program's own painting shows the probe colours.
    taskset -c "$other" Xvfb ":$n" -nolisten tcp -screen 0 1280x1024x24 -noreset -br \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        xdpyinfo -display ":$n" >/dev/null 2>&1 && { display=":$n"; break; }
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    [[ -n "$display" ]] && break
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
[[ -n "$display" ]] || { echo "no X server could be started on :80 to :89" >&2; exit 1; }
mkdir -m 700 "$work/runtime"
export DISPLAY=$display XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"  # no session bus, as on a bare desktop

# Client-area probes: the window's cyan at the top left, and for the two windows with panels the
# pale cyan inside the left and the right panel.
cyan=(--probe 4,4,0,255,255)
panels=(--probe 14,46,192,255,255 --probe 478,46,192,255,255)

run_number=0
# run <name> <executable> [seed folder]: sets ms and kb (the larger of VmHWM at the first frame and
# the peak resident set of the whole run) and folder.
run() {
    local name=$1 exe=$2 seed=${3:-}
    run_number=$((run_number + 1))
    folder="$work/run$run_number"
    mkdir "$folder"
    cp "$exe" "$folder/$name"
    cp "$root/data/gensen.csv" "$folder/"
    [[ -n "$seed" ]] && cp "$seed/jyoho.dat" "$seed/settei.dat" "$folder/"
    local probes=("${cyan[@]}")
    [[ "$name" != floor_bare ]] && probes+=("${panels[@]}")
    local line
    if ! line=$(cd "$folder" && taskset -c "$other" "$watcher" --core "$core" --size 709x526 \
        "${probes[@]}" -- "$folder/$name" 2>>"$work/watcher.log"); then
        echo "$name: no first frame or no clean exit: $line" >&2
        tail -3 "$work/watcher.log" >&2
        exit 1
    fi
    if [[ "$name" == payslip && ! -f "$folder/jyoho.dat" ]]; then
        echo "payslip: closed without writing jyoho.dat" >&2
        exit 1
    fi
    read -r ms kb < <(awk '{ for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
        print v["first_frame_ms"], (v["hwm_kb"] > v["maxrss_kb"] ? v["hwm_kb"] : v["maxrss_kb"]) }' \
        <<<"$line")
}

# Warm-up (not counted): fills the file cache and gives the payslip program a month to restore.
run payslip "$payslip"
seed=$folder
run floor_bare "$build/bench/startup_floor_bare"
run floor_widgets "$build/bench/startup_floor_widgets"

echo "rounds: $rounds, programs on core $core, watcher and X server on core $other, display $display"
printf '%5s %10s %10s %10s %10s %10s %10s\n' round "A ms" "B ms" "C ms" "A MB" "B MB" "C MB"
results=$work/results
: >"$results"
for i in $(seq 1 "$rounds"); do
    run payslip "$payslip" "$seed"
    a_ms=$ms a_kb=$kb
    rm -rf "$folder"
    run floor_bare "$build/bench/startup_floor_bare"
    b_ms=$ms b_kb=$kb
    rm -rf "$folder"
    run floor_widgets "$build/bench/startup_floor_widgets"
    c_ms=$ms c_kb=$kb
    rm -rf "$folder"
    echo "$a_ms $b_ms $c_ms $a_kb $b_kb $c_kb" >>"$results"
    awk -v i="$i" '{ printf "%5d %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f\n",
        i, $1, $2, $3, $4 / 1024, $5 / 1024, $6 / 1024 }' <<<"$a_ms $b_ms $c_ms $a_kb $b_kb $c_kb"
done

a_ms=$(col 1 | median); b_ms=$(col 2 | median); c_ms=$(col 3 | median)
a_kb=$(col 4 | median); b_kb=$(col 5 | median); c_kb=$(col 6 | median)
start_bare=$(ratio 1 2 | median); start_widgets=$(ratio 1 3 | median)
mem_bare=$(ratio 4 5 | median); mem_widgets=$(ratio 4 6 | median)

echo
echo "A = payslip program, B = bare window (floor), C = window with the same widgets"
printf 'median start-up to first frame: A %.1f ms, B %.1f ms, C %.1f ms\n' "$a_ms" "$b_ms" "$c_ms"
printf 'median peak memory:             A %.1f MB, B %.1f MB, C %.1f MB\n' \
    "$(awk -v k="$a_kb" 'BEGIN { print k / 1024 }')" "$(awk -v k="$b_kb" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="$c_kb" 'BEGIN { print k / 1024 }')"
printf 'start-up ratio, median of rounds: A/B %.3f (%s 1.3), A/C %.3f (%s 1.3)\n' \
    "$start_bare" "$(verdict "$start_bare" 1.3)" "$start_widgets" "$(verdict "$start_widgets" 1.3)"
printf 'memory ratio, median of rounds:   A/B %.3f (%s 1.2), A/C %.3f (%s 1.2)\n' \
    "$mem_bare" "$(verdict "$mem_bare" 1.2)" "$mem_widgets" "$(verdict "$mem_widgets" 1.2)"
