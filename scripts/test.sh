#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: model, storage, windows, end to end;
# then the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer; then a short
# bounded fuzzing run over the readers of every data file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
bash scripts/build.sh
rm -rf build/reliability  # what the fault and bad-input tests record, for docs/RELIABILITY.md
(cd build && ctest --output-on-failure --timeout 600 -j2)

echo "--- the same tests under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan)"
[[ -f build-asan/build.ninja ]] ||
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPAYSLIP_SANITIZE=ON >/dev/null
cmake --build build-asan
# A report from inside a system library that no code of ours can mend (see the file).
asan_suppressions=$PWD/tests/sanitizers/asan.supp
(cd build-asan &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:suppressions=$asan_suppressions \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure --timeout 900 -j2)

echo "--- fuzzing the data file readers (build-fuzz)"
bash scripts/fuzz.sh 8
echo "All tests passed."
