// The script machinery of a quest: one run of a preprocessed 2,000-statement
// script (target 1 ms) and preprocessing a 5,000-line script with an include
// and brace expressions (target 20 ms), one core; one update of a scene's
// 20 ambient sounds on the mixer's null sink, the share of the frame update
// they take; loading a scene of 1,000 objects (target 50 ms); and one whole
// frame update of a busy scene with bullets and a hint set (target 2 ms); a
// frame's scan of a long delayed-statement queue (linear in its length).
#include "audio/DSoundManager.h"
#include "game/GameApp.h"
#include "platform/sound/audio_mixer.h"
#include "platform/system/modules.h"
#include "platform/system/win32.h"
#include "../tests/support/WavBytes.h"
#include "QuestBenchScene.h"
#include "platform/user/input_inject.h"
#include "quest/Quest.h"
#include "quest/particles/ParticleSystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using bench::Scene;

// Statements as a scene script has them: condition blocks over notes and
// messages, posts, notes, a once block and a subroutine called now and then.
std::string SceneScript(int statements)
{
    std::string text = "A scene script.\n[sub]\n[@found]\n[note found]\n[return]\n[once]\n[post entered]\n[endo]\n";
    int count = 8;
    for (int i = 0; count < statements; i++) {
        std::string n = std::to_string(i % 40);
        if (i % 10 == 9) {
            text += "[if box" + n + "_is_clicked or not_seen][gosub @found][endif]\n";
            count += 3;
        } else {
            text += "Object " + n + ": [if door_open and not_box" + n + "_found][post tick][endif] [note seen]\n";
            count += 4;
        }
    }
    return text;
}

void ScriptRun(benchmark::State& state)
{
    Scene scene;
    scene.Write("game.scr", SceneScript(2000));
    scene.mQuest->LoadScriptFile("quests/bench/game.scr");
    scene.mQuest->AddNote("door_open");
    for (auto _ : state)
        scene.mQuest->Process();
    if (!scene.mError.empty())
        state.SkipWithError(scene.mError.c_str());
}
BENCHMARK(ScriptRun)->Unit(benchmark::kMillisecond);

void ScriptPreprocess(benchmark::State& state)
{
    Scene scene;
    std::string text = "#include \"routines.inc\"\n";
    for (int line = 1; line < 5000; line++) {
        std::string n = std::to_string(line % 100);
        switch (line % 5) {
        case 0: text += "Step " + n + " of the puzzle.\n"; break;
        case 1: text += "[if {step_" + n + " >= 3 and door_x < 400} and not_done_" + n + "]\n"; break;
        case 2: text += "[let {step_" + n + " = step_" + n + " + 1}] [post moved_" + n + "]\n"; break;
        case 3: text += "[note done_" + n + "] some words after the statement\n"; break;
        default: text += "[endif]\n"; break;
        }
    }
    scene.Write("game.scr", text);
    scene.Write("routines.inc", "[sub]\n[@r]\n[post r]\n[return]\n");
    for (auto _ : state)
        scene.mQuest->LoadScriptFile("quests/bench/game.scr");
    if (!scene.mError.empty())
        state.SkipWithError(scene.mError.c_str());
}
BENCHMARK(ScriptPreprocess)->Unit(benchmark::kMillisecond);

