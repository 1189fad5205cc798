// The cost of a step of the run's work (Quest::SpendWork), kind by kind: a
// script loops over one kind of heavy statement until the run's bound of work
// stops it, so each benchmark is the longest run that kind of work can make
// (its CPU time is the frame it would cost), and that time divided by the
// steps it spent is the time of one step of that kind. A step should cost
// about what an expression token does, whatever its kind.
#include "QuestBenchScene.h"

#include "audio/BassMusicInterface.h"
#include "audio/DSoundManager.h"
#include "graphics/ImageLib.h"
#include "platform/sound/audio_mixer.h"
#include "platform/system/modules.h"
#include "platform/system/win32.h"
#include "quest/Quest.h"
#include "quest/particles/ParticleZephroAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using bench::Scene;
namespace fs = std::filesystem;

// The sample book beside the benchmarks (build/sample).
fs::path Sample()
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "sample";
}

bool CopySample(Scene& scene, const std::string& from, const std::string& to)
{
    std::error_code failed;
    fs::create_directories((scene.mWork / to).parent_path(), failed);
    fs::copy_file(Sample() / from, scene.mWork / to, fs::copy_options::overwrite_existing, failed);
    return !failed;
}

// A blank PNG of the quest folder.
bool WritePicture(Scene& scene, const std::string& name, int width, int height)
{
    std::vector<uint32_t> bits(size_t(width) * size_t(height), 0xFF336699u);
    Lumo::ImageLib::Image picture;
    picture.mWidth = width;
    picture.mHeight = height;
    picture.mBits = bits.data(); // lent
    const bool written =
        Lumo::ImageLib::WritePNGImage((scene.mWork / "quests" / "bench" / (name + ".png")).string(), &picture);
    picture.mBits = nullptr;
    return written;
}

std::string Tokens(int count)
{
    std::string expression = "{x = 1";
    for (int i = 1; i < count; i += 2)
        expression += " + 1";
    return expression + "}";
}

struct StepKind {
    const char* name;
    std::string init; // init.scr: what the loop works on
    std::string loop; // the statements the loop repeats (i counts the passes)
    // What the scene needs beside its scripts; false when it cannot be had.
    std::function<bool(Scene&)> prepare;
    // Before each run: puts back what the last one changed.
    std::function<void(Scene&)> reset;
};

const std::vector<StepKind>& Kinds()
{
    static const std::string stem(9996, 'n');
    static const std::vector<StepKind> kinds = {
        {"expression tokens", "", "[let " + Tokens(200) + "]", nullptr, nullptr},
        {"statement bytes", "", "[@" + std::string(60000, 'w') + "]", nullptr, nullptr},
        {"names compared",
         [] {
             std::string init;
             // A scene's worth: 10 MB of names, more than the caches hold.
             for (int k = 0; k < 1000; k++)
                 init += "[make " + stem + std::to_string(1000 + k) + "]\n";
             return init;
         }(),
         "[to_front " + stem + "1500]", nullptr, nullptr},
        {"shuffled items", "[make_list L 1000000]", "[randomize_list L]", nullptr, nullptr},
        {"scanned items", "[make_list L 1000000]", "[check_in_list L 0]", nullptr, nullptr},
        {"moved items", "[make_list L 1000000]", "[drop_from_list L 1]", nullptr, nullptr},
        {"made pixels", "[load p as fr]", "[buttonize fr 2048 2048]", nullptr, nullptr},
        {"cleared pixels", "[load p as big][buttonize big 2048 2048]", "[clear_from big]", nullptr, nullptr},
        {"shaded pixels", "[load p as big][buttonize big 2048 2048]", "[shade big]", nullptr, nullptr},
        {"drawn pixels", "[load p as big][buttonize big 2048 2048]", "[render big to big]", nullptr, nullptr},
        {"decoded pixels (the sample's 800 x 600 background)", "", "[reload bg as b]",
         [](Scene& scene) { return CopySample(scene, "quests/room1/bg.png", "quests/bench/bg.png"); }, nullptr},
        {"decoded sound (the sample's greenhouse music as sounds)", "",
         "[fill_qq_with {i}][load_sound quests/bench/s? as s]",
         [](Scene& scene) {
             AudioMixerSetSink(AudioSinkKind::Null);
             Lumo::gDSoundModule = LoadLibraryA("dsound.dll");
             scene.mGame->mSoundManager = new Lumo::DSoundManager(reinterpret_cast<HWND>(uintptr_t(0x1000)), false);
             bool copied = true;
             for (int k = 0; k < 100; k++) {
                 std::string name = (k < 10 ? "0" : "") + std::to_string(k);
                 copied = copied && CopySample(scene, "music/greenhouse.ogg", "quests/bench/s" + name + ".ogg");
             }
             return copied;
         },
         [](Scene& scene) {
             scene.mGame->mSoundManager->ReleaseSounds();
             fs::remove_all(scene.mWork / "cached");
             scene.mQuest->mSoundCount = 0;
         }},
        {"effect files (the sample's sparkle)", "[load p as k]", "[add_ps k particles/sparkle.xml]",
         [](Scene& scene) {
             scene.mGame->mParticleAPI = new Lumo::ParticleZephroAPI(scene.mGame);
             return CopySample(scene, "particles/sparkle.xml", "particles/sparkle.xml") &&
                    CopySample(scene, "particles/gfx_sparkle_01.png", "particles/gfx_sparkle_01.png") &&
                    CopySample(scene, "particles/gfx_sparkle_01.png", "data/particles/gfx_spot_01.png");
         },
         nullptr},
        {"names built by parse", "", "[parse ?" + std::string(4000, 'x') + " " + std::string(200, '1') + "]", nullptr,
         nullptr},
        {"music streams opened", "", "[music music/greenhouse.ogg][music music/menu.ogg]",
         [](Scene& scene) {
             AudioMixerSetSink(AudioSinkKind::Null);
             scene.mGame->mMusicInterface = new Lumo::BassMusicInterface(reinterpret_cast<HWND>(uintptr_t(0x1000)));
             return CopySample(scene, "music/greenhouse.ogg", "music/greenhouse.ogg") &&
                    CopySample(scene, "music/menu.ogg", "music/menu.ogg");
         },
         nullptr},
    };
    return kinds;
}

void StepCost(benchmark::State& state)
{
    const StepKind& kind = Kinds()[size_t(state.range(0))];
    state.SetLabel(kind.name);
    Scene scene;
    if (!WritePicture(scene, "p", 64, 64) || (kind.prepare && !kind.prepare(scene))) {
        state.SkipWithError("the scene's files could not be made");
        return;
    }
    Lumo::Quest& quest = *scene.mQuest;
    scene.Write("init.scr", kind.init + "\n");
    scene.Write("game.scr", "[let {i = 0}][while {1}]" + kind.loop + "[let {i = i + 1}][endw]\n");
    quest.Reset();
    quest.LoadQuest(nullptr, "quests/bench/");
    if (!scene.mError.empty()) {
        state.SkipWithError(("loading: " + scene.mError).c_str());
        return;
    }
    int64_t steps = 0;
    for (auto _ : state) {
        if (kind.reset) {
            state.PauseTiming();
            kind.reset(scene);
            state.ResumeTiming();
        }
        quest.Process();
        steps += quest.mRunWork;
    }
    // Each run must end by its work, not by its statements.
    if (scene.mError.find("steps of work") == std::string::npos)
        state.SkipWithError(("the run did not end by its work: " + scene.mError).c_str());
    state.counters["steps"] = benchmark::Counter(double(steps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(StepCost)->DenseRange(0, 14)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
