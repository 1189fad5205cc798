// Loading the configuration, the texts, the page records and the last player;
// and the game object's entry points to the scrambled data files.
#include "game/GameApp.h"

#include "base/Buffer.h"
#include "base/Paths.h"
#include "game/player/PlayerFiles.h"
#include "game/player/PlayersList.h"
#include "game/config/Scramble.h"
#include "platform/user/win32_user.h"
#include "resources/XMLParser.h"

namespace Lumo {

namespace {

const char kConfigFile[] = "properties/config.xml";
const char kConfigScrambled[] = "properties/config.xmx";
const char kLocalFile[] = "properties/local.xml";
const char kLocalScrambled[] = "properties/local.xmx";

// A new parser in mXMLParser, the old one gone; false when the file cannot be opened.
bool OpenParser(GameApp& app, const std::string& path)
{
    delete app.mXMLParser;
    app.mXMLParser = new XMLParser();
    return app.mXMLParser->OpenFile(path);
}

void CloseParser(GameApp& app)
{
    delete app.mXMLParser;
    app.mXMLParser = nullptr;
}

// A file that cannot be opened ends the start; the values read so far stay.
bool OpenConfigFile(GameApp& app, const std::string& prefix, const char* file)
{
    if (OpenParser(app, prefix + file))
        return true;
    app.mShutdownRequested = true;
    app.ShowMessageBox(std::string("Couldn't open ") + file + ". Error returned:\n\"" +
                           app.mXMLParser->GetErrorText() + "\"",
                       "Error", 0);
    CloseParser(app);
    return false;
}

// The name an author knows the file by: the scrambled one when the text read
// is its scratch copy.
std::string ShownName(const std::string& prefix, const char* plain, const char* scrambled)
{
    return prefix.empty() ? plain : scrambled;
}

// After a pass over the file mXMLParser has open: whether it read whole. A
// file that did not is named with the line and the reason, and the game ends
// before anything is judged from what was read (a player's save least of all).
bool ReadWhole(GameApp& app, const std::string& shownName)
{
    const std::string problem = app.mXMLParser ? app.mXMLParser->GetReadProblem() : std::string();
    CloseParser(app);
    if (problem.empty())
        return true;
    const std::string place = shownName + (problem.compare(0, 5, "line ") == 0 ? ", " : ": ") + problem;
    app.Log("Error: " + place + " (the book's file could not be read; the game ends)");
    MessageBoxA(nullptr,
                (place + "\n\nThe book's file could not be read, so the game ends. No player's progress was read "
                         "or changed.")
                    .c_str(),
                "Error", MB_OK | MB_ICONERROR);
    app.mShutdownRequested = true;
    app.mExitCode = kFatalExitCode;
    return false;
}

// The last player's name and the players list from players.lst; false when
// the list is damaged or cannot be read, and the program then stops without
// loading or writing anything, as a start that failed (code 1).
bool LoadPlayersList(GameApp& app, std::string* lastPlayer)
{
    std::string path = GetAppDataFolder() + "players.lst";
    Buffer data;
    std::string reason;
    switch (ReadPlayerFile(app, path, &data, &reason)) {
    case PLAYER_FILE_ABSENT:
        return true;
    case PLAYER_FILE_UNREADABLE:
        // Never a first start: that would write a list of one over everybody's.
        TellUnreadable(app, "Players list", path, reason, "the game ends");
        break;
    case PLAYER_FILE_READ:
        if (ReadPlayersList(data, lastPlayer, &app.mPlayersList)) {
            CleanPlayersList(lastPlayer, &app.mPlayersList);
            return true;
        }
        // Out of the message's way first. The list is kept aside (and only
        // then deleted): a damaged list is never written back as a valid one.
        LeaveFullScreenForMessage(app);
        MessageBoxA(nullptr, "Players list corrupted. Restart game to start it from scratch.", "Error", MB_OK);
        if (KeepDamagedCopy(app, PROGRESS_FILE, path, data))
            app.EraseFile(path);
        break;
    }
    app.mExitCode = kFatalExitCode;
    app.LumoAppBase::Shutdown();
    return false;
}

} // namespace

void GameApp::UnscrambleBuffer(Buffer& data, const std::string& key)
{
    ScrambleBuffer(data, key);
}

void GameApp::UnscrambleFile(const std::string& source, const std::string& target, const std::string& key)
{
    UnscrambleToFile(*this, source, target, key);
}

std::string GameApp::PlainDataPrefix(const std::string& plain, const std::string& scrambled, ScratchCopy* copy)
{
    if (FileExists(plain))
        return "";
    std::string folder = GetAppDataFolder();
    copy->mPath = folder + plain;
    UnscrambleFile(scrambled, copy->mPath, mScrambleKey);
    return folder;
}

bool GameApp::ReadPageRecords()
{
    ScratchCopy copy;
    std::string prefix = PlainDataPrefix(kConfigFile, kConfigScrambled, &copy);
    return ReadPageRecordsFrom(prefix, ShownName(prefix, kConfigFile, kConfigScrambled));
}

// A file that cannot be opened gives no pages, and is told as one that did not read.
bool GameApp::ReadPageRecordsFrom(const std::string& prefix, const std::string& shownName)
{
    if (!OpenParser(*this, prefix + kConfigFile))
        CloseParser(*this);
    ExtractPagesData();
    return ReadWhole(*this, shownName);
}

void GameApp::LoadConfig()
{
    // The scratch copies go when this returns, whichever way.
    ScratchCopy configCopy;
    ScratchCopy localCopy;
    std::string configPrefix = PlainDataPrefix(kConfigFile, kConfigScrambled, &configCopy);
    std::string localPrefix = PlainDataPrefix(kLocalFile, kLocalScrambled, &localCopy);

    for (DesktopPath& path : mDesktopPaths)
        path.mValid = false;

    if (!OpenConfigFile(*this, configPrefix, kConfigFile))
        return;
    ExtractXmlData();
    if (!ReadWhole(*this, ShownName(configPrefix, kConfigFile, kConfigScrambled)))
        return;

    if (!OpenConfigFile(*this, localPrefix, kLocalFile))
        return;
    ExtractLocalData();
    if (!ReadWhole(*this, ShownName(localPrefix, kLocalFile, kLocalScrambled)))
        return;

    RemovePlayerFileLeftovers(*this);
    std::string lastPlayer;
    if (!LoadPlayersList(*this, &lastPlayer))
        return;

    if (lastPlayer.empty()) {
        mNoPlayerYet = true;
        mPlayerName = mDefaultPlayerName;
        if (!ReadPageRecordsFrom(configPrefix, ShownName(configPrefix, kConfigFile, kConfigScrambled)))
            return;
        RedrawContentsPage();
        ResetTutorialState();
        ChangeScreenMode(false, Is3DEnabled(), false);
    } else {
        mNoPlayerYet = false;
        mPlayerName = lastPlayer;
        LoadGame();
        RedrawContentsPage();
        BuildProfileButton(mPlayerName);
    }
}

} // namespace Lumo
