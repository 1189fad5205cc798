// The game object's start on the sample book: Init (the manifest, the groups
// "Common" and "Interface", the resource ids, the cursors, the splash) and the
// making of every game widget once loading has finished (target 300 ms, one
// core). The process's peak memory is reported with it.
#include "game/GameApp.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The pack the build puts beside the game: bench/ and main/ are siblings.
std::string SamplePack()
{
    char exe[PATH_MAX] = {};
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
        return "";
    return (std::filesystem::path(std::string(exe, (size_t)n)).parent_path().parent_path() / "main" / "main.pak")
        .string();
}

class BenchGame : public Lumo::GameApp {
public:
    bool HandleChangeDir(const char*) override { return true; }
};

void GameStartup(benchmark::State& state)
{
    std::string pack = SamplePack();
    if (!std::filesystem::exists(pack)) {
        state.SkipWithError("no main.pak beside the game (build the lumo_sample target)");
        return;
    }
    std::filesystem::path work = std::filesystem::temp_directory_path() / ("lumo-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    std::filesystem::create_symlink(pack, work / "main.pak");
    std::string old = std::filesystem::current_path().string();
    std::filesystem::current_path(work);
    setenv("XDG_DATA_HOME", work.c_str(), 1);
    setenv("XDG_CONFIG_HOME", work.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", work.c_str(), 1);

    for (auto _ : state) {
        BenchGame* game = new BenchGame();
        game->mCommandLineRead = true;
        game->mNoSound = true;
        game->mWindowed = true;
        game->Init();
        game->LoadingFinished();
        if (!game->mPage)
            state.SkipWithError("the game did not start on the sample");
        state.PauseTiming();
        delete game;
        state.ResumeTiming();
    }
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = usage.ru_maxrss / 1024.0;
    std::printf("peak memory %.1f MB\n", usage.ru_maxrss / 1024.0);

    std::filesystem::current_path(old);
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
}
BENCHMARK(GameStartup)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
