// A full upload against the virtual pedal unit with no reply latency: the program's own
// cost per exchange. Goal: at most 10 us per exchange, under 1% of the protocol's floor
// of 1 ms per exchange over full-speed USB.
//
// UploadSettings is the window's upload as the program runs it; RawExchanges sends the
// same 274 reports straight through hidapi, which is what the virtual unit costs by
// itself. The program's share is the difference of their "per_exchange" figures.
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <hidapi.h>

#include "core/unit/commands.h"
#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "ui/frame/main_frame.h"
#include "virtual_pedal.h"

using namespace midi_pedal;

namespace {

namespace vp = virtual_pedal;

constexpr int EXCHANGES = UPLOAD_REPORTS_PER_SENSOR * SENSOR_COUNT;

void CountExchanges(benchmark::State& state)
{
    state.counters["per_exchange"] = benchmark::Counter(static_cast<double>(state.iterations()) * EXCHANGES,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void UploadSettings(benchmark::State& state)
{
    vp::Reset();
    const int unit = vp::AddUnit();
    auto* frame = new MidiMainFrame(BASE_TITLE);
    MainFrameProbe probe(frame);
    // The window does not wait for its first connection: the benchmark does.
    if (!WaitForStartupConnection(frame) || !probe.Device()) {
        state.SkipWithError("the window did not connect to the virtual unit");
        frame->Destroy();
        wxTheApp->ProcessIdle();  // gone now: its worker holds the unit until then
        return;
    }
    // The benchmark never runs the event loop, so no poll comes in between.
    for (auto _ : state) {
        vp::ClearHistory(unit);
        MainFrameProbe(frame).UploadSettings();
    }
    if (vp::History(unit).size() != static_cast<std::size_t>(EXCHANGES))
        state.SkipWithError("the upload did not complete");
    CountExchanges(state);
    frame->Destroy();
    wxTheApp->ProcessIdle();  // gone now: its worker holds the unit until then
    vp::Reset();
}
BENCHMARK(UploadSettings)->Unit(benchmark::kMicrosecond);

void RawExchanges(benchmark::State& state)
{
    vp::Reset();
    const int unit = vp::AddUnit();
    hid_device* device = hid_open_path(vp::DevicePath(unit).c_str());
    std::array<SensorSettings, SENSOR_COUNT> sensors{DefaultSensorSettings(0)};
    const std::vector<OutputReport> reports = UploadSequence(sensors);
    InputReport reply{};
    for (auto _ : state) {
        vp::ClearHistory(unit);
        for (const OutputReport& report : reports) {
            hid_write(device, report.data(), report.size());
            hid_read_timeout(device, reply.data(), reply.size(), 1000);
        }
        benchmark::DoNotOptimize(reply);
    }
    CountExchanges(state);
    hid_close(device);
    vp::Reset();
}
BENCHMARK(RawExchanges)->Unit(benchmark::kMicrosecond);

}  // namespace
