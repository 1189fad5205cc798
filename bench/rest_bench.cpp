// The game at rest on the sample, beside an SDL2 peer: the game's own loop
// (updates, draw passes and presents through its window, the renderer SDL
// picks) for one second of game time on the manual clock, where the loop's
// sleeps cost nothing; and a plain SDL2 program that uploads and presents the
// same 800x600 frame 60 times, the second's worth at 60 a second, in an
// 800x600 window and full screen scaled to the desktop. Both are measured as
// the process's CPU time per second of game time, the game on the book's menu
// at rest and in the sample's greenhouse scene at rest. The game runs full
// screen, as a player starts it; under SDL's dummy driver the desktop is
// 1024x768, so its frame is scaled as the full-screen peer's is. It runs in
// an 800x600 window too, beside the windowed peer.
// Target: the game at rest costs less than the peer shown the same way.
#include "GameBenchSupport.h"
#include "game/book/Page.h"
#include "game/seams/QuestBase.h"
#include "main/MainGameApp.h"
#include "platform/system/clock.h"
#include "platform/video/sdl_window.h"
#include "widgets/WidgetManager.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kW = 800, kH = 600;

// The program's own game object, windowed and silent.
using RestingGame = bench::QuietGame<Lumo::MainGameApp>;

// Runs the game's loop until the manual clock has moved on by ms.
void RunFor(RestingGame* game, uint64_t ms)
{
    const uint64_t end = ClockNowMs() + ms;
    while (ClockNowMs() < end && !game->mShutdown)
        game->RunAppStep(nullptr);
}

// Opens the sample's greenhouse as the book does once its camera is down on
// the page: the scene loaded and shown in front, the page faded out below it.
bool OpenGreenhouse(RestingGame* game)
{
    Lumo::QuestBase* quest = game->mQuests[0];
    if (!quest)
        return false;
    // Without sound the scene's music cannot load, and the warning box that
    // says so once would wait for a click that no one gives here: it counts
    // as shown already.
    game->mNoSoundShown = true;
    quest->Reset();
    quest->SetVisible(false);
    const bool loaded = quest->LoadQuest(nullptr, "quests\\room1\\");
    quest->SetVisible(true);
    quest->Resize(0, 0, game->mWidth, game->mHeight);
    Lumo::Page* page = game->mPage;
    page->mFadeCL = 0.0f;
    page->mFadeCLDir = 0;
    page->mFadeBlurDir = 0;
    page->mSelectedItem = 10;
    page->mItemProgress[10] = 1.0f;
    page->mItemDir[10] = 0;
    game->mWidgetManager->BringToFront(quest);
    return loaded;
}

// The game at rest for state's iterations of a second of game time each, on
// the menu or in the greenhouse, full screen or in a window.
void GameAtRest(benchmark::State& state, bool greenhouse, bool windowed = false)
{
    bench::SampleFolder folder("lumo-rest");
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return;
    }
    ClockUseManual();
    RestingGame* game = new RestingGame();
    game->Init();
    game->LoadingFinished();
    if (!game->mPage || game->mPageCount < 4 || !SdlWindowOf(game->mHWnd)) {
        state.SkipWithError("the game did not start on the sample with a window");
    } else {
        bench::SkipToTheBook(game);
        if (windowed)
            game->ChangeScreenMode(true);
        RunFor(game, 3000); // the desk intro over, the book at rest
        if (greenhouse && !OpenGreenhouse(game))
            state.SkipWithError("the greenhouse did not open");
        if (greenhouse)
            RunFor(game, 5000); // the scene's opening moves over
        const int presentsBefore = WindowPresentStatsOf(game->mHWnd).presents;
        const int drawsBefore = game->mDrawCount;
        const uint64_t clockBefore = ClockNowMs();
        int64_t seconds = 0;
        for (auto _ : state) {
            RunFor(game, 1000);
            seconds++;
        }
        if (ClockNowMs() - clockBefore < 1000 * (uint64_t)seconds)
            state.SkipWithError("the game ended");
        if (game->mWindowed != windowed)
            state.SkipWithError(windowed ? "the game did not leave full screen" : "the game is not full screen");
        seconds = std::max<int64_t>(seconds, 1);
        state.counters["draws_per_s"] = (double)(game->mDrawCount - drawsBefore) / (double)seconds;
        state.counters["presents_per_s"] =
            (double)(WindowPresentStatsOf(game->mHWnd).presents - presentsBefore) / (double)seconds;
    }
    delete game;
    ClockUseReal();
}

void GameAtRest(benchmark::State& state)
{
    GameAtRest(state, false);
}
BENCHMARK(GameAtRest)->MeasureProcessCPUTime()->UseRealTime()->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void GameAtRestInTheGreenhouse(benchmark::State& state)
{
    GameAtRest(state, true);
}
BENCHMARK(GameAtRestInTheGreenhouse)->MeasureProcessCPUTime()->UseRealTime()->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void GameAtRestWindowed(benchmark::State& state)
{
    GameAtRest(state, false, true);
}
BENCHMARK(GameAtRestWindowed)->MeasureProcessCPUTime()->UseRealTime()->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void GameAtRestInTheGreenhouseWindowed(benchmark::State& state)
{
    GameAtRest(state, true, true);
}
BENCHMARK(GameAtRestInTheGreenhouseWindowed)->MeasureProcessCPUTime()->UseRealTime()->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The peer: an 800x600 frame in a streaming texture, uploaded whole and
// presented 60 times per iteration through the renderer SDL picks; in an
// 800x600 window, or full screen scaled to the desktop as the game shows it.
void PeerPresenting(benchmark::State& state, bool fullScreen)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    SDL_Window* window =
        SDL_CreateWindow("peer", 0, 0, kW, kH, SDL_WINDOW_SHOWN | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (window && !renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kW, kH) : nullptr;
    int outWidth = 0;
    if (renderer && SDL_GetRendererOutputSize(renderer, &outWidth, nullptr) != 0)
        outWidth = 0;
    if (!texture) {
        state.SkipWithError("no SDL renderer");
    } else if (fullScreen && outWidth <= kW) {
        // Not scaled: it would measure the windowed case again.
        state.SkipWithError("the desktop is not larger than the frame");
    } else {
        SDL_RenderSetLogicalSize(renderer, kW, kH);
        std::vector<uint32_t> frame((size_t)kW * kH);
        uint32_t seed = 1;
        for (uint32_t& p : frame) {
            seed = seed * 1664525u + 1013904223u;
            p = 0xFF000000u | (seed >> 8);
        }
        for (auto _ : state)
            for (int i = 0; i < 60; i++) {
                SDL_UpdateTexture(texture, nullptr, frame.data(), kW * 4);
                SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                SDL_RenderClear(renderer);
                SDL_RenderCopy(renderer, texture, nullptr, nullptr);
                SDL_RenderPresent(renderer);
            }
    }
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void PeerPresenting(benchmark::State& state)
{
    PeerPresenting(state, false);
}
BENCHMARK(PeerPresenting)->MeasureProcessCPUTime()->UseRealTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void PeerPresentingFullScreen(benchmark::State& state)
{
    PeerPresenting(state, true);
}
BENCHMARK(PeerPresentingFullScreen)->MeasureProcessCPUTime()->UseRealTime()->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
