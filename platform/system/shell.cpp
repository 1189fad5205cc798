// ShellExecuteA over xdg-open, spawned without a shell.
#include "platform/system/shell.h"

#include "platform/system/win32.h"

#include <cerrno>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Opens a web link by starting a separate opener process. ShellExecuteA checks the verb and then
// the link, joins the configured command (or the default one) with the link, and spawns the
// result. The command is the state threads share here, and gLock guards it.
extern char** environ;

namespace {

std::mutex gLock;
std::vector<std::string> gCommand;

bool IsOpenableLink(const std::string& url)
{
    size_t colon = url.find(':');
    if (colon == std::string::npos)
        return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    if (scheme != "http" && scheme != "https")
        return false;
    if (url.compare(colon, 3, "://") != 0 || url.size() <= colon + 3)
        return false;
    // The bytes are taken as unsigned, since a signed char from 0x80 up would be negative and
    // count as a control character.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

} // namespace

HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT)
{
    std::string action = verb ? verb : "open";
    if (action != "open")
        return (HINSTANCE)(intptr_t)SE_ERR_NOASSOC;
    std::string url = file ? file : "";
    if (!IsOpenableLink(url)) {
        std::string scheme = url.substr(0, url.find(':') == std::string::npos ? 0 : url.find(':'));
        OutputDebugStringA(("Refused to open a link that is not http or https: \"" + scheme + "\"\r\n").c_str());
        return (HINSTANCE)(intptr_t)SE_ERR_ACCESSDENIED;
    }

    std::vector<std::string> words;
    {
        // Copied under the lock, so that spawning happens without holding it.
        std::lock_guard<std::mutex> guard(gLock);
        words = gCommand;
    }
    if (words.empty())
        words.push_back("xdg-open");
    words.push_back(url);
    // These pointers lead into the strings of words, so words must stay unchanged until the spawn
    // has returned.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return (HINSTANCE)(intptr_t)SE_ERR_FNF;
    // The opener hands the link on and ends; collect it so no zombie stays.
    std::thread([child]() {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return (HINSTANCE)(intptr_t)42;
}

void SetShellOpenCommandForTests(const std::vector<std::string>& command)
{
    std::lock_guard<std::mutex> guard(gLock);
    gCommand = command;
}