void AmbientUpdate(benchmark::State& state)
{
    AudioMixerSetSink(AudioSinkKind::Null);
    Lumo::gDSoundModule = LoadLibraryA("dsound.dll");
    Scene scene;
    scene.mGame->mSoundManager = new Lumo::DSoundManager(reinterpret_cast<HWND>(uintptr_t(0x1000)), false);
    std::filesystem::create_directories(scene.mWork / "ambients");
    std::filesystem::create_directories(scene.mWork / "environmental");
    // Twenty sounds as scenes describe them: loops with a fade-in and
    // one-shots replayed after short pauses, each with ranged volume and pan.
    std::string ini;
    for (int i = 0; i < 20; i++) {
        std::string name = "s" + std::to_string(i);
        std::ofstream(scene.mWork / "ambients" / (name + ".wav"), std::ios::binary) << TestSound::MonoWav(11025);
        ini += "[" + name + "]\nvolume=0.2/0.8\npan=-0.5/0.5,0\n";
        ini += i % 2 ? "loop=1\nfade=2\n" : "pause=0,0.5/1\ndelay=0/0.5\n";
    }
    std::ofstream(scene.mWork / "environmental" / "bench.ini", std::ios::binary) << ini;
    scene.mQuest->LoadAmbientSounds("quests/bench/");
    AudioMixer* mixer = static_cast<Lumo::DSoundManager*>(scene.mGame->mSoundManager)->GetDirectSound()->DebugMixer();
    int updates = 0;
    for (auto _ : state) {
        scene.mQuest->UpdateAmbientSounds(1.0f);
        // Ten milliseconds of sound go by with each update, so the one-shots end and replay.
        if (++updates % 100 == 0) {
            state.PauseTiming();
            mixer->Advance(44100);
            state.ResumeTiming();
        }
    }
    if (scene.mQuest->mSoundCount != 20)
        state.SkipWithError("the ambient sounds did not load");
    if (!scene.mError.empty())
        state.SkipWithError(scene.mError.c_str());
}
// A fixed count: the untimed mixing between updates costs far more than an
// update, so the usual CPU-time target ran for an hour and more.
BENCHMARK(AmbientUpdate)->Unit(benchmark::kMicrosecond)->Iterations(10000);

// LoadQuest of a scene of 1,000 objects that share 20 small pictures, each
// object loaded and placed by its start-up script (target 50 ms, one core).
// The pictures are the greenhouse's small ones from the sample book beside
// the benchmarks, under 20 names; the tables are emptied between loads as
// leaving a scene empties them.
void LoadQuest(benchmark::State& state)
{
    Scene scene;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    std::filesystem::path sample = exe.parent_path().parent_path() / "sample" / "quests" / "room1";
    const char* const pictures[] = {"find01", "find02", "find03", "key", "moth"};
    std::error_code failed;
    for (int i = 0; i < 20 && !failed; i++)
        std::filesystem::copy_file(sample / (std::string(pictures[i % 5]) + ".png"),
                                   scene.mWork / "quests" / "bench" / ("p" + std::to_string(i) + ".png"),
                                   std::filesystem::copy_options::overwrite_existing, failed);
    if (failed) {
        state.SkipWithError("no sample book beside the benchmarks");
        return;
    }
    std::string init;
    for (int i = 0; i < 1000; i++) {
        std::string name = "o" + std::to_string(i);
        init += "[load p" + std::to_string(i % 20) + " as " + name + "] [tport " + name + " " +
                std::to_string(i % 800) + " " + std::to_string(i % 600) + "]\n";
    }
    scene.Write("init.scr", init);
    scene.Write("game.scr", "[post tick]\n");
    for (auto _ : state) {
        state.PauseTiming();
        scene.mQuest->ReleaseBitmaps();
        scene.mQuest->Reset();
        state.ResumeTiming();
        scene.mQuest->LoadQuest(nullptr, "quests/bench/");
    }
    if (scene.mQuest->mObjectCount != 1001 || scene.mQuest->mBitmapCount != 20)
        state.SkipWithError("the scene did not load its objects");
    if (!scene.mError.empty())
        state.SkipWithError(scene.mError.c_str());
}
BENCHMARK(LoadQuest)->Unit(benchmark::kMillisecond);

