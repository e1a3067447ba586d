#!/usr/bin/env bash
# The test command.
#
#   bash scripts/test.sh          installs what is missing, builds, and runs every test: model,
#                                 storage, windows, end to end; then the same tests built with
#                                 AddressSanitizer and UndefinedBehaviorSanitizer; then a short
#                                 bounded fuzzing run over the readers of every data file.
#   bash scripts/test.sh --quick  the inner loop: builds only what the unit and window tests need
#                                 and runs every test but the end-to-end and slow ones (the ctest
#                                 labels e2e and slow); no sanitizer build, no fuzzing.
#
# Each stage prints how long it took and the processor time it used.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=""
case "${1:-}" in
    "") ;;
    --quick) quick=yes ;;
    *) echo "usage: bash scripts/test.sh [--quick]" >&2; exit 2 ;;
esac
jobs=$(nproc)
# After each stage: its time, and the processor time of everything it ran (user and system, on
# all cores), which depends far less than the time on what else the machine is doing.
times_record=$(mktemp)
trap 'rm -f "$times_record"' EXIT
stage_start=$SECONDS
stage_cpu=0
stage_done() {
    local cpu
    times >"$times_record"  # the shell's own line, then its children's: "1m2.5s 0m3.1s"
    cpu=$(awk 'END { split($1, u, "m"); split($2, s, "m")
                     printf "%.0f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$times_record")
    echo "--- $1: $((SECONDS - stage_start)) s, $((cpu - stage_cpu)) s of processor time" \
        "(load $(cut -d' ' -f1 /proc/loadavg))"
    stage_start=$SECONDS
    stage_cpu=$cpu
}

bash scripts/install_deps.sh
[[ -f build/build.ninja ]] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
rm -rf build/reliability  # what the fault and bad-input tests record, for docs/RELIABILITY.md

if [[ -n "$quick" ]]; then
    cmake --build build --target quick_tests
    stage_done "build of the quick tests"
    (cd build && ctest --output-on-failure --timeout 600 -j"$jobs" -LE 'e2e|slow')
    stage_done "unit and window tests"
    echo "Quick tests passed (the full run: bash scripts/test.sh)."
    exit 0
fi

cmake --build build
stage_done "build"
(cd build && ctest --output-on-failure --timeout 600 -j"$jobs")
stage_done "tests"

echo "--- the same tests under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan)"
[[ -f build-asan/build.ninja ]] ||
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPAYSLIP_SANITIZE=ON >/dev/null
cmake --build build-asan
stage_done "sanitizer build"
# A report from inside a system library that no code of ours can mend (see the file).
asan_suppressions=$PWD/tests/sanitizers/asan.supp
(cd build-asan &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:suppressions=$asan_suppressions \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure --timeout 900 -j"$jobs")
stage_done "tests under the sanitizers"

echo "--- fuzzing the data file readers (build-fuzz)"
bash scripts/fuzz.sh 8
stage_done "fuzzing"
echo "All tests passed."
