#!/usr/bin/env bash
# The one benchmark command: builds the benchmarks in release mode (build-bench/), runs them
# on a virtual display of their own and prints, for each figure, its median and its ratio to
# the budget. The whole console output of every benchmark goes to build-bench/benchmarks.log.
#   bench/run-benchmarks.sh
#   BRK_BENCH_REPETITIONS=15 BRK_BENCH_STARTS=25 bench/run-benchmarks.sh   (steadier, slower)
#   BRK_BENCH_BUILD=/some/dir bench/run-benchmarks.sh                     (another release tree)
# Exits 0 when every figure was measured (goals met or not), 1 when one could not be: a
# benchmark that failed, or one that ran but reported an error instead of its figure.
set -euo pipefail
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$self")/.."

build=${BRK_BENCH_BUILD:-build-bench}
repetitions=${BRK_BENCH_REPETITIONS:-9}
starts=${BRK_BENCH_STARTS:-15}

# Every figure runs on a private Xvfb, also on a desktop: the start-up figure needs a
# display without a window manager, and figures from different machines stay comparable.
if [ "${1:-}" != --measure ]; then
  source scripts/setup.sh
  brk_install_packages "${BRK_TEST_PACKAGES[@]}"
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j"$(nproc)" --target brk-midi-pedal virtual_pedal bare_frame startup_probe \
    plot_bench poll_bench upload_bench upload_latency_bench responsiveness_bench
  export BRK_BENCH_BUILD="$(cd "$build" && pwd)"
  exec xvfb-run -a -s '-screen 0 1280x1024x24' "$self" --measure
fi

# Inside the virtual display: a scratch home for everything started from here. The runtime
# directory is in memory where the machine has a tmpfs, as a desktop session's is
# (/run/user/<uid>): the program's instance lock is synced to it, which on a disk costs the
# disk's latency, no part of the program's start-up on a desktop.
scratch=$(mktemp -d /tmp/brk-bench-XXXXXX)
runtime="$scratch/runtime"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  runtime=$(mktemp -d /dev/shm/brk-bench-runtime-XXXXXX)
fi
trap 'rm -rf "$scratch" "$runtime"' EXIT
mkdir -p "$scratch"/{config,state,data,cache} "$runtime"
chmod 700 "$runtime"
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_STATE_HOME="$scratch/state" \
       XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$runtime" BRK_MIDI_PEDAL_LOCK_DIR="$scratch/locks" \
       LANG=C.UTF-8 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory

log="$build/benchmarks.log"
: >"$log"
failed=0
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# run_bench NAME: one Google Benchmark program, medians of $repetitions runs, as CSV.
run_bench() {
  local name=$1
  echo "running $name ..." >&2
  if ! "$build/bench/$name" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
       --benchmark_out="$scratch/$name.csv" --benchmark_out_format=csv >>"$log" 2>&1; then
    echo "$name failed: see $log" >&2
    failed=1
  fi
}

# median NAME BENCHMARK COLUMN: a column of a benchmark's median row (real_time is column 3).
median() {
  [ -f "$scratch/$1.csv" ] || { echo; return 0; }
  if [ "${4:-}" = single ]; then  # one repetition: the run's own row
    awk -F, -v row="\"$2\"" -v column="$3" '$1 == row { print $column; found = 1 } END { if (!found) print "" }' \
      "$scratch/$1.csv"
    return 0
  fi
  awk -F, -v row="\"$2_median\"" -v column="$3" '$1 == row { print $column; found = 1 } END { if (!found) print "" }' \
    "$scratch/$1.csv"
}

run_bench plot_bench
run_bench poll_bench
run_bench upload_bench
run_bench upload_latency_bench
# Each responsiveness figure is already the worst over its run (the drag alone lasts 30 s).
repetitions_saved=$repetitions
repetitions=1
run_bench responsiveness_bench
repetitions=$repetitions_saved

echo "running startup_probe ($starts starts of each program) ..." >&2
# Side by side, one start of each in turn: the bare frame, the program with the virtual unit
# at its default speed (2 ms per exchange), and the program with a unit that takes 50 ms per
# exchange, as a slow one would. The pedal stands still; no other setting of the unit is
# inherited from the caller's environment.
startup=$(env -u BRK_VIRTUAL_PEDAL_LATENCY_MS BRK_VIRTUAL_PEDAL_SWEEP_MS=0 \
            "$build/bench/startup_probe" --runs "$starts" --settle-ms 1000 \
            --preload "$build/virtual_unit/libvirtual_pedal.so" --log "$scratch/startup.log" \
            --env slow_unit BRK_VIRTUAL_PEDAL_LATENCY_MS=50 \
            bare="$build/bench/bare_frame" program="$build/brk-midi-pedal" slow_unit="$build/brk-midi-pedal" \
            2>>"$log") || failed=1
