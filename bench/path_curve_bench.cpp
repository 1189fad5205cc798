// The developer path editor's curve: a closed curve of 50 points rebuilt
// (coefficients, 1,200 samples and lengths), and a point inserted on its first
// span, which adds every later point back one by one.
// Targets: rebuild under 50 us, insert under 5 ms, one core.
#include "minigames/QICurve.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A wavy ring of 50 points, as a hand-made path round a scene might be.
void MakeRing(Lumo::QICurve& curve)
{
    curve.SetClosed(true);
    for (int i = 0; i < 50; i++) {
        const double a = i * 2.0 * 3.141592653589793 / 50.0;
        const double r = 250.0 + 40.0 * std::sin(a * 7.0);
        curve.AddPoint(400 + (int)(r * std::cos(a)), 300 + (int)(r * std::sin(a)), 20 + i);
    }
}

void CurveRebuild(benchmark::State& state)
{
    Lumo::QICurve curve;
    MakeRing(curve);
    for (auto _ : state) {
        curve.Rebuild();
        benchmark::DoNotOptimize(curve.GetLength());
    }
}
BENCHMARK(CurveRebuild)->Unit(benchmark::kMicrosecond);

void CurveInsertPoint(benchmark::State& state)
{
    Lumo::QICurve ring;
    MakeRing(ring);
    Lumo::QICurve curve;
    for (auto _ : state) {
        state.PauseTiming();
        curve = ring;
        state.ResumeTiming();
        curve.InsertPoint(0);
        benchmark::DoNotOptimize(curve.GetLength());
    }
}
BENCHMARK(CurveInsertPoint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