// A frame of a busy scene: 500 objects, 100 running timers, 50 waiting
// delayed statements and the 2,000-statement script run by the frame.
void FrameUpdate(benchmark::State& state)
{
    Scene scene;
    Lumo::Quest& quest = *scene.mQuest;
    scene.mGame->mQuestIndex = 0;
    // The timed hints fire every few frames: a bullets group of eight (six
    // kept) and a hint set of twenty finds shown on any one, from a matrix row.
    std::string init = "[make_main_board] [make_group BULLETS] [make _TIME_HINT_BULLETS] [make _TIME_HINT_ISPY]\n"
                       "[make_hint hints] [hint hints any]\n";
    for (int i = 1; i <= 8; i++)
        init += "[make bullet0" + std::to_string(i) + "] [set_group bullet0" + std::to_string(i) + " BULLETS]\n";
    for (int i = 0; i < 20; i++)
        init += "[make find" + std::to_string(i) + "] [set_hint find" + std::to_string(i) + " hints] " +
                "[put_in_hint_matrix find" + std::to_string(i) + " finds " + std::to_string(i / 4) + "]\n";
    scene.Write("init.scr", init);
    scene.Write("game.scr", SceneScript(2000));
    scene.mGame->mConfig.Time_hints_bullets_time = 20;
    scene.mGame->mConfig.Time_hints_ispy_time = 15;
    quest.Reset();
    quest.LoadQuest(nullptr, "quests/bench/");
    // The pointers' effects, empty: the delayed play_ps and start_ps_emit find them.
    for (const char* name : {"_TIME_HINT_BULLETS", "_TIME_HINT_ISPY"}) {
        Lumo::QuestObject* pointer = quest.GetObjectRecord(name);
        pointer->mParticles = new ParticleSystem();
        pointer->mHasParticles = true;
        pointer->mPsPlayTime = 100.0;
    }
    quest.AddNote("door_open");
    for (int i = quest.mObjectCount; i < 500; i++)
        quest.MakeObject(nullptr, "obj" + std::to_string(i), false, false);
    for (int i = 0; i < 100; i++) {
        quest.mTimers[i].mName = "timer" + std::to_string(i);
        quest.mTimers[i].mValue = 1e12;
    }
    quest.mTimerCount = 100;
    for (int i = 0; i < 50; i++) {
        Lumo::DelayedStatement waiting;
        waiting.mDueTime = 1e12;
        waiting.mStatement = "post delayed" + std::to_string(i);
        quest.mDelayed.push_back(waiting);
    }
    // The first hints have been given by the time the measuring starts.
    for (int i = 0; i < 40; i++)
        quest.UpdateF(1.0f);
    for (auto _ : state)
        quest.UpdateF(1.0f);
    if (quest.mObjectCount < 500 || quest.mDelayed.size() < 50 || quest.mReady != 1)
        state.SkipWithError("the scene was not set up");
    if (!quest.mBulletsGroup || quest.mBulletsGroup->mMemberCount != 6 || !quest.mSearchPointer)
        state.SkipWithError("the timed hints did not run");
    if (!scene.mError.empty())
        state.SkipWithError(scene.mError.c_str());
}
BENCHMARK(FrameUpdate)->Unit(benchmark::kMillisecond);

// One frame's scan of a delayed-statement queue of n waiting entries (a
// script that queues a long delay every frame gains 60 a second): the cost
// per entry stays the same as the queue grows.
void DelayedQueueScan(benchmark::State& state)
{
    Scene scene;
    Lumo::Quest& quest = *scene.mQuest;
    scene.mGame->mQuestIndex = 0;
    scene.Write("init.scr", "");
    scene.Write("game.scr", "");
    quest.Reset();
    quest.LoadQuest(nullptr, "quests/bench/");
    for (int64_t i = 0; i < state.range(0); i++) {
        Lumo::DelayedStatement waiting;
        waiting.mDueTime = 1e12;
        waiting.mStatement = "post late";
        quest.mDelayed.push_back(waiting);
    }
    for (auto _ : state)
        quest.UpdateF(1.0f);
    state.SetComplexityN(state.range(0));
    if (int64_t(quest.mDelayed.size()) != state.range(0))
        state.SkipWithError("the queue was not kept");
    if (!scene.mError.empty())
        state.SkipWithError(scene.mError.c_str());
}
BENCHMARK(DelayedQueueScan)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
