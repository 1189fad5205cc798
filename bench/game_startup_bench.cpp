// The game object's start on the sample book: Init (the manifest, the groups
// "Common" and "Interface", the resource ids, the cursors, the splash) and the
// making of every game widget once loading has finished (target 300 ms, one
// core). The process's peak memory is reported with it.
#include "GameBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sys/resource.h>

namespace {

void GameStartup(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-bench");
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return;
    }

    for (auto _ : state) {
        bench::BenchGame* game = new bench::BenchGame();
        game->Init();
        game->LoadingFinished();
        if (!game->mPage)
            state.SkipWithError("the game did not start on the sample");
        state.PauseTiming();
        delete game;
        state.ResumeTiming();
    }
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = usage.ru_maxrss / 1024.0;
    std::printf("peak memory %.1f MB\n", usage.ru_maxrss / 1024.0);
}
BENCHMARK(GameStartup)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
