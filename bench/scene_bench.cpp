// The scene player on the sample book. A dialogue frame: into the 32-bit
// 800x600 screen, a full-screen background picture, then the scene over it (two
// characters with their mouths, a nine-slice bubble, the speech text and two
// answer buttons), presented through Direct3D (present:1) or only drawn (present:0). Typing: a script of 2,000 characters typed at interval 0
// (the player clicked) within one update, with the word look-ahead on.
// Targets: the dialogue frame at most 4 ms, the typing at most 5 ms; one core.
#include "GameBenchSupport.h"
#include "game/screen/Loading.h"
#include "game/scenes/UCD.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widgets/WidgetManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

void AddCharacter(Lumo::UCD* p, const char* name, const char* body, const char* mouth1, const char* mouth2, int x,
                  double speed)
{
    Lumo::SceneCharacter* c = p->AddCharacter(name);
    c->mName = name;
    c->mImage = p->GetImage(body);
    c->mHomeX = x, c->mHomeY = 180;
    c->mX = x, c->mY = 180, c->mTargetX = x, c->mTargetY = 180;
    c->mEntrySpeed = speed;
    c->mMirrored = speed <= 0;
    const char* mouths[] = {mouth1, mouth2};
    for (int i = 0; i < 2; i++) {
        Lumo::SceneMood* m = p->AddMood(*c, ":-)");
        m->mMood = ":-)", m->mImage = p->GetImage(mouths[i]), m->mFrame = i + 1, m->mPeriod = 2;
        m->mOffsetX = 80, m->mOffsetY = 115;
    }
    c->mFace = ":-)";
}

// The scene of a dialogue in mid-sentence, waiting for an answer.
void Dialogue(Lumo::UCD* p)
{
    p->StartScript("");
    p->mState = "Asking";
    AddCharacter(p, "Anna", "images/scene/anna", "images/scene/anna_mouth1", "images/scene/anna_mouth2", 80, 6);
    AddCharacter(p, "Ben", "images/scene/ben", "images/scene/ben_mouth1", "images/scene/ben_mouth2", 520, -6);
    Lumo::SceneImage* bubble = p->AddImage("bubble");
    bubble->mImage = p->GetImage("images/scene/bubble9");
    bubble->mImage->mRows = bubble->mImage->mCols = 3;
    bubble->mName = "images/scene/bubble9";
    bubble->mX = 300, bubble->mY = 40, bubble->mWidth = 340, bubble->mHeight = 120;
    Lumo::SceneCharacter& anna = p->mCharacters[0];
    anna.mTextX = 316, anna.mTextY = 60, anna.mTextWidth = 308;
    anna.mTextColor[0] = 70, anna.mTextColor[1] = 45, anna.mTextColor[2] = 25, anna.mTextColor[3] = 255;
    anna.mText = "You found the key! Shall we open the old chest, or leave it for the morning light?";
    p->mTypedCount = 31;
    const char* buttons[] = {"images/scene/btn_yes", "images/scene/btn_no"};
    for (int i = 0; i < 2; i++) {
        Lumo::SceneButton* b = p->AddButton(buttons[i]);
        b->mImage = p->GetImage(buttons[i]);
        b->mAnswer = i == 0 ? "yes" : "no";
        b->mX = b->mTargetX = 300 + 130 * i, b->mY = b->mTargetY = 450;
        b->mWidth = b->mImage->mWidth, b->mHeight = b->mImage->mHeight;
    }
}

bench::BenchGame* StartGame(benchmark::State& state)
{
    bench::BenchGame* game = new bench::BenchGame();
    game->Init();
    game->LoadingFinished();
    if (!game->mPage || !game->mUCD) {
        state.SkipWithError("the game did not start on the sample");
        delete game;
        return nullptr;
    }
    if (game->mLoading)
        game->mLoading->SetVisible(false);
    return game;
}

void DialogueFrame(benchmark::State& state)
{
    const bool present = state.range(0) != 0;
    bench::SampleFolder folder("lumo-scene");
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return;
    }
    bench::BenchGame* game = StartGame(state);
    if (!game)
        return;
    game->SetUse3D(true, true);
    if (!game->Is3DEnabled())
        state.SkipWithError("no 3D drawing");
    Lumo::UCD* p = game->mUCD;
    Dialogue(p);
    Lumo::WidgetManager* manager = game->mWidgetManager;
    {
        Lumo::MemoryImage background;
        background.Create(800, 600);
        uint32_t* bits = background.GetBits();
        for (int i = 0; i < 800 * 600; i++)
            bits[i] = 0xff000000u | (uint32_t)(i % 800 / 4 * 0x010203);
        background.BitsChanged();
        for (auto _ : state) {
            Lumo::Graphics g(manager->mScreenImage);
            g.DrawImage(&background, 0, 0);
            p->DrawCharacters(&g);
            p->Draw(&g);
            p->mLastGraphics = nullptr;
            if (present)
                game->Redraw(nullptr);
        }
    }
    delete game;
}
BENCHMARK(DialogueFrame)->ArgName("present")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void TypeAtOnce(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-scene-type");
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return;
    }
    bench::BenchGame* game = StartGame(state);
    if (!game)
        return;
    Lumo::UCD* p = game->mUCD;
    std::string text;
    const char* words[] = {"The ", "lantern ", "went ", "dark, ", "and ", "nobody ", "knew ", "why. "};
    for (int i = 0; text.size() < 2000; i++)
        text += words[i % 8];
    text.resize(2000);
    int64_t typed = 0;
    Lumo::MemoryImage* screen = new Lumo::MemoryImage();
    screen->Create(800, 600);
    for (auto _ : state) {
        p->StartScript(text);
        p->mCharacters[0].mTextWidth = 300;
        Lumo::Graphics g(screen);
        p->Draw(&g); // the look-ahead is on once drawn
        p->mTypeInterval = 0;
        game->mUpdateCount++;
        p->UpdateF(1.0f);
        typed += (int64_t)p->mCharacters[0].mText.size();
        p->mLastGraphics = nullptr;
    }
    // A label, not a counter: the CSV output takes its columns from the first
    // benchmark, and a counter later ones lack aborts it.
    state.SetLabel(std::to_string(typed / std::max<int64_t>(state.iterations(), 1)) + " chars");
    delete screen;
    delete game;
}
BENCHMARK(TypeAtOnce)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
