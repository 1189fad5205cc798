/*
 * Runs the built game as a child process for tests, prepares the folders and files such a run
 * needs, and checks files it leaves. PlayerGameStart fills a GameStart, StartGame forks and turns
 * it into the child's environment, streams and limits before the exec, and WaitExit polls the
 * returned pid. A child that cannot get as far as the game ends with code 125, 126 or 127, which
 * the test sees through WaitExit.
 */
#include "support/GameProcess.h"

#include "base/Buffer.h"
#include "game/GameApp.h"
#include "game/player/OptionsFile.h"
#include "game/player/SaveFile.h"
#include "support/SampleSaves.h"

#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace LumoTest {

// An unset or empty LUMO_BINARY_DIR falls back to the test program's own place: /b/tests/unit
// gives /b/tests/../main/game. Empty when the link cannot be read.
std::string GamePath()
{
    if (const char* build = std::getenv("LUMO_BINARY_DIR"); build && *build)
        return std::string(build) + "/main/game";
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0)
        return std::string();
    std::string dir(self, (size_t)n);
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/../main/game";
}

pid_t StartGame(const GameStart& start)
{
    std::string game = GamePath();
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        // A test that ends without ending its game (a crash, a timeout) takes
        // the game with it: no window is left over the next test's screen.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal only covers a parent that dies after the prctl call. If it died before,
        // getppid already names another process and no signal would come.
        if (getppid() != parent)
            _exit(125);
        if (!start.workDir.empty() && chdir(start.workDir.c_str()) != 0)
            _exit(126);
        // The folder change came first, so relative paths for the two output files, and a relative
        // game path, start from workDir. If the open fails, the stream stays as inherited.
        if (!start.errorsPath.empty()) {
            int errors = open(start.errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (errors >= 0)
                dup2(errors, 2);
        }
        if (!start.outputPath.empty()) {
            int output = open(start.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (output >= 0)
                dup2(output, 1);
        }
        if (!start.xDisplay.empty()) {
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("DISPLAY", start.xDisplay.c_str(), 1);
        } else if (start.withoutDisplay) {
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        } else {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        // Zero is a real limit here. getrlimit comes first so that the hard limit keeps its value
        // and only the soft one changes.
        if (start.fileSizeLimit >= 0) {
            struct rlimit limit;
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = (rlim_t)start.fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (start.checkRedraws)
            setenv("LUMO_CHECK_REDRAWS", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_RUNTIME_DIR", start.runtimeDir.c_str(), 1);
        setenv("XDG_DATA_HOME", start.dataDir.c_str(), 1);
        if (!start.configDir.empty())
            setenv("XDG_CONFIG_HOME", start.configDir.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(game.c_str()));
        for (const std::string& option : start.options)
            argv.push_back(const_cast<char*>(option.c_str()));
        argv.push_back(nullptr);
        execv(game.c_str(), argv.data());
        // Reached only when execv failed; _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    return pid;
}

// Polls every 10 ms, and once even with a limit of 0. Exit codes stop at 255, so 1000 and up can
// only mean a signal: SIGKILL gives 1009. A successful wait collects the child, so its pid must
// not be waited for again.
int WaitExit(pid_t pid, int limitMs)
{
    for (int waited = 0; waited <= limitMs; waited += 10) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        usleep(10000);
    }
    return -1;
}

namespace {

// The game's data folder, relative to XDG_DATA_HOME.
const char kGameData[] = "Quillon Games/Tess Marlow and the Hollow Lantern";

} // namespace

std::string GameDataFolder(const std::string& dataHome)
{
    return dataHome + "/" + kGameData;
}

std::string PlayersListOf(const std::string& name)
{
    return PlayersListOf(name, {name});
}

GameStart PlayerGameStart(const TempDir& folder, const TempDir& data, const std::string& player)
{
    data.WriteFile(std::string(kGameData) + "/players.lst", PlayersListOf(player));
    GameStart start;
    start.runtimeDir = folder.MakeDir("run");
    chmod(start.runtimeDir.c_str(), 0700);
    start.dataDir = data.Path();
    start.errorsPath = folder.Join("stderr.txt");
    return start;
}

std::string LooseSampleBook(const TempDir& folder)
{
    const char* build = std::getenv("LUMO_BINARY_DIR");
    const std::string sample = std::string(build ? build : ".") + "/sample";
    if (!std::filesystem::exists(sample + "/properties"))
        return std::string();
    const std::string book = folder.MakeDir("book");
    for (const auto& entry : std::filesystem::directory_iterator(sample))
        if (entry.path().filename() != "properties")
            std::filesystem::create_symlink(entry.path(), book + "/" + entry.path().filename().string());
    // Copied, not linked, so that a test's edits stay out of the build's sample.
    std::filesystem::copy(sample + "/properties", book + "/properties");
    return book;
}

std::string SampleSaveWithProgress()
{
    Lumo::GameApp app;
    app.mPageCount = 6;
    for (int i = 0; i < 4; i++)
        app.mPages[i].mOpen = true;
    app.mPages[2].mDone = true;
    app.mPages[3].mProgress4 = true;
    app.mSaves[app.mSaveCount++] = "GH_FIND01";
    Lumo::Buffer bytes;
    Lumo::WriteSaveData(app, bytes);
    return std::string(reinterpret_cast<const char*>(bytes.GetDataPtr()), (size_t)bytes.GetDataLen());
}

namespace {

// lstat does not follow links, so a link to a folder is listed as a file and a link loop cannot
// recurse endlessly. The order is whatever readdir gives.
void ListFiles(const std::string& folder, const std::string& prefix, std::vector<std::string>* files)
{
    DIR* dir = opendir((folder + "/" + prefix).c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string relative = prefix.empty() ? name : prefix + "/" + name;
        struct stat info;
        if (lstat((folder + "/" + relative).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            ListFiles(folder, relative, files);
        else
            files->push_back(relative);
    }
    closedir(dir);
}

} // namespace

std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    ListFiles(folder, "", &files);
    return files;
}

bool OptionsFileWhole(const std::string& path)
{
    const std::string options = TempDir::ReadFile(path);
    if (options.size() != 36)
        return false;
    // The first four bytes hold the check, low byte first: 78 56 34 12 reads as 0x12345678. The
    // uint8_t cast keeps a byte such as 0x80 from being sign-extended over the bytes above it.
    int32_t check = 0;
    for (int i = 0; i < 4; i++)
        check |= (int32_t)((uint32_t)(uint8_t)options[i] << (8 * i));
    return check == Lumo::OptionsCheck(reinterpret_cast<const uint8_t*>(options.data()) + 4, 32);
}

bool IsWriterTemporary(const std::string& path)
{
    // 17 is the dot and sixteen digits: in save.0123456789abcdef the dot is at 4 and the length is
    // 21. A dot in a folder name fails, since the slash after it is no hex digit.
    size_t dot = path.rfind('.');
    return dot != std::string::npos && path.size() - dot == 17 &&
           path.find_first_not_of("0123456789abcdef", dot + 1) == std::string::npos;
}

} // namespace LumoTest
