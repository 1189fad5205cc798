// A slide-in panel over the resting game screen on the sample book: the whole
// screen drawn through the widget manager (every widget dirty) into the
// 32-bit screen, without and with a standing question panel that darkens the
// screen behind it (backdrop, box, two buttons with caps and labels, text),
// or the standing options panel (box, captions, three slider rows with their
// knobs and thumbs, two check boxes, the back button), through Direct3D and
// presented, as every frame of the game.
// Targets, one core: the question panel adds at most 1 ms to the frame, the
// options panel at most 1.5 ms.
#include "GameBenchSupport.h"
#include "game/screen/Loading.h"
#include "game/book/Page.h"
#include "game/dialogs/Options.h"
#include "game/dialogs/ProfileDialogs.h"
#include "widgets/WidgetManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 0: the bare book, 1: a question panel, 2: the options panel.
void PanelFrame(benchmark::State& state)
{
    const int64_t kind = state.range(0);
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
        Lumo::SlideInPanel* panel = nullptr;
        if (kind == 1) {
            panel = new Lumo::Profile::ExitDialog(game, game->mPage, text);
            game->AddDialog(987, panel);
        } else if (kind == 2) {
            panel = new Lumo::Options(game, game->mPage, game->mLocalTexts.options_control5, "");
            game->AddDialog(Lumo::Options::kDialogId, panel);
        }
        for (int i = 0; panel && i < 1000 && panel->mSlide < 1.0f; i++)
            panel->Update();
        Lumo::WidgetManager* manager = game->mWidgetManager;
        for (auto _ : state) {
            manager->MarkAllDirty();
            manager->DrawScreen();
            game->Redraw(nullptr);
        }
    }
    game->CloseDialog(987);
    game->CloseDialog(Lumo::Options::kDialogId);
    game->ProcessDeferredDeletes();
    delete game;
}
BENCHMARK(PanelFrame)->ArgName("panel")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