echo "$startup" >>"$log"
field() { echo "$startup" | awk -v name="$1" -v key="$2=" '$1 == name { for (i = 2; i <= NF; ++i) if (index($i, key) == 1) print substr($i, length(key) + 1) }'; }

# The protocol's floor of an upload: 266 control changes and 8 parameter writes, 1 ms each.
exchanges=274

slider=$(median plot_bench BM_SliderMovement/real_time 3)
marker=$(median plot_bench BM_MarkerMove/real_time 3)
poll=$(median poll_bench PollReply/real_time 3)
poll_cpu=$(median poll_bench PollReply/real_time 4)
poll_raw=$(median poll_bench RawPollExchange/real_time 3)
upload=$(median upload_bench UploadSettings 3)
upload_raw=$(median upload_bench RawExchanges 3)
upload_1ms=$(median upload_latency_bench UploadSettings1ms/iterations:3/real_time 3)
raw_1ms=$(median upload_latency_bench RawExchanges1ms/iterations:3/real_time 3)
# Manual time is the longest gap, in milliseconds (column 3, real time).
gap_upload1=$(median responsiveness_bench FullUpload/1/iterations:1/manual_time 3 single)
gap_upload2=$(median responsiveness_bench FullUpload/2/iterations:1/manual_time 3 single)
gap_upload10=$(median responsiveness_bench FullUpload/10/iterations:1/manual_time 3 single)
gap_readback=$(median responsiveness_bench ReadBack/iterations:3/manual_time 3 single)
gap_attempts=$(median responsiveness_bench AttemptsWithoutAUnit/iterations:1/manual_time 3 single)
gap_drag=$(median responsiveness_bench SliderDrag/iterations:1/manual_time 3 single)
gap_choose=$(median responsiveness_bench ChooseUnitDuringUpload/10/iterations:1/manual_time 3 single)
gap_burst=$(median responsiveness_bench HandoffBurst/1000/iterations:1/manual_time 3 single)
burst_cpu=$(median responsiveness_bench HandoffBurst/1000/iterations:1/manual_time 4 single)

echo
echo "Benchmarks, $(date '+%Y-%m-%d %H:%M'), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "medians of $repetitions repetitions and $starts starts; load average $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after"
echo
status=0
awk -v slider="$slider" -v marker="$marker" -v poll="$poll" -v poll_cpu="$poll_cpu" -v poll_raw="$poll_raw" \
    -v upload="$upload" -v upload_raw="$upload_raw" -v exchanges="$exchanges" \
    -v upload_1ms="$upload_1ms" -v raw_1ms="$raw_1ms" \
    -v gap_upload1="$gap_upload1" -v gap_upload2="$gap_upload2" -v gap_upload10="$gap_upload10" \
    -v gap_readback="$gap_readback" -v gap_attempts="$gap_attempts" -v gap_drag="$gap_drag" \
    -v gap_choose="$gap_choose" -v gap_burst="$gap_burst" -v burst_cpu="$burst_cpu" \
    -v map_bare="$(field bare map_ms)" -v map_program="$(field program map_ms)" -v map_slow="$(field slow_unit map_ms)" \
    -v rss_bare="$(field bare rss_kb)" -v rss_program="$(field program rss_kb)" \
    -v hwm_bare="$(field bare hwm_kb)" -v hwm_program="$(field program hwm_kb)" \
    -v cpu_bare="$(field bare cpu_ms)" -v cpu_program="$(field program cpu_ms)" -v cpu_slow="$(field slow_unit cpu_ms)" \
    -v ready_bare="$(field bare ready_ms)" -v ready_program="$(field program ready_ms)" \
    -v ready_slow="$(field slow_unit ready_ms)" '
