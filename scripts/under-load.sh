#!/usr/bin/env bash
# Runs tests of an existing build several times in a row under heavy CPU load, with no rerun,
# to show that they wait for events rather than for time. Each run is counted; the script
# fails if any test failed in any run.
#   scripts/under-load.sh RUNS BUILD_DIR [CTEST_ARGUMENT...]
#   scripts/under-load.sh 5 build -R 'EditingTest|EditHistoryTest|SoakTest'
# BRK_LOAD_WORKERS (default 8) busy processes from stress-ng (installed when missing).
# BRK_LOAD_CPUS (a taskset list such as 0,1) confines the load and the tests to those cores, so
# that a machine with many cores is loaded like a two-core one; by default all cores are used.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
runs=$1
build=$2
shift 2
brk_install_packages stress-ng xvfb xauth
pin=()
[ -n "${BRK_LOAD_CPUS:-}" ] && pin=(taskset -c "$BRK_LOAD_CPUS")

scratch=$(mktemp -d /tmp/brk-load-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch"/{config,state,data,cache,runtime}
chmod 700 "$scratch"/runtime
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_STATE_HOME="$scratch/state" \
       XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" BRK_MIDI_PEDAL_LOCK_DIR="$scratch/locks" \
       LANG=C.UTF-8 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory

# How many tests a whole run holds, listed while the machine is quiet: a test program whose
# listing fails under load would otherwise leave its tests out of a run that still says 100%.
expected=$(ctest --test-dir "$build" -N "$@" | sed -nE 's/^Total Tests: ([0-9]+)$/\1/p')

"${pin[@]}" stress-ng --cpu "${BRK_LOAD_WORKERS:-8}" --timeout 3600s --quiet &
load=$!
trap 'kill "$load" 2>/dev/null; wait "$load" 2>/dev/null; rm -rf "$scratch"' EXIT

failed_runs=0
for run in $(seq "$runs"); do
  log="$scratch/run-$run.log"
  status=0
  start=$(date +%s)
  "${pin[@]}" xvfb-run -a -s '-screen 0 1600x1200x24' ctest --test-dir "$build" --output-on-failure -j2 "$@" >"$log" 2>&1 ||
    status=$?
  summary=$(grep -E 'tests passed|No tests were found' "$log" || echo "no summary")
  ran=$(sed -nE 's/^.* tests failed out of ([0-9]+)$/\1/p' "$log")
  if [ "$status" -eq 0 ] && [ "${ran:-0}" != "$expected" ]; then
    summary="$summary: $expected expected"
    status=1
  fi
  echo "run $run of $runs under load: $summary ($(( $(date +%s) - start )) s)"
  if [ "$status" -ne 0 ]; then
    failed_runs=$((failed_runs + 1))
    grep -E '\*\*\*(Failed|Timeout|Exception)' "$log" | sed 's/^/  /' || true
    grep -E 'Failure$' -A4 "$log" | sed 's/^/    /' || true
    # The whole run's output outlives the scratch folder, for what the lines above leave out.
    kept="${TMPDIR:-/tmp}/brk-load-run-$run-$$.log"
    cp "$log" "$kept" && echo "  whole output: $kept"
  fi
done
echo "$((runs - failed_runs)) of $runs runs passed under ${BRK_LOAD_WORKERS:-8} busy processes${BRK_LOAD_CPUS:+ on cores $BRK_LOAD_CPUS}"
[ "$failed_runs" -eq 0 ]
