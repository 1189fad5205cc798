// The game's speed in real time: the program's game object full screen on the
// sample book's menu, its own loop on the real clock, each present taking
// kPresentMs of the processor after the window is shown (software GL on a busy
// machine costs about that). Reported: updates a second of real time (the
// items rate) and presents a second.
// Target: 100 updates a second, as at any present cost; at most 60 presents.
#include "GameBenchSupport.h"
#include "main/MainGameApp.h"
#include "platform/system/clock.h"
#include "platform/video/ddraw.h"
#include "platform/video/sdl_window.h"

#include <benchmark/benchmark.h>

namespace {

constexpr uint64_t kPresentMs = 8;

void SlowPresent(const DDrawFrame& frame)
{
    const uint64_t end = ClockNowNs() + kPresentMs * 1000000;
    DDrawPresentToWindow(frame);
    while (ClockNowNs() < end) {
    }
}

using SpeedGame = bench::QuietGame<Lumo::MainGameApp>;

void RunFor(SpeedGame* game, uint64_t ms)
{
    const uint64_t end = ClockNowMs() + ms;
    while (ClockNowMs() < end && !game->mShutdown)
        game->RunAppStep(nullptr);
}

// All in real time, the slow present from the start, as a player's game runs.
// Each iteration is two seconds of the loop.
void GameSpeedFullScreen(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-speed");
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return;
    }
    SpeedGame* game = new SpeedGame();
    game->Init();
    game->LoadingFinished();
    if (!game->mPage || !SdlWindowOf(game->mHWnd)) {
        state.SkipWithError("the game did not start on the sample with a window");
    } else if (game->mWindowed) {
        state.SkipWithError("the game is not full screen");
    } else {
        DDrawSetPresenter(SlowPresent);
        bench::SkipToTheBook(game);
        game->ResetUpdateClock();
        RunFor(game, 3000); // the desk intro over, the book at rest
        const int32_t updatesBefore = game->mUpdateCount;
        const int presentsBefore = WindowPresentStatsOf(game->mHWnd).presents;
        for (auto _ : state)
            RunFor(game, 2000);
        if (game->mShutdown)
            state.SkipWithError("the game ended");
        state.SetItemsProcessed(game->mUpdateCount - updatesBefore);
        state.counters["presents_per_s"] = benchmark::Counter(
            (double)(WindowPresentStatsOf(game->mHWnd).presents - presentsBefore), benchmark::Counter::kIsRate);
        DDrawSetPresenter(DDrawPresentToWindow);
    }
    delete game;
}
BENCHMARK(GameSpeedFullScreen)->UseRealTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
