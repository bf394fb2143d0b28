#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan, UBSan) in their own tree and runs each for a
# bounded time over a generated seed corpus:
#   preset_decoder_fuzzer   the preset loader: file bytes, deciphered, decoded
#   preset_json_fuzzer      the JSON preset reader: refuses with a reason, or gives valid records
#   reply_handling_fuzzer   the unit's replies: read-back decoding, curve and upload from it, polls
#   handoff_request_fuzzer  the handoff's request framing, fed in pieces of any size
#
#   fuzz/run-fuzz.sh [seconds]      seconds per target, default 5
#   BRK_FUZZ_BUILD_DIR=dir          build tree (default: build-fuzz/ at the repository root)
#   BRK_FUZZ_TARGETS="a b"          which targets to run (default: all)
# Exits non-zero when the build fails or a fuzzer finds a crashing input; the input is then
# left in <build tree>/artifacts/<target>/ and should become a regression case in the suite
# (tests/unit/preset_format_test.cpp for the decoder, tests/unit/preset_json_test.cpp for the
# JSON reader, tests/unit/commands_test.cpp or
# tests/unit/tracking_test.cpp for the replies), and may be kept in fuzz/corpus/<target>/.
set -euo pipefail

seconds="${1:-5}"
case "$seconds" in
    '' | *[!0-9]*) echo "run-fuzz.sh: seconds must be a whole number" >&2; exit 2 ;;
esac

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BRK_FUZZ_BUILD_DIR:-$root/build-fuzz}"
targets="${BRK_FUZZ_TARGETS:-preset_decoder_fuzzer reply_handling_fuzzer handoff_request_fuzzer preset_json_fuzzer}"

mkdir -p "$build"
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/configure.log" 2>&1 \
    || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j2 >"$build/build.log" 2>&1 || { cat "$build/build.log" >&2; exit 1; }

# run_target NAME SEED_PROGRAM MAX_LEN DESCRIPTION
run_target() {
    local name=$1 seeder=$2 max_len=$3 description=$4
    local seeds="$build/seeds/$name" corpus="$build/corpus/$name" artifacts="$build/artifacts/$name"
    mkdir -p "$seeds" "$corpus" "$artifacts"
    "$build/$seeder" "$seeds"
    local dirs=("$corpus" "$seeds")
    if [ -d "$root/fuzz/corpus/$name" ]; then
        dirs+=("$root/fuzz/corpus/$name")
    fi
    local log="$build/$name.log"
    if "$build/$name" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$artifacts/" -print_final_stats=1 "${dirs[@]}" >"$log" 2>&1; then
        local runs
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
        echo "$description fuzzing: ${runs:-?} inputs in ${seconds} s, no failure"
    else
        tail -n 60 "$log" >&2
        echo "$description fuzzing FAILED; crashing inputs in $artifacts/" >&2
        return 1
    fi
}

status=0
for target in $targets; do
    case "$target" in
        # Inputs up to a little beyond the largest preset the record count allows (13341 bytes).
        preset_decoder_fuzzer) run_target "$target" preset_seeds 13400 "preset decoder" || status=1 ;;
        # A preset document is about 400 bytes; room for long names, numbers and nesting.
        preset_json_fuzzer) run_target "$target" preset_json_seeds 4096 "JSON preset" || status=1 ;;
        # The read-back's nine replies and a few dozen polls.
        reply_handling_fuzzer) run_target "$target" reply_seeds 512 "reply handling" || status=1 ;;
        # A piece-size byte and a little more than the longest request (4097 bytes).
        handoff_request_fuzzer) run_target "$target" handoff_seeds 4200 "handoff request" || status=1 ;;
        *) echo "run-fuzz.sh: unknown target $target" >&2; status=2 ;;
    esac
done
exit "$status"
