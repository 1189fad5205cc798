// A slide-in panel over the resting game screen on the sample book: the whole
// screen drawn through the widget manager (every widget dirty) into the
// 32-bit screen, without and with a standing question panel that darkens the
// screen behind it (backdrop, box, two buttons with caps and labels, text),
// through Direct3D and presented, as every frame of the game.
// Target: the panel adds at most 1 ms to the frame, one core.
#include "GameBenchSupport.h"
#include "game/Loading.h"
#include "game/book/Page.h"
#include "game/dialogs/ProfileDialogs.h"
#include "widgets/WidgetManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void PanelFrame(benchmark::State& state)
{
    const bool withPanel = state.range(0) != 0;
    bench::SampleFolder folder("lumo-panel");
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return;
    }
    bench::BenchGame* game = new bench::BenchGame();
    game->Init();
    game->LoadingFinished();
    std::string text = "Do you really want to quit?";
    if (!game->mPage) {
        state.SkipWithError("the game did not start on the sample");
    } else {
        // The book at rest: no splash over it; drawn through Direct3D, as the
        // main loop draws every frame.
        if (game->mLoading)
            game->mLoading->SetVisible(false);
        game->SetUse3D(true, true);
        if (!game->Is3DEnabled())
            state.SkipWithError("no 3D drawing");
        if (withPanel) {
            Lumo::Profile::ExitDialog* panel = new Lumo::Profile::ExitDialog(game, game->mPage, text);
            game->AddDialog(987, panel);
            for (int i = 0; i < 1000 && panel->mSlide < 1.0f; i++)
                panel->Update();
        }
        Lumo::WidgetManager* manager = game->mWidgetManager;
        for (auto _ : state) {
            manager->MarkAllDirty();
            manager->DrawScreen();
            game->Redraw(nullptr);
        }
    }
    game->CloseDialog(987);
    game->ProcessDeferredDeletes();
    delete game;
}
BENCHMARK(PanelFrame)->ArgName("panel")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
