// How long the window's event loop goes without answering while the unit is busy: the
// longest gap between the ticks of a 5 ms timer, with the real window, real timers and
// the virtual unit, during (a) a full upload at 1, 2 and 10 ms per exchange, (b) a
// read-back, (c) connection attempts with no unit attached, and (d) a slider dragged for
// 30 seconds with uploads in between. Goal: 50 ms in every case. The exchanges run on the
// unit worker's thread; what is left on the window's is deciding and drawing.
#include <algorithm>
#include <chrono>
#include <functional>

#include <benchmark/benchmark.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "ui/main_frame.h"
#include "virtual_pedal.h"

namespace {

namespace vp = virtual_pedal;
using Clock = std::chrono::steady_clock;

constexpr int TICK_MS = 5;

// Ticks every few milliseconds and keeps the longest time between two ticks.
class GapMeter final : public wxTimer {
public:
    GapMeter() { Start(TICK_MS); }
    ~GapMeter() override { Stop(); }
    void Notify() override
    {
        const Clock::time_point now = Clock::now();
        if (last != Clock::time_point{})
            longest = std::max(longest, now - last);
        last = now;
    }
    double LongestMs() const { return std::chrono::duration<double, std::milli>(longest).count(); }

private:
    Clock::time_point last{};
    Clock::duration longest{};
};

// Runs the event loop, measuring, until `done` or the time is up.
double LongestGapWhile(const std::function<bool()>& done, int timeoutMs)
{
    GapMeter meter;
    RunEventLoopUntil(done, timeoutMs);
    return meter.LongestMs();
}

MidiMainFrame* ConnectedWindow(int unit)
{
    vp::SetLatency(unit, std::chrono::milliseconds(0));
    auto* frame = new MidiMainFrame(BASE_TITLE);
    frame->Show();
    RunEventLoopFor(200);
    return frame;
}

void Report(benchmark::State& state, double longestMs)
{
    state.counters["longest_gap_ms"] = longestMs;
    state.SetIterationTime(longestMs / 1000.0);
}

// A window connected to a unit that takes `latencyMs` per exchange from now on.
MidiMainFrame* WindowAtSlowUnit(int& unit, long latencyMs)
{
    vp::Reset();
    unit = vp::AddUnit();
    vp::SetPedalPresent(unit, false);
    MidiMainFrame* frame = ConnectedWindow(unit);
    vp::SetLatency(unit, std::chrono::milliseconds(latencyMs));
    return frame;
}

void FullUpload(benchmark::State& state)
{
    int unit = -1;
    MidiMainFrame* frame = WindowAtSlowUnit(unit, state.range(0));
    MainFrameProbe probe(frame);
    double longest = 0;
    int bending = 0;
    for (auto _ : state) {
        probe.DragSlider(PARAM_BENDING, bending = (bending + 37) % PARAMETER_MAX);
        const int wanted = bending;
        longest = std::max(longest, LongestGapWhile(
                                        [&] {
                                            return !probe.UploadTimer().IsRunning() && !probe.UnitBusy() &&
                                                   vp::CurrentConfig(unit).sensors[0].parameters[0] == wanted;
                                        },
                                        20000));
    }
    Report(state, longest);
    frame->Destroy();
    RunEventLoopFor(50);
}
BENCHMARK(FullUpload)->Arg(1)->Arg(2)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Pedal > Choose unit... while an edit is being uploaded to a slow unit: the attached units
// are looked for behind the upload, then the choice is made and the unit read back.
void ChooseUnitDuringUpload(benchmark::State& state)
{
    AnswerEveryDialog choice(wxID_OK);  // the first unit, taken as a quick click would
    int unit = -1;
    MidiMainFrame* frame = WindowAtSlowUnit(unit, state.range(0));
    MainFrameProbe probe(frame);
    double longest = 0;
    int bending = 0;
    for (auto _ : state) {
        probe.DragSlider(PARAM_BENDING, bending = (bending + 37) % PARAMETER_MAX);
        probe.UploadTimer().Stop();
        probe.UploadTimer().Notify();  // the upload is under way
        longest = std::max(longest, LongestGapWhile(
                                        [&, asked = false]() mutable {
                                            if (!asked) {
                                                asked = true;
                                                wxCommandEvent choose(wxEVT_MENU, ID_CHOOSE_UNIT);
                                                frame->GetEventHandler()->ProcessEvent(choose);
                                            }
                                            return !probe.UnitBusy() && probe.Supervisor().Connected() &&
                                                   !probe.Supervisor().Connecting();
                                        },
                                        30000));
    }
    Report(state, longest);
    frame->Destroy();
    RunEventLoopFor(50);
}
BENCHMARK(ChooseUnitDuringUpload)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void ReadBack(benchmark::State& state)
{
    vp::Reset();
    const int unit = vp::AddUnit();
    vp::SetPedalPresent(unit, false);
    MidiMainFrame* frame = ConnectedWindow(unit);
    MainFrameProbe probe(frame);
    vp::SetLatency(unit, std::chrono::milliseconds(2));
    double longest = 0;
    for (auto _ : state) {
        vp::Unplug(unit);
        RunEventLoopUntil([&] { return probe.Device() == nullptr; }, 2000);
        vp::Replug(unit);
        longest = std::max(longest, LongestGapWhile(
                                        [&] {
                                            const auto messages = LogMessages(frame);
                                            return !messages.empty() && messages.back() != "Controller disconnected";
                                        },
                                        3000));
    }
    Report(state, longest);
    frame->Destroy();
    RunEventLoopFor(50);
}
BENCHMARK(ReadBack)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void AttemptsWithoutAUnit(benchmark::State& state)
{
    vp::Reset();
    auto* frame = new MidiMainFrame(BASE_TITLE);
    frame->Show();
    double longest = 0;
    for (auto _ : state)
        longest = std::max(longest, LongestGapWhile([] { return false; }, 3200));  // three attempts
    Report(state, longest);
    frame->Destroy();
    RunEventLoopFor(50);
}
BENCHMARK(AttemptsWithoutAUnit)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void SliderDrag(benchmark::State& state)
{
    vp::Reset();
    const int unit = vp::AddUnit();
    MidiMainFrame* frame = ConnectedWindow(unit);
    MainFrameProbe probe(frame);
    vp::SetLatency(unit, std::chrono::milliseconds(2));
    vp::SetPedalSweep(unit, std::chrono::milliseconds(3000));
    double longest = 0;
    for (auto _ : state) {
        GapMeter meter;
        const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
        int value = 0;
        for (int step = 0; Clock::now() < end; ++step) {
            probe.DragSlider(PARAM_SYMMETRY, value = (value + 3) % PARAMETER_MAX);
            // A hand's pace, with a rest longer than the upload delay now and then.
            RunEventLoopFor(step % 25 == 0 ? 400 : 16);
        }
        longest = meter.LongestMs();
    }
    Report(state, longest);
    frame->Destroy();
    RunEventLoopFor(50);
}
BENCHMARK(SliderDrag)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
