/*
 * Runs the game object headless inside a test and hands the test what goes in and comes out. SetUp
 * moves the process into temporary folders, StartGame initialises and loops the app, and
 * OpenLocation puts a scene on quest 0; the input helpers and DrawScreen work on that state, so
 * they need those calls first, in that order. The observed quest and the message box answerer fill
 * lists which the Take methods empty, so a check sees just what came since the previous one.
 */
#include "MiniGameFixture.h"

#include "base/Common.h"
#include "game/screen/Loading.h"
#include "game/book/Page.h"
#include "game/scenes/UCD.h"
#include "graphics/Graphics.h"
#include "platform/user/input_inject.h"
#include "support/GameShell.h"
#include "widgets/WidgetManager.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace Lumo;

namespace MiniGameTest {

void ObservedQuest::AddMessage(const std::string& message)
{
    // Recorded before forwarding, so a message the base class posts in answer would be listed
    // after the one that caused it.
    mPosted.push_back(message);
    Quest::AddMessage(message);
}

void ObservedQuest::MouseDown(int x, int y, int button, int clickCount)
{
    mInput.push_back(FormatString("down %d %d %d", x, y, button));
    Quest::MouseDown(x, y, button, clickCount);
}

void ObservedQuest::MouseUp(int x, int y, int button, int clickCount)
{
    mInput.push_back(FormatString("up %d %d %d", x, y, button));
    Quest::MouseUp(x, y, button, clickCount);
}

void ObservedQuest::MouseMove(int x, int y)
{
    mInput.push_back(FormatString("move %d %d", x, y));
    Quest::MouseMove(x, y);
}

void ObservedQuest::MouseDrag(int x, int y)
{
    mInput.push_back(FormatString("drag %d %d", x, y));
    Quest::MouseDrag(x, y);
}

QuestBase* MiniGameApp::CreateQuest(int index)
{
    ObservedQuest* quest = new ObservedQuest(this, index);
    quest->mMiniGames = &mMiniGameRegistry;
    return quest;
}

MiniGameWidget* MiniGameApp::CreateMiniGame(int kind)
{
    // A null from mMakeGame falls through to the program's widget, so a test can replace one kind
    // and leave the others real.
    if (mMakeGame)
        if (MiniGameWidget* game = mMakeGame(kind))
            return game;
    return MainGameApp::CreateMiniGame(kind);
}

void MiniGameFixture::SetUp()
{
    // The XDG rules want a runtime directory that only its owner can enter.
    chmod(mRuntime.Path().c_str(), 0700);
    mEnv.Set("XDG_RUNTIME_DIR", mRuntime.Path());
    mEnv.Set("XDG_DATA_HOME", mData.Path());
    mEnv.Set("XDG_CONFIG_HOME", mConfig.Path());
    ResetUserStateForTests();
    SetHeadlessDesktop(1280, 1024);
    SetMessageBoxAnswerer([this](const std::string& text, const std::string&, UINT) {
        mBoxes.push_back(text);
        return IDOK;
    });
    // The working folder belongs to the whole process, so the old one is kept for TearDown to go
    // back to.
    mOldFolder = std::filesystem::current_path().string();
    std::filesystem::create_symlink(LumoTest::SamplePack(), mWork.Join("main.pak"));
    std::filesystem::current_path(mWork.Path());
}

void MiniGameFixture::TearDown()
{
    // The app goes first, while its working folder, answerer and environment are still in place;
    // without an app this deletes null, which does nothing.
    delete mApp;
    mApp = nullptr;
    std::filesystem::current_path(mOldFolder);
    // The answerer captured this fixture, so it must go before the fixture does, or a later box
    // would write into a destroyed mBoxes.
    SetMessageBoxAnswerer(nullptr);
    ResetUserStateForTests();
    SetHeadlessDesktop(0, 0);
    mEnv.Restore();
}

MiniGameApp* MiniGameFixture::MakeApp()
{
    // Later calls return the same object, so fields a test set beforehand survive the call
    // StartGame makes.
    if (!mApp) {
        mApp = new MiniGameApp();
        mApp->mProductName += std::to_string(getpid()); // the instance lock is this run's own
        mApp->mCommandLineRead = true;
        mApp->mNoSound = true;
        mApp->mWindowed = true;
    }
    return mApp;
}

void MiniGameFixture::StartGame()
{
    MakeApp()->Init();
    // A fatal assertion returns from StartGame alone; the calling test runs on unless it checks
    // for the failure.
    ASSERT_FALSE(mApp->mShutdown) << (mBoxes.empty() ? "" : mBoxes.front());
    LumoTest::StartGameLoop(mApp);
    ASSERT_NE(mApp->mMGCompare, nullptr);
    // A player who has played before, on a machine that plays no music; the
    // splash and the logo scene over.
    mApp->mNoPlayerYet = false;
    mApp->mNoSoundShown = true;
    if (mApp->mLoading)
        mApp->mLoading->SetVisible(false);
    if (mApp->mUCD && !mApp->mUCD->mState.empty()) {
        mApp->mUCD->mState = "Done";
        mApp->mUCD->UpdateF(1.0f);
    }
    Updates(5);
}

void MiniGameFixture::OpenLocation(const std::string& folder)
{
    QuestBase* quest = mApp->mQuests[0];
    quest->Reset();
    quest->SetVisible(false);
    ASSERT_TRUE(quest->LoadQuest(nullptr, folder)) << folder;
    quest->SetVisible(true);
    mApp->mQuestIndex = 0;
    mApp->mQuest = quest;
    // The book has zoomed onto the page and hides; the scene is ready and
    // the book's fades are done.
    Page* page = mApp->mPage;
    page->SetVisible(false);
    Updates(2);
    ASSERT_TRUE(quest->IsReady());
    page->mFadeCL = 0.0f;
    page->mFadeCLDir = 0;
    page->mFadeBlur = 0.0f;
    page->mFadeBlurDir = 0;
    Updates(1);
    // Drops what loading posted, so the test's first TakePosted starts with its own messages;
    // mInput is not cleared.
    TakePosted();
}

ObservedQuest* MiniGameFixture::Quest()
{
    // The unchecked cast holds because CreateQuest makes an ObservedQuest for every index.
    return static_cast<ObservedQuest*>(mApp->mQuests[0]);
}

void MiniGameFixture::Updates(int n)
{
    LumoTest::RunUpdates(mApp, n);
}

void MiniGameFixture::Move(int x, int y)
{
    mApp->mWidgetManager->MouseMove(x, y);
}

void MiniGameFixture::Press(int x, int y, int clickCode)
{
    mApp->mWidgetManager->MouseDown(x, y, clickCode);
}

void MiniGameFixture::Release(int x, int y, int clickCode)
{
    mApp->mWidgetManager->MouseUp(x, y, clickCode);
}

void MiniGameFixture::Click(int x, int y, int clickCode)
{
    Press(x, y, clickCode);
    Release(x, y, clickCode);
}

std::vector<std::string> MiniGameFixture::TakePosted()
{
    std::vector<std::string> posted;
    posted.swap(Quest()->mPosted);
    return posted;
}

std::vector<std::string> MiniGameFixture::TakeErrors()
{
    std::vector<std::string> texts;
    for (std::string text : mBoxes) {
        const std::string question = "\n\nContinue?";
        // The size test comes first because the unsigned subtraction would wrap on a shorter text.
        // "Bad word" with the 11-character question has 19 characters and is cut at 8.
        if (text.size() >= question.size() && text.compare(text.size() - question.size(), question.size(), question) == 0)
            text.erase(text.size() - question.size());
        texts.push_back(text);
    }
    mBoxes.clear();
    return texts;
}

void MiniGameFixture::ExpectOneError(const std::string& words)
{
    const std::vector<std::string> errors = TakeErrors();
    // Must be fatal, since the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1u) << words;
    EXPECT_NE(errors[0].find(words), std::string::npos) << errors[0];
}

void MiniGameFixture::DrawScreen(MemoryImage& screen)
{
    screen.Create(mApp->mWidth, mApp->mHeight);
    Graphics g(&screen);
    Quest()->Draw(&g);
    for (MiniGameWidget* game : mApp->mMiniGames) {
        if (!game->mVisible)
            continue;
        // Each game draws from its own corner. Without the restore the offsets would add up: games
        // at x 10 and 20 would put the second at 30.
        g.PushState();
        g.Translate(game->mX, game->mY);
        game->Draw(&g);
        g.PopState();
    }
}

} // namespace MiniGameTest
