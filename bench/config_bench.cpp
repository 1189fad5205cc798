// Loading the configuration on the sample book (configuration, texts, page
// records with their composed pictures) against decoding the page pictures it
// names; the target is a ratio of at most 1.5.
//
// Both sides run on memory the allocator keeps: freed memory is not handed
// back to the system between runs. Otherwise each LoadConfig run (a new game
// object whose pictures all live at once) first-touches fresh pages, while the
// decoding loop reuses the block it just freed, and the ratio measures the
// machine's page faults (on a virtual machine several times the work itself).
#include "base/Paths.h"
#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "graphics/DDImage.h"
#include "graphics/ImageLib.h"
#include "platform/user/input_inject.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

using namespace Lumo;

namespace {

void Fail(const char* what)
{
    std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
    std::exit(1);
}

class BenchApp : public GameApp {
public:
    void ChangeScreenMode(bool windowed, bool, bool) override { mWindowed = windowed; }
};

// The sample book the build makes (beside bench/ in the build folder) as the
// working folder, a scratch application-data folder, and the page edge.
struct Sample {
    std::string appData;
    BenchApp app;
    std::unique_ptr<DDImage> edge;
    std::set<std::string> pictures; // every face and done face the pages name

    Sample()
    {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
        std::string sample = (exe.parent_path().parent_path() / "sample").string();
        if (chdir(sample.c_str()) != 0)
            Fail("no sample book beside the benchmarks");
        char name[] = "/tmp/lumo-config-bench-XXXXXX";
        if (!mkdtemp(name))
            Fail("mkdtemp");
        appData = name;
        SetAppDataFolder(appData);
        SetMessageBoxAnswerer([](const std::string& text, const std::string&, UINT) {
            std::fprintf(stderr, "box: %s\n", text.c_str());
            return IDOK;
        });
        edge.reset(app.GetImage("images/interface/pages", true));
        if (!edge)
            Fail("the page edge picture");
        IMAGE_PAGES = edge.get();
        app.LoadConfig();
        for (int i = 0; i < app.mPageCount; i++) {
            pictures.insert(app.mPages[i].mFace);
            if (!app.mPages[i].mDoneFace.empty())
                pictures.insert(app.mPages[i].mDoneFace);
        }
        if (app.mPageCount == 0)
            Fail("the sample has no pages");
    }
    ~Sample()
    {
        IMAGE_PAGES = nullptr;
        std::filesystem::remove_all(appData);
    }
};

Sample& TheSample()
{
    static Sample sample;
    return sample;
}

// The same counters on every benchmark: the CSV report takes its columns from
// the first run and refuses a run that has others.
void CountSample(benchmark::State& state)
{
    Sample& sample = TheSample();
    state.counters["pages"] = sample.app.mPageCount;
    state.counters["pictures"] = (double)sample.pictures.size();
}

// A start's loading: a new game object each time (made and freed outside the timing).
void LoadConfig(benchmark::State& state)
{
    TheSample();
    for (auto _ : state) {
        state.PauseTiming();
        BenchApp* app = new BenchApp();
        state.ResumeTiming();
        app->LoadConfig();
        state.PauseTiming();
        delete app;
        state.ResumeTiming();
    }
    CountSample(state);
}
BENCHMARK(LoadConfig)->Unit(benchmark::kMillisecond);

// Each picture the page records name, decoded once into a picture of the game
// as the framework's image lookup makes it (the second page's clean copy is not
// counted: it is part of what the loading does beyond decoding).
void DecodePagePictures(benchmark::State& state)
{
    Sample& sample = TheSample();
    for (auto _ : state) {
        for (const std::string& path : sample.pictures) {
            std::unique_ptr<DDImage> picture(sample.app.GetImage(path, true));
            if (!picture)
                Fail("a page picture");
            benchmark::DoNotOptimize(picture->GetBits());
        }
    }
    CountSample(state);
}
BENCHMARK(DecodePagePictures)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
