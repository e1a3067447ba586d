#!/usr/bin/env bash
# Fuzzes the readers of every data file with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer): each target first replays its checked-in corpus in fuzz/corpus,
# then explores for the given number of seconds.
#
#   bash scripts/fuzz.sh            the short bounded run of the test command (a few s a target)
#   bash scripts/fuzz.sh 3600       a long campaign: an hour a target
#   bash scripts/fuzz.sh 3600 keep  the same, then merges what it found into fuzz/corpus
#   bash scripts/fuzz.sh 600 keep help_fuzz   one target only
#
# The targets run side by side, as many at a time as there are cores, each for the whole time.
# New inputs go to build-fuzz/found/<target> unless asked to keep them. A crash, a hang (over
# 5 s), a sanitizer report or more than 1 GB of memory fails the run; the input that did it is
# left in build-fuzz/artifacts/. Each target's last lines (runs, coverage) are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-8}
keep=${2:-}
only=${3:-}

[[ -f build-fuzz/build.ninja ]] ||
    CXX=clang++ CC=clang cmake -S . -B build-fuzz -G Ninja -DPAYSLIP_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz

mkdir -p build-fuzz/artifacts
# One target: replays its corpus, then explores; its output goes to build-fuzz/<target>.log.
fuzz_target() {
    local target=$1 corpus=$2
    local found=build-fuzz/found/$target
    mkdir -p "$found"
    "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" \
        "$found" "$corpus" >"build-fuzz/$target.log" 2>&1
}

targets=()
declare -A pids=()
for corpus in fuzz/corpus/*/; do
    target=$(basename "$corpus")
    [[ -z "$only" || "$target" == "$only" ]] || continue
    while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n || true; done
    fuzz_target "$target" "$corpus" &
    pids[$target]=$!
    targets+=("$target")
done

status=0
for target in "${targets[@]}"; do
    log=build-fuzz/$target.log
    if ! wait "${pids[$target]}"; then
        echo "FAIL: $target (see $log and build-fuzz/artifacts/)"
        tail -30 "$log"
        status=1
        continue
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    echo "PASS: $target, $runs runs in ${seconds} s, $cov"
    if [[ "$keep" == keep ]]; then
        "build-fuzz/fuzz/$target" -merge=1 "fuzz/corpus/$target/" "build-fuzz/found/$target" \
            >/dev/null 2>&1
    fi
done
exit $status
