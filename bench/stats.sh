#!/usr/bin/env bash
# Shared by the bench/run_*.sh scripts: source it after setting `root` (the source tree) and
# `build` (the build folder). The figures of a run stand in the file `$results`, one round a
# line, one column a measure.

# Configures the build folder if it is not yet, then builds the targets named, quietly.
build_targets() {
    [[ -f "$build/build.ninja" || -f "$build/Makefile" ]] ||
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" --target "$@" >/dev/null
}

# The median of the numbers read, one a line.
median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# Column c of the results, one round a line.
col() { awk -v c="$1" '{ print $c }' "$results"; }
# Column a over column b of the results, one round a line.
ratio() { awk -v a="$1" -v b="$2" '{ print $a / $b }' "$results"; }
# "within" if the ratio r is at most the target t, else "ABOVE".
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t) ? "within" : "ABOVE" }'; }
