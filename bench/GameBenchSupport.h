// What the benchmarks that run the game object on the sample book share: the
// pack the build puts beside the game, a scratch working and user folder that
// holds it, and the game object kept in that folder.
#pragma once

#include "game/GameApp.h"
#include "game/screen/Loading.h"
#include "game/scenes/UCD.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace bench {

// bench/ and main/ are siblings in the build folder.
inline std::string SamplePack()
{
    char exe[PATH_MAX] = {};
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
        return "";
    return (std::filesystem::path(std::string(exe, (size_t)n)).parent_path().parent_path() / "main" / "main.pak")
        .string();
}

// For its lifetime: a scratch folder with the pack in it as the working folder
// and as the application-data, settings and runtime folders. Ready() is false
// when the build made no pack.
class SampleFolder {
public:
    explicit SampleFolder(const char* name)
        : mWork(std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid())))
    {
        std::string pack = SamplePack();
        mReady = std::filesystem::exists(pack);
        if (!mReady)
            return;
        std::filesystem::create_directories(mWork);
        std::filesystem::create_symlink(pack, mWork / "main.pak");
        mOld = std::filesystem::current_path().string();
        std::filesystem::current_path(mWork);
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            setenv(variable, mWork.c_str(), 1);
    }
    ~SampleFolder()
    {
        if (!mReady)
            return;
        std::filesystem::current_path(mOld);
        std::error_code ignored;
        std::filesystem::remove_all(mWork, ignored);
    }
    SampleFolder(const SampleFolder&) = delete;
    SampleFolder& operator=(const SampleFolder&) = delete;

    bool Ready() const { return mReady; }
    static const char* NotReady() { return "no main.pak beside the game (build the lumo_sample target)"; }

private:
    std::filesystem::path mWork;
    std::string mOld;
    bool mReady = false;
};

// A game object, windowed and silent, staying in the working folder.
template <class Game>
class QuietGame : public Game {
public:
    QuietGame()
    {
        this->mCommandLineRead = true;
        this->mNoSound = true;
        this->mWindowed = true;
    }
    bool HandleChangeDir(const char*) override { return true; }
};

// The game object as built.
using BenchGame = QuietGame<Lumo::GameApp>;

// The loading cover hidden, a player known and the logo scene over: the game
// as it stands once the book is shown.
inline void SkipToTheBook(Lumo::GameApp* game)
{
    if (game->mLoading)
        game->mLoading->SetVisible(false);
    game->mNoPlayerYet = false;
    if (game->mUCD && !game->mUCD->mState.empty()) {
        game->mUCD->mState = "Done";
        game->mUCD->UpdateF(1.0f);
    }
}

} // namespace bench
