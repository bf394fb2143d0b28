#!/usr/bin/env bash
# Builds the preset decoder fuzzer (clang, libFuzzer, ASan, UBSan) in its own tree and runs
# it for a bounded time over a generated seed corpus.
#   fuzz/run-fuzz.sh [seconds]      default 5 seconds
#   BRK_FUZZ_BUILD_DIR=dir          build tree (default: build-fuzz/ at the repository root)
# Exits non-zero when the build fails or the fuzzer finds a crashing input; the input is then
# left in <build tree>/artifacts/ and should become a regression case in
# tests/unit/preset_format_test.cpp (and may be kept in fuzz/corpus/).
set -euo pipefail

seconds="${1:-5}"
case "$seconds" in
    '' | *[!0-9]*) echo "run-fuzz.sh: seconds must be a whole number" >&2; exit 2 ;;
esac

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BRK_FUZZ_BUILD_DIR:-$root/build-fuzz}"

mkdir -p "$build"
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/configure.log" 2>&1 \
    || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j2 >"$build/build.log" 2>&1 || { cat "$build/build.log" >&2; exit 1; }

mkdir -p "$build/seeds" "$build/corpus" "$build/artifacts"
"$build/preset_seeds" "$build/seeds"
corpus=("$build/corpus" "$build/seeds")
if [ -d "$root/fuzz/corpus" ]; then
    corpus+=("$root/fuzz/corpus")
fi

# Inputs up to a little beyond the largest preset the record count allows (13341 bytes).
log="$build/fuzz.log"
if "$build/preset_decoder_fuzzer" -max_total_time="$seconds" -max_len=13400 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/artifacts/" -print_final_stats=1 "${corpus[@]}" >"$log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    echo "preset decoder fuzzing: ${runs:-?} inputs in ${seconds} s, no failure"
else
    tail -n 60 "$log" >&2
    echo "preset decoder fuzzing FAILED; crashing inputs in $build/artifacts/" >&2
    exit 1
fi
