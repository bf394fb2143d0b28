// Handling one poll reply up to the SetMarker call: the poll timer's event delivered to
// the timer's owner (the window's unit supervision), through its event table; the poll
// exchange with a zero-latency virtual unit on the unit worker's thread; its result back on
// the window's thread through the pending events, as the event loop would dispatch it; the
// reply's reading placed on the curve and the track timer restarted. Goal: at most 20 us,
// against the 50 ms poll period.
//
// The marker's repaint is the marker-move figure of plot_bench, so it is kept out here:
// the plot is hidden, which leaves SetMarker its bookkeeping and nothing to draw. The
// figure still includes the virtual unit's share of the exchange (RawPollExchange alone).
#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <hidapi.h>
#include <wx/timer.h>

#include "core/unit/commands.h"
#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "plot/xyplot.h"
#include "ui/frame/main_frame.h"
#include "virtual_pedal.h"

using namespace midi_pedal;

namespace {

namespace vp = virtual_pedal;

// A pedal position on the curve's rising part, so that every reply moves a marker.
constexpr int PEDAL_STEP = 70;

void PollReply(benchmark::State& state)
{
    vp::Reset();
    const int unit = vp::AddUnit();
    vp::SetLatency(unit, std::chrono::milliseconds(0));
    vp::SetPedalPosition(unit, PEDAL_STEP);
    auto* frame = new MidiMainFrame(BASE_TITLE);
    MainFrameProbe probe(frame);
    frame->Show();
    RunEventLoopFor(300);
    if (!probe.Device()) {
        state.SkipWithError("the window did not connect to the virtual unit");
        frame->Destroy();
        wxTheApp->ProcessIdle();  // gone now: its worker holds the unit until then
        return;
    }
    probe.Plot()->Hide();
    // The window's own polls end here: its timer stopped, the poll it may have under way
    // answered and handled, so that every exchange from now on is one of the loop's.
    probe.PollTimer().Stop();
    probe.WaitForUnit();
    vp::ClearHistory(unit);
    probe.Plot()->ClearMarker(0);

    // The event loop does not run while measuring: the timers restarted by each poll never
    // fire. The tick goes where the timer sends it, to its owner.
    wxTimerEvent tick(probe.PollTimer());
    wxEvtHandler& owner = *probe.PollTimer().GetOwner();
    UnitWorker& worker = probe.Supervisor().Worker();
    for (auto _ : state) {
        owner.ProcessEvent(tick);
        worker.WaitUntilIdle();            // the exchange done, its result delivered
        wxTheApp->ProcessPendingEvents();  // and handled on this thread
    }

    if (!probe.Device() || !probe.Plot()->IsMarkerShown(0))
        state.SkipWithError("the poll did not place the marker");
    const std::vector<vp::Exchange> exchanges = vp::History(unit);
    const bool eachAnswered =
        std::all_of(exchanges.begin(), exchanges.end(), [](const vp::Exchange& e) { return e.reply.has_value(); });
    if (exchanges.size() != static_cast<std::size_t>(state.iterations()) || !eachAnswered)
        state.SkipWithError("one answered poll exchange per event was expected");
    frame->Destroy();
    wxTheApp->ProcessIdle();  // gone now: its worker holds the unit until then
    RunEventLoopFor(50);
    vp::Reset();
}
BENCHMARK(PollReply)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The poll exchange alone, straight through hidapi: the virtual unit's own share.
void RawPollExchange(benchmark::State& state)
{
    vp::Reset();
    const int unit = vp::AddUnit();
    vp::SetLatency(unit, std::chrono::milliseconds(0));
    vp::SetPedalPosition(unit, PEDAL_STEP);
    hid_device* device = hid_open_path(vp::DevicePath(unit).c_str());
    const OutputReport report = PollReport();
    InputReport reply{};
    for (auto _ : state) {
        hid_write(device, report.data(), report.size());
        hid_read_timeout(device, reply.data(), reply.size(), RAW_REPLY_TIMEOUT_MS);
        benchmark::DoNotOptimize(reply);
    }
    hid_close(device);
    vp::Reset();
}
BENCHMARK(RawPollExchange)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
