/*
 * Runs the game object inside the test process and reads back what it shows. SetUp redirects
 * folders, message boxes and quits before a game object exists; InitApp, StartLoop and then
 * Updates or Steps drive it in that order, and StartGame does the first two with checks. The loop
 * helpers are free functions on a GameApp, so they work without the fixture. TearDown deletes the
 * object, then puts process-wide state back.
 */
#include "support/GameShell.h"

#include "base/Common.h"
#include "game/book/Page.h"
#include "game/dialogs/Pause.h"
#include "game/dialogs/ProfileDialogs.h"
#include "graphics/DDInterface.h"
#include "platform/user/input_inject.h"
#include "widgets/WidgetManager.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace LumoTest {

std::string ScreenHash(Lumo::GameApp* app)
{
    IDirectDrawSurface* screen = app->mDDInterface ? app->mDDInterface->mDrawSurface : nullptr;
    if (!screen)
        return "no screen";
    // Mixes in whole pixels row by row, xor then multiply in the manner of FNV-1a, so position
    // counts as well as colour.
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < screen->DebugHeight(); y++)
        for (int x = 0; x < screen->DebugWidth(); x++)
            hash = (hash ^ screen->DebugGetPixel(x, y)) * 1099511628211ull;
    return Lumo::FormatString("%dx%d %016llx", screen->DebugWidth(), screen->DebugHeight(), (unsigned long long)hash);
}

bool ScreenLooksBlack(Lumo::GameApp* app)
{
    IDirectDrawSurface* screen = app->mDDInterface ? app->mDDInterface->mDrawSurface : nullptr;
    if (!screen)
        return false;
    // An 800x600 screen gives 40 by 30 points, 1200 in all, so up to 12 may be lit. A channel
    // value of 24 is still dark, 25 is lit. A screen too small for a single point is not called
    // black.
    int points = 0, lit = 0;
    for (int y = 10; y < screen->DebugHeight(); y += 20)
        for (int x = 10; x < screen->DebugWidth(); x += 20) {
            const uint32_t p = screen->DebugGetPixel(x, y);
            const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            points++;
            lit += r > 24 || g > 24 || b > 24;
        }
    return points > 0 && lit * 100 <= points;
}

std::string TopPanel(Lumo::GameApp* app)
{
    std::string top = "none";
    // There is no break on a match: the last matching child wins, so a question standing after the
    // pause panel in the list gives "question".
    for (Lumo::Widget* w : app->mWidgetManager->mChildren) {
        if (dynamic_cast<Lumo::Profile::FirstInputDialog*>(w))
            top = "name";
        else if (dynamic_cast<Lumo::Profile::WarningDialog*>(w))
            top = "warning";
        else if (dynamic_cast<Lumo::Profile::ExitDialog*>(w))
            top = "question";
        else if (dynamic_cast<Lumo::Pause*>(w))
            top = "pause";
    }
    return top;
}

// Static because the quit handler is a lambda without captures; SetUp resets it so that one test's
// code cannot reach the next.
int GameShellTest::sQuitCode = -1;

namespace {

std::string BinaryDir()
{
    const char* dir = std::getenv("LUMO_BINARY_DIR");
    return dir ? dir : "";
}

} // namespace

std::string SampleFolder()
{
    return BinaryDir() + "/sample";
}

std::string SamplePack()
{
    return BinaryDir() + "/main/main.pak";
}

// TestGameApp::Quest casts without a check, which relies on quests being made here.
Lumo::QuestBase* TestGameApp::CreateQuest(int index)
{
    QuestDouble* quest = new QuestDouble(this, index);
    mMadeQuests.push_back(quest);
    return quest;
}

void GameShellTest::SetUp()
{
    chmod(mRuntime.Path().c_str(), 0700);
    mEnv.Set("XDG_RUNTIME_DIR", mRuntime.Path());
    mEnv.Set("XDG_DATA_HOME", mData.Path());
    mEnv.Set("XDG_CONFIG_HOME", mConfig.Path());
    ResetUserStateForTests();
    SetHeadlessDesktop(1280, 1024);
    SetMessageBoxAnswerer([this](const std::string& text, const std::string& caption, UINT) {
        mBoxes.push_back(caption + ": " + text);
        return IDOK;
    });
    sQuitCode = -1;
    Lumo::SetQuitProcessHandler([](int code) { sQuitCode = code; });
    mOldFolder = std::filesystem::current_path().string();
    std::filesystem::create_symlink(SamplePack(), mWork.Join("main.pak"));
    std::filesystem::current_path(mWork.Path());
}

