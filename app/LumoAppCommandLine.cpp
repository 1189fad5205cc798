// The command line: demo recording and playback, the demo file, screensaver
// mode, the working folder and a crash test. A game adds options of its own by
// overriding ApplyCommandLineOption and passing the others on.
#include "app/LumoAppBase.h"

#include "base/Common.h"
#include "base/Paths.h"
#include "platform/system/command_line.h"
#include "platform/host/crash_signals.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>

namespace Lumo {

namespace {

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && StringToLower(a) == StringToLower(b);
}

} // namespace

bool IsDemoPathAbsolute(const std::string& path)
{
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
           (path.size() >= 2 && (path[1] == ':' || (path.size() >= 3 && (path[2] == '\\' || path[2] == '/'))));
}

std::string MakeDemoPathAbsolute(const std::string& path)
{
    return IsDemoPathAbsolute(path) ? path : GetAppDataFolder() + path;
}

void LumoAppBase::ReadCommandLine()
{
    const char* line = GetCommandLineA();
    std::string text = line ? line : "";
    size_t start = 0;
    if (!text.empty() && text[0] == '"') {
        size_t close = text.find('"', 1);
        if (close == std::string::npos) {
            mCommandLineRead = true;
            return;
        }
        start = close + 1;
    }
    size_t space = text.find(' ', start);
    if (space != std::string::npos)
        SplitCommandLine(text.substr(space + 1));
    mCommandLineRead = true;
}

void LumoAppBase::SplitCommandLine(const std::string& commandLine)
{
    std::string name;
    std::string value;
    bool inQuotes = false;
    bool inValue = false;
    for (size_t i = 0; i < commandLine.size(); i++) {
        char c = commandLine[i];
        bool ended = false;
        if (c == '"') {
            ended = inQuotes;
            inQuotes = !inQuotes;
        } else if (c == ' ' && !inQuotes) {
            ended = true;
        } else if (c == '=') {
            inValue = true;
        } else if (inValue) {
            value += c;
        } else {
            name += c;
        }
        if ((ended || i + 1 == commandLine.size()) && !name.empty()) {
            ApplyCommandLineOption(name, value);
            name.clear();
            value.clear();
            inValue = false;
            if (mShutdown)
                return;
        }
    }
}

void LumoAppBase::ApplyCommandLineOption(const std::string& name, const std::string& value)
{
    if (name == "-play") {
        mDemoPlaying = true;
        mDemoRecording = false;
    } else if (name == "-record") {
        mDemoRecording = true;
        mDemoPlaying = false;
    } else if (name == "-recnum") {
        int keep = atoi(value.c_str());
        if (keep < 1)
            keep = 5;
        // Recordings are written, listed and pruned in one folder.
        std::string prefix = MakeDemoPathAbsolute(mDemoPrefix);
        int last = ListDemoFiles(prefix, keep, true);
        mDemoFile = FormatString("%s%d.dmo", prefix.c_str(), last + 1);
        mDemoRecording = true;
        mDemoPlaying = false;
    } else if (name == "-playnum") {
        // In 64 bits: "-playnum=-2147483648" must not wrap.
        int back = (int)std::max<int64_t>((int64_t)atoi(value.c_str()) - 1, 0);
        std::string prefix = MakeDemoPathAbsolute(mDemoPrefix);
        int last = ListDemoFiles(prefix, back, false);
        mDemoFile = FormatString("%s%d.dmo", prefix.c_str(), last - back);
        mDemoPlaying = true;
        mDemoRecording = false;
    } else if (name == "-demofile") {
        mDemoFile = MakeDemoPathAbsolute(value);
    } else if (name == "-crash") {
        // A real fault signal, so the crash report runs as it would for any fault.
        RaiseFaultSignal();
    } else if (name == "-screensaver") {
        mScreenSaverMode = true;
    } else if (name == "-changedir") {
        mProgramFolder = value;
    } else {
        ShowFatalError(GetString("INVALID_COMMANDLINE_PARAM", "Invalid command line parameter: ") + name);
        QuitProcess(kFatalExitCode);
    }
}

// The numbered demo files prefix + N + ".dmo"; with deleteOldest and at
// least keepCount of them, the oldest one is deleted. Returns the highest
// number (the deleted one counts), or 0 when there is none.
int LumoAppBase::ListDemoFiles(const std::string& prefix, int keepCount, bool deleteOldest)
{
    std::string stem = GetFileName(prefix);
    std::set<int> numbers;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((prefix + "*.dmo").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        // The number is read from the bare name: the stem, decimal digits, ".dmo".
        std::string name = found.cFileName;
        if (name.size() <= stem.size() + 4 || !EqualsNoCase(name.substr(0, stem.size()), stem) ||
            !EqualsNoCase(name.substr(name.size() - 4), ".dmo"))
            continue;
        std::string digits = name.substr(stem.size(), name.size() - stem.size() - 4);
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        numbers.insert(atoi(digits.c_str()));
    } while (FindNextFileA(find, &found));
    FindClose(find);
    if (numbers.empty())
        return 0;
    if (deleteOldest && (int)numbers.size() >= keepCount)
        DeleteFileA(FormatString("%s%d.dmo", prefix.c_str(), *numbers.begin()).c_str());
    return *numbers.rbegin();
}

} // namespace Lumo
