// The game object's start on the sample book: Init (the manifest, the groups
// "Common" and "Interface", the resource ids, the cursors, the splash) and the
// making of every game widget once loading has finished (target 300 ms, one
// core). The process's peak memory is reported with it, and again once the
// program's game has run the book and then the greenhouse through its own loop
// (target below 150 MB).
#include "GameBenchSupport.h"
#include "game/book/Page.h"
#include "game/seams/QuestBase.h"
#include "main/MainGameApp.h"
#include "widgets/WidgetManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sys/resource.h>

namespace {

double PeakMB()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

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
    state.counters["peak_MB"] = PeakMB();
    std::printf("peak memory %.1f MiB\n", PeakMB());
}
BENCHMARK(GameStartup)->Unit(benchmark::kMillisecond)->Iterations(5);

// The program's own game object, windowed and silent.
using PlayingGame = bench::QuietGame<Lumo::MainGameApp>;

// Frames as the game makes them: an update of the widgets, the whole screen
// drawn through Direct3D and presented.
void Frames(PlayingGame* game, int count)
{
    Lumo::WidgetManager* manager = game->mWidgetManager;
    for (int i = 0; i < count; i++) {
        manager->UpdateFrame();
        manager->MarkAllDirty();
        manager->DrawScreen();
        game->Redraw(nullptr);
    }
}

// The book's menu for a hundred frames, then the greenhouse opened as the book
// opens a scene and shown for a hundred frames. The time is that of the whole visit; the figure
// that matters is the process's peak memory.
void GreenhousePeak(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-greenhouse");
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return;
    }
    for (auto _ : state) {
        PlayingGame* game = new PlayingGame();
        game->Init();
        game->LoadingFinished();
        Lumo::QuestBase* quest = game->mQuests[0];
        if (!game->mPage || !quest) {
            state.SkipWithError("the game did not start on the sample");
        } else {
            bench::SkipToTheBook(game);
            game->SetUse3D(true, true);
            Frames(game, 100);
            game->mNoSoundShown = true; // silent: no box saying so
            quest->Reset();
            if (!quest->LoadQuest(nullptr, "quests\\room1\\")) {
                state.SkipWithError("the greenhouse did not load");
            } else {
                quest->SetVisible(true);
                game->mQuest = quest;
                game->mPage->SetVisible(false);
                Frames(game, 100);
            }
        }
        delete game;
    }
    state.counters["peak_MB"] = PeakMB();
    std::printf("peak memory with the greenhouse %.1f MiB\n", PeakMB());
}
BENCHMARK(GreenhousePeak)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
