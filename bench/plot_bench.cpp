// The curve plot's two hot paths in the main window at its opening size: one marker
// move (SetMarker with its synchronous repaint) and one slider movement (UpdateCurves,
// the render into the cache and the repaint it triggers); plus their parts.
//
// Goals, against a 16.7 ms frame at 60 Hz: slider movement < 1 ms (6%), marker move
// < 0.3 ms (2%). Times are real time: the X server's share of a repaint counts.
// Run under X: xvfb-run -a ./bench/plot_bench --benchmark_repetitions=9
//   --benchmark_report_aggregates_only=true
#include <string>

#include <benchmark/benchmark.h>
#include <wx/slider.h>

#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "plot/xyplot.h"
#include "ui/frame/main_frame.h"

using namespace midi_pedal;

namespace {

// The main window as the application opens it: constructed, shown, first curve drawn.
class OpenWindow {
public:
    OpenWindow() : frame(new MidiMainFrame(BASE_TITLE)), probe(frame)
    {
        frame->Show();
        RunEventLoopFor(300);
    }
    ~OpenWindow()
    {
        frame->Destroy();
        RunEventLoopFor(50);
    }
    OpenWindow(const OpenWindow&) = delete;
    OpenWindow& operator=(const OpenWindow&) = delete;

    XYPlot* Plot() const { return probe.Plot(); }
    std::string SizeLabel() const
    {
        const wxSize size = Plot()->GetClientSize();
        return "plot " + std::to_string(size.x) + "x" + std::to_string(size.y);
    }

    MidiMainFrame* frame;
    MainFrameProbe probe;
};

// A live reading moving the marker along the curve, as the poll does every 50 ms.
void BM_MarkerMove(benchmark::State& state)
{
    OpenWindow window;
    XYPlot* plot = window.Plot();
    int k = 0;
    for (auto _ : state) {
        plot->SetMarker(30 + (k % 60), 0.5f, 0);
        ++k;
    }
    plot->ClearMarker(0);
    state.SetLabel(window.SizeLabel());
}
BENCHMARK(BM_MarkerMove)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One slider movement: the curve recomputed from the sliders (bending 200, the
// S-curve), rendered into the cache, and the window repainted (forced here
// instead of waiting for the event loop).
void BM_SliderMovement(benchmark::State& state)
{
    OpenWindow window;
    XYPlot* plot = window.Plot();
    window.probe.Slider(PARAM_BENDING)->SetValue(200);
    for (auto _ : state) {
        MainFrameProbe(window.frame).UpdateCurves();
        plot->Update();
    }
    state.SetLabel(window.SizeLabel());
}
BENCHMARK(BM_SliderMovement)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same with the slider's thumb actually moving: the toolkit's own redraw of
// the slider then shares the repaint. For comparison only.
void BM_SliderMovementWithThumb(benchmark::State& state)
{
    OpenWindow window;
    XYPlot* plot = window.Plot();
    wxSlider* bending = window.probe.Slider(PARAM_BENDING);
    int k = 0;
    for (auto _ : state) {
        bending->SetValue(150 + (k % 100));
        MainFrameProbe(window.frame).UpdateCurves();
        plot->Update();
        ++k;
    }
    state.SetLabel(window.SizeLabel());
}
BENCHMARK(BM_SliderMovementWithThumb)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The parts of a slider movement: the render into the cache alone...
void BM_RenderOnly(benchmark::State& state)
{
    OpenWindow window;
    XYPlot* plot = window.Plot();
    float x[CURVE_POINTS];
    float y[CURVE_POINTS];
    for (int i = 0; i < CURVE_POINTS; ++i)
        x[i] = y[i] = static_cast<float>(i) / (CURVE_POINTS - 1);
    for (auto _ : state)
        plot->PlotSeries(x, y, CURVE_POINTS, 0, wxColour(255, 0, 0), 2, wxPENSTYLE_SOLID);
    state.SetLabel(window.SizeLabel());
}
BENCHMARK(BM_RenderOnly)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ...and a repaint of the whole window from the cache (also what a marker move
// would cost if it invalidated the whole window instead of the marker's boxes).
void BM_RepaintFromCache(benchmark::State& state)
{
    OpenWindow window;
    XYPlot* plot = window.Plot();
    for (auto _ : state) {
        plot->Refresh(false);
        plot->Update();
    }
    state.SetLabel(window.SizeLabel());
}
BENCHMARK(BM_RepaintFromCache)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
