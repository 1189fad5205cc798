// The heads-up panel over a game frame on the sample book: the whole screen
// drawn through the widget manager (every widget dirty) into the 32-bit
// 800x600 screen and presented through Direct3D, as every frame of the game,
// without and with the panel drawn over it in its busiest state: the task
// board down with its text, the speech bubble up with the speaker icon, the
// hint wheel mid-turn and the skip flap in with its clock half run.
// Target: the panel adds at most 1 ms to the frame, one core.
#include "GameBenchSupport.h"
#include "game/config/GameConfig.h"
#include "game/screen/Loading.h"
#include "game/seams/QuestString.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "widgets/WidgetManager.h"

#include <benchmark/benchmark.h>

namespace {

// The panel with every part of it on screen.
void Busy(Lumo::MainPanel* panel, Lumo::QuestString* task, Lumo::QuestString* say)
{
    panel->ResetHintButton(false);
    panel->SetTask(nullptr, task, 0);
    panel->mTaskShowRequested = true;
    panel->Say(say);
    for (int i = 0; i < 400 && (panel->mSayAlpha < 255.0 || panel->mTaskSpeed != 0.0); i++)
        panel->UpdateF(1.0f);
    panel->mHintsShown = 3;
    panel->mHintAngle = 90.0; // between two slots
    panel->mSkipShown = panel->mSkipWanted = true;
    panel->mSkipAngle = 0.0;
    panel->mSkipDelay = 100.0;
    panel->mSkipLeft = 50.0;
}

void HudFrame(benchmark::State& state)
{
    const bool withPanel = state.range(0) != 0;
    bench::SampleFolder folder("lumo-hud");
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return;
    }
    bench::BenchGame* game = new bench::BenchGame();
    game->Init();
    game->LoadingFinished();
    Lumo::QuestString task;
    task.mName = "$task";
    task.mText = "Find the lantern, the key and the three letters hidden in the study";
    task.mColor = Lumo::Color(40, 30, 20);
    Lumo::QuestString say;
    say.mName = "$hello";
    say.mText = "Good evening. The lamps went out an hour ago and nobody has seen the keeper since.";
    say.mWrapWidth = 300;
    say.mTime = 100000; // stays up for the whole run
    if (!game->mPage || !game->mMainPanel) {
        state.SkipWithError("the game did not start on the sample");
    } else {
        if (game->mLoading)
            game->mLoading->SetVisible(false);
        game->SetUse3D(true, true);
        if (!game->Is3DEnabled())
            state.SkipWithError("no 3D drawing");
        Lumo::MainPanel* panel = game->mMainPanel;
        if (withPanel)
            Busy(panel, &task, &say);
        Lumo::WidgetManager* manager = game->mWidgetManager;
        for (auto _ : state) {
            manager->MarkAllDirty();
            manager->DrawScreen();
            if (withPanel) {
                Lumo::Graphics g(manager->mScreenImage);
                panel->Draw(&g);
            }
            game->Redraw(nullptr);
        }
        panel->ResetAnimations();
        panel->HideSay();
    }
    delete game;
}
BENCHMARK(HudFrame)->ArgName("panel")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
