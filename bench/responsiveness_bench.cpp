// How long the window's event loop goes without answering while the unit is busy: the
// longest gap between the ticks of a 5 ms timer, with the real window, real timers and
// the virtual unit, during (a) a full upload at 1, 2 and 10 ms per exchange, (b) a
// read-back, (c) connection attempts with no unit attached, (d) a slider dragged for
// 30 seconds with uploads in between, and (e) 1000 second starts of the same user handing
// over a preset back to back. Goal: 50 ms in every case. The exchanges run on the
// unit worker's thread; what is left on the window's is deciding and drawing.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include "core/handoff/handoff_socket.h"
#include "app/instance_handoff.h"
#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "core/presets/preset_cipher.h"
#include "core/presets/preset_format.h"
#include "ui/frame/main_frame.h"
#include "virtual_pedal.h"

using namespace midi_pedal;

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

// A preset file as the program writes it: every sensor's defaults.
void WriteDefaultPreset(const std::string& path)
{
    PresetRecords records{};
    for (int s = 0; s < SENSOR_COUNT; ++s)
        records[s] = DefaultPresetRecord(s);
    const std::vector<uint8_t> bytes = EncipherPreset(EncodePreset(records, PresetRandomWords{}));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// 1000 handoffs, each a preset the window loads, from a client of the same user that sends
// the next as soon as the last is answered: the service answers a few per turn of the loop.
void HandoffBurst(benchmark::State& state)
{
    vp::Reset();
    const int unit = vp::AddUnit();
    vp::SetPedalPresent(unit, false);
    MidiMainFrame* frame = ConnectedWindow(unit);
    wxTheApp->SetTopWindow(frame);
    const std::string socketPath = TestHome() + "/burst.socket";
    std::unique_ptr<HandoffServer> server =
        OfferHandoffService(wxString::FromUTF8(socketPath), [](wxTopLevelWindow&, const std::string&) {});
    const std::string preset = TestHome() + "/Burst.mxs";
    WriteDefaultPreset(preset);
    const int handoffs = static_cast<int>(state.range(0));
    double longest = 0;
    int unanswered = 0;
    for (auto _ : state) {
        std::atomic<int> answered{0};
        std::atomic<bool> done{false};
        std::thread client([&] {
            for (int i = 0; i < handoffs; ++i)
                if (RequestHandoff(socketPath, preset, 5000) == HandoffReply::ok)
                    ++answered;
            done = true;
        });
        longest = std::max(longest, LongestGapWhile([&] { return done.load(); }, 120000));
        client.join();
        RunEventLoopFor(200);  // the last presets handed over are loaded
        unanswered += handoffs - answered.load();
    }
    // Every run of this program reports the same counters (one CSV header holds them all):
    // a burst that lost handoffs is no figure but a failure, said as such.
    if (unanswered > 0)
        state.SkipWithError((std::to_string(unanswered) + " of the handoffs were not answered").c_str());
    Report(state, longest);
    server.reset();
    frame->Destroy();
    RunEventLoopFor(50);
}
BENCHMARK(HandoffBurst)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