void GameShellTest::TearDown()
{
    // The object goes first, while its folders, environment and quit handler are still in place. A
    // test that made none deletes null, which does nothing.
    delete mApp;
    mApp = nullptr;
    std::filesystem::current_path(mOldFolder);
    Lumo::SetQuitProcessHandler(nullptr);
    ResetUserStateForTests();
    SetHeadlessDesktop(0, 0);
    mEnv.Restore();
}

void GameShellTest::UseSampleCopy()
{
    // Removes the link only; the pack it points to stays.
    std::filesystem::remove(mWork.Join("main.pak"));
    std::filesystem::copy(SampleFolder(), mWork.Path(), std::filesystem::copy_options::recursive);
}

TestGameApp* GameShellTest::MakeApp()
{
    // Made once, so fields a test has set survive the later call from InitApp.
    if (!mApp) {
        mApp = new TestGameApp();
        mApp->mProductName += std::to_string(getpid()); // the instance lock is this run's own
        mApp->mCommandLineRead = true;
        mApp->mNoSound = true;
        mApp->mWindowed = true;
    }
    return mApp;
}

bool GameShellTest::InitApp()
{
    MakeApp()->Init();
    return sQuitCode == -1 && !mApp->mShutdown;
}

void StartGameLoop(Lumo::GameApp* app)
{
    app->StartLoadingThread();
    for (int i = 0; i < 120000 && !app->mLoadingThreadDone; i++)
        usleep(1000);
    ShowWindow(app->mHWnd, SW_SHOW);
    SetFocus(app->mHWnd);
    app->mRunning = true;
    app->mLastInputTime = app->mLastTimerTick = timeGetTime();
    RunUpdates(app, 1);
}

void RunUpdates(Lumo::GameApp* app, int n)
{
    // An update's fractional pass (the widgets' UpdateF) runs in the step after it.
    int target = app->mUpdateCount + n;
    // The guard bounds a loop whose count stops rising: n = 1 allows 1050 steps. Reaching it, or a
    // shutdown, returns with fewer than n updates done.
    for (int guard = 0; (app->mUpdateCount < target || app->mStepPhase == 2) && guard < n * 50 + 1000 &&
                        !app->mShutdown;
         guard++)
        app->RunAppStep(nullptr);
}

void GameShellTest::StartLoop()
{
    StartGameLoop(mApp);
}

void GameShellTest::Steps(int n)
{
    for (int i = 0; i < n; i++)
        mApp->RunAppStep(nullptr);
}

void GameShellTest::Updates(int n)
{
    RunUpdates(mApp, n);
}

void GameShellTest::StartGame()
{
    // A failed ASSERT returns from StartGame only; the calling test runs on unless it checks
    // HasFatalFailure.
    ASSERT_TRUE(InitApp()) << (mBoxes.empty() ? "" : mBoxes.front());
    StartLoop();
    ASSERT_NE(mApp->mPage, nullptr);
}

// Needs app->mPage, which StartGame checks for. The quest stays hidden while it loads, but is
// shown and the page set up even when loading fails, so the caller must look at the result.
bool OpenSceneAsTheBook(Lumo::GameApp* app, Lumo::QuestBase* quest, const std::string& folder)
{
    quest->Reset();
    quest->SetVisible(false);
    const bool loaded = quest->LoadQuest(nullptr, folder);
    quest->SetVisible(true);
    quest->Resize(0, 0, app->mWidth, app->mHeight);
    Lumo::Page* page = app->mPage;
    page->mFadeCL = 0.0f;
    page->mFadeCLDir = 0;
    page->mFadeBlurDir = 0;
    page->mSelectedItem = 10;
    page->mItemProgress[10] = 1.0f;
    page->mItemDir[10] = 0;
    return loaded;
}

} // namespace LumoTest
