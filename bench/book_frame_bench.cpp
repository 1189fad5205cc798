// The book on the sample: the whole screen drawn through the widget manager
// (every widget dirty) into the 32-bit 800x600 screen and presented through
// Direct3D, as every frame of the game: the book at rest on its menu page, and
// in the middle of a flip over three pages (three sheets turning, each
// drawn as textured triangles).
// Targets: a resting frame at most 4 ms, a frame in mid flip at most 8 ms, one core.
#include "GameBenchSupport.h"
#include "game/screen/Loading.h"
#include "game/book/Page.h"
#include "game/scenes/UCD.h"
#include "widgets/WidgetManager.h"

#include <benchmark/benchmark.h>

namespace {

void BookFrame(benchmark::State& state)
{
    const bool turning = state.range(0) != 0;
    bench::SampleFolder folder("lumo-book");
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return;
    }
    bench::BenchGame* game = new bench::BenchGame();
    game->Init();
    game->LoadingFinished();
    Lumo::Page* page = game->mPage;
    if (!page || game->mPageCount < 4) {
        state.SkipWithError("the game did not start on the sample");
    } else {
        if (game->mLoading)
            game->mLoading->SetVisible(false);
        game->mNoPlayerYet = false;
        game->SetUse3D(true, true);
        if (!game->Is3DEnabled())
            state.SkipWithError("no 3D drawing");
        // The logo scene over (the book stands still while it plays), then the
        // desk intro over, the book at rest.
        if (game->mUCD && !game->mUCD->mState.empty()) {
            game->mUCD->mState = "Done";
            game->mUCD->UpdateF(1.0f);
        }
        for (int i = 0; i < 5; i++)
            page->UpdateF(1.0f);
        if (turning) {
            for (int i = 1; i <= 3; i++)
                game->mPages[i].mOpen = true;
            page->TurnTo(3);
            page->mCurlX = 400;
            page->mCurlLift = (int)game->mConfig.PageB;
        }
        Lumo::WidgetManager* manager = game->mWidgetManager;
        for (auto _ : state) {
            manager->MarkAllDirty();
            manager->DrawScreen();
            game->Redraw(nullptr);
        }
    }
    delete game;
}
BENCHMARK(BookFrame)->ArgName("turning")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