function row(figure, median, goal, ratio, note) {
  if (ratio == "") { printf "%-46s %-22s %-10s %-7s %s\n", figure, "not measured", goal, "-", "FAILED"; missing++; return }
  verdict = ratio <= 1 ? "ok" : "MISSED"
  if (verdict == "MISSED") missed++
  printf "%-46s %-22s %-10s %-7.2f %-6s %s\n", figure, median, goal, ratio, verdict, note
}
function gap(figure, v) { row(figure, v == "" ? "" : sprintf("%.1f ms", v), "50 ms", v == "" ? "" : v / 50, "event loop, 5 ms ticks") }
function us(v) { return v < 10 ? sprintf("%.2f us", v) : sprintf("%.0f us", v) }
BEGIN {
  printf "%-46s %-22s %-10s %-7s %-6s %s\n", "figure", "median", "goal", "ratio", "", "context"
  row("slider movement (UpdateCurves, render, paint)", slider == "" ? "" : us(slider), "1 ms",
      slider == "" ? "" : slider / 1000, slider == "" ? "" : sprintf("%.1f%% of a 16.7 ms frame", slider / 167))
  row("marker move (SetMarker, repaint)", marker == "" ? "" : us(marker), "300 us",
      marker == "" ? "" : marker / 300, marker == "" ? "" : sprintf("%.1f%% of a 16.7 ms frame", marker / 167))
  row("poll reply handled, up to SetMarker", poll == "" ? "" : us(poll), "20 us",
      poll == "" ? "" : poll / 20,
      poll == "" ? "" : sprintf("on the window thread %s of processor time; the virtual exchange %s",
                                us(poll_cpu), us(poll_raw)))
  per = upload == "" ? "" : upload / exchanges
  row("upload, cost per exchange (latency 0)", per == "" ? "" : us(per), "10 us",
      per == "" ? "" : per / 10, per == "" ? "" : sprintf("virtual unit alone %s", us(upload_raw / exchanges)))
  floor_ratio = upload_1ms == "" ? "" : upload_1ms / exchanges
  row("upload at 1 ms latency / 274 ms floor", floor_ratio == "" ? "" : sprintf("%.3f (%.0f ms)", floor_ratio, upload_1ms),
      "1.05", floor_ratio == "" ? "" : floor_ratio / 1.05,
      raw_1ms == "" ? "" : sprintf("virtual unit alone %.3f", raw_1ms / exchanges))
  start = (map_bare == "" || map_program == "") ? "" : map_program / map_bare
  row("start-up to first mapped window / bare frame", start == "" ? "" : sprintf("%.2f (%.0f / %.0f ms)", start, map_program, map_bare),
      "1.3", start == "" ? "" : start / 1.3,
      start == "" ? "" : sprintf("unit at 2 ms/exchange; processor time to the map %.0f / %.0f ms, waiting for one %.0f / %.0f ms",
                                 cpu_program, cpu_bare, ready_program, ready_bare))
  slow = (map_bare == "" || map_slow == "") ? "" : map_slow / map_bare
  row("the same, unit at 50 ms per exchange", slow == "" ? "" : sprintf("%.2f (%.0f / %.0f ms)", slow, map_slow, map_bare),
      "1.5", slow == "" ? "" : slow / 1.5,
      slow == "" ? "" : sprintf("processor time to the map %.0f ms, waiting for one %.0f ms", cpu_slow, ready_slow))
  memory = (rss_bare == "" || rss_program == "") ? "" : rss_program / rss_bare
  peak = (hwm_bare == "" || hwm_program == "") ? "" : hwm_program / hwm_bare
  row("memory at rest (RSS) / bare frame", memory == "" ? "" : sprintf("%.2f (%.1f / %.1f MB)", memory, rss_program / 1024, rss_bare / 1024),
      "1.2", memory == "" ? "" : memory / 1.2,
      peak == "" ? "" : sprintf("VmRSS 1 s after the map; peak (VmHWM) %.2f (%.1f / %.1f MB)", peak, hwm_program / 1024, hwm_bare / 1024))
  gap("longest unanswered: upload at 1 ms/exchange", gap_upload1)
  gap("longest unanswered: upload at 2 ms/exchange", gap_upload2)
  gap("longest unanswered: upload at 10 ms/exchange", gap_upload10)
  gap("longest unanswered: read-back", gap_readback)
  gap("longest unanswered: attempts without a unit", gap_attempts)
  gap("longest unanswered: 30 s slider drag", gap_drag)
  gap("longest unanswered: Choose unit... in upload", gap_choose)
  row("longest unanswered: burst of 1000 handoffs", gap_burst == "" ? "" : sprintf("%.1f ms", gap_burst), "50 ms",
      gap_burst == "" ? "" : gap_burst / 50,
      gap_burst == "" ? "" : sprintf("event loop, 5 ms ticks; processor time %.1f s", burst_cpu / 1000))
  printf "\n%s\n", missing ? missing " figure(s) not measured" : (missed ? missed " goal(s) missed" : "every goal met")
  exit missing ? 1 : 0
}' || status=1
echo "full output: $log"
[ "$failed" = 0 ] || status=1
exit "$status"
