// A full upload against a virtual unit that answers each report 1 ms after it was
// written, as a full-speed USB unit at best does: the upload's time against the
// protocol's floor of 274 exchanges x 1 ms. Goal: at most 1.05 x the floor.
//
// A real unit's reply wakes the reading thread by an interrupt; the virtual unit waits for
// each reply's arrival with a timed sleep instead, which the kernel lets run late by the
// thread's timer slack (50 us by default, 5% of the floor by itself). The measured thread's
// slack is taken down to 1 ns while measuring so that the wait ends when the reply is due.
// RawExchanges1ms sends the same reports straight through hidapi: how close the virtual
// unit itself comes to the floor.
#include <sys/prctl.h>

#include <chrono>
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
constexpr std::chrono::milliseconds LATENCY(1);
constexpr double FLOOR_SECONDS = EXCHANGES * 1e-3;
// Each upload takes about 0.3 s: a few per repetition are enough.
constexpr int UPLOADS_PER_REPETITION = 3;

// Sets the calling thread's timer slack to 1 ns for its lifetime.
class TightTimerSlack final {
public:
    TightTimerSlack() : previous(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0)) { prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0); }
    ~TightTimerSlack()
    {
        if (previous > 0)
            prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(previous), 0, 0, 0);
    }
    TightTimerSlack(const TightTimerSlack&) = delete;
    TightTimerSlack& operator=(const TightTimerSlack&) = delete;

private:
    int previous;
};

void CountAgainstFloor(benchmark::State& state, double seconds)
{
    state.counters["vs_floor"] = seconds / (static_cast<double>(state.iterations()) * FLOOR_SECONDS);
}

void UploadSettings1ms(benchmark::State& state)
{
    vp::Reset();
    const int unit = vp::AddUnit();
    vp::SetLatency(unit, std::chrono::milliseconds(0));  // a quick connection
    // The exchanges run on the window's unit worker, which takes this thread's slack when
    // the window creates it.
    const TightTimerSlack slack;
    auto* frame = new MidiMainFrame(BASE_TITLE);
    MainFrameProbe probe(frame);
    // The window does not wait for its first connection: the benchmark does.
    if (!WaitForStartupConnection(frame) || !probe.Device()) {
        state.SkipWithError("the window did not connect to the virtual unit");
        frame->Destroy();
        wxTheApp->ProcessIdle();  // gone now: its worker holds the unit until then
        return;
    }
    vp::SetLatency(unit, LATENCY);
    // The benchmark never runs the event loop, so no poll comes in between.
    double seconds = 0;
    for (auto _ : state) {
        vp::ClearHistory(unit);
        const auto start = std::chrono::steady_clock::now();
        MainFrameProbe(frame).UploadSettings();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (vp::History(unit).size() != static_cast<std::size_t>(EXCHANGES))
        state.SkipWithError("the upload did not complete");
    CountAgainstFloor(state, seconds);
    frame->Destroy();
    wxTheApp->ProcessIdle();  // gone now: its worker holds the unit until then
    vp::Reset();
}
BENCHMARK(UploadSettings1ms)->Iterations(UPLOADS_PER_REPETITION)->UseRealTime()->Unit(benchmark::kMillisecond);

void RawExchanges1ms(benchmark::State& state)
{
    vp::Reset();
    const int unit = vp::AddUnit();
    vp::SetLatency(unit, LATENCY);
    hid_device* device = hid_open_path(vp::DevicePath(unit).c_str());
    const std::array<SensorSettings, SENSOR_COUNT> sensors{DefaultSensorSettings(0)};
    const std::vector<OutputReport> reports = UploadSequence(sensors);
    InputReport reply{};
    const TightTimerSlack slack;
    double seconds = 0;
    for (auto _ : state) {
        vp::ClearHistory(unit);
        const auto start = std::chrono::steady_clock::now();
        for (const OutputReport& report : reports) {
            hid_write(device, report.data(), report.size());
            hid_read_timeout(device, reply.data(), reply.size(), CONTROL_REPLY_TIMEOUT_MS);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(reply);
    }
    CountAgainstFloor(state, seconds);
    hid_close(device);
    vp::Reset();
}
BENCHMARK(RawExchanges1ms)->Iterations(UPLOADS_PER_REPETITION)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
