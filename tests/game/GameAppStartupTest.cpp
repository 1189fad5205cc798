// The game object started on the sample book: the widgets it makes and their
// order, what it makes nothing of, the log file, the scrambled manifest and the
// failures that end the start.
#include "game/GameApp.h"
#include "game/screen/Loading.h"
#include "game/config/ResourceIds.h"
#include "game/screen/Cover.h"
#include "game/book/Page.h"
#include "game/screen/Spot.h"
#include "game/panel/MainPanel.h"
#include "game/panel/TutorialDialog.h"
#include "game/scenes/UCD.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "platform/video/sdl_window.h"
#include "widgets/ButtonWidget.h"
#include "support/GameShell.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace Lumo;
using namespace LumoTest;

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace

class GameAppStartupTest : public GameShellTest {
protected:
    // The loose sample in the working folder, its manifest without the line
    // that begins with entry; false when the manifest has no such line.
    bool UseSampleWithout(const std::string& entry)
    {
        UseSampleCopy();
        std::string path = mWork.Join("properties/resources.xml");
        std::string manifest = ReadAll(path);
        size_t at = manifest.find(entry);
        if (at == std::string::npos)
            return false;
        manifest.erase(at, manifest.find('\n', at) - at);
        WriteAll(path, manifest);
        return true;
    }

    // Presented before the loop, and on a grid of points the window shows
    // the splash picture's pixels.
    void ExpectTheWindowShowsTheSplash()
    {
        ASSERT_NE(mApp->mLoading, nullptr);
        MemoryImage* splash = dynamic_cast<MemoryImage*>(mApp->mLoading->mSplash);
        ASSERT_NE(splash, nullptr);
        EXPECT_GE(WindowPresentStatsOf(mApp->mHWnd).presents, 1) << "nothing presented before the loop";
        std::vector<uint32_t> shown;
        int w = 0, h = 0;
        ASSERT_TRUE(ReadWindowPixels(mApp->mHWnd, &shown, &w, &h));
        ASSERT_EQ(w, 800);
        ASSERT_EQ(h, 600);
        const uint32_t* bits = splash->GetBits();
        ASSERT_NE(bits, nullptr);
        int points = 0, differing = 0;
        for (int y = 5; y < std::min(h, splash->mHeight); y += 50)
            for (int x = 5; x < std::min(w, splash->mWidth); x += 50) {
                points++;
                differing += (shown[(size_t)y * w + x] & 0xFFFFFF) != (bits[(size_t)y * splash->mWidth + x] & 0xFFFFFF);
            }
        EXPECT_GT(points, 100);
        EXPECT_EQ(differing, 0) << "the window does not show the splash";
    }
};

TEST_F(GameAppStartupTest, WidgetsAreMadeInOrderWithTheirVisibility)
{
    StartGame();
    std::vector<Widget*> expected = {mApp->mLoading, mApp->mQuests[0]};
    for (MiniGameWidget* game : mApp->mMiniGames)
        expected.push_back(game);
    // The page's buttons join the manager with it.
    Page* page = mApp->mPage;
    expected.insert(expected.end(), {page, page->mContentsButton, page->mStartButton, page->mProfileButton,
                                     page->mOptionsButton, page->mMinigameButton, page->mPlayButton,
                                     page->mExitButton, mApp->mMenuCover, mApp->mCover});
    // The logo scene started the scene player, which came to the front.
    expected.push_back(mApp->mUCD);
    std::vector<Widget*> actual(mApp->mWidgetManager->mChildren.begin(), mApp->mWidgetManager->mChildren.end());
    ASSERT_EQ(actual, expected);

    EXPECT_FALSE(mApp->mQuests[0]->mVisible);
    for (MiniGameWidget* game : mApp->mMiniGames) {
        EXPECT_FALSE(game->mVisible);
        EXPECT_EQ(game->GetRect(), Rect(0, 0, 800, 600));
    }
    EXPECT_TRUE(mApp->mPage->mVisible);
    EXPECT_EQ(mApp->mWidgetManager->mFocusWidget, mApp->mPage);
    EXPECT_TRUE(mApp->mUCD->mVisible);
    EXPECT_FALSE(mApp->mUCD->mState.empty());
    // The logo comes in over the splash as it darkens.
    EXPECT_EQ(mApp->mUCD->mScript.compare(0, 5, "[FFN "), 0);
    EXPECT_FALSE(mApp->mMenuCover->mVisible);
    EXPECT_FALSE(mApp->mCover->mVisible);
    EXPECT_FALSE(mApp->mMenuCover->mNotify);
    EXPECT_TRUE(mApp->mCover->mNotify);
    // Drawn or fed by others, never in the manager.
    for (Widget* w : std::vector<Widget*>{mApp->mMainPanel, mApp->mSpot, mApp->mTutorialDialog}) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->mManager, nullptr);
    }

    // The named mini-game fields follow the creation order.
    EXPECT_EQ(mApp->mMGLoupe, mApp->mMiniGames[MG_LOUPE]);
    EXPECT_EQ(mApp->mMGComp, mApp->mMiniGames[MG_COMP]);
    EXPECT_EQ(mApp->mMGBalance, mApp->mMiniGames[MG_BALANCE]);

    EXPECT_EQ(mApp->mQuestIndex, 0);
    EXPECT_EQ(mApp->mQuest, mApp->mQuests[0]);
    EXPECT_EQ(mApp->mPage->mFlipLast, 1);
    EXPECT_TRUE(mApp->mPage->mTurnSettled);
    EXPECT_EQ(mApp->mUCD->mSceneName, "Logos");
    EXPECT_EQ(mApp->mUCD->mEndSong, 4);
    // The splash was made ready and clicked: its fade runs.
    EXPECT_EQ(mApp->mLoading->mState, Loading::STATE_FADING);
    EXPECT_GT(mApp->mLoading->mCountdown, 0.0);
    EXPECT_TRUE(mBoxes.empty()) << mBoxes.front();
}

TEST_F(GameAppStartupTest, InterfacePicturesGetTheirCelColumnsAndCursorsTheirPictures)
{
    StartGame();
    EXPECT_EQ(IMAGE_BCN_ADD->mCols, 3);
    EXPECT_EQ(IMAGE_BRN_DELETE->mCols, 3);
    EXPECT_EQ(IMAGE_BRH_DELETE->mCols, 3);
    EXPECT_EQ(IMAGE_CHECKBOX->mCols, 2);
    EXPECT_EQ(mApp->mCursorImages[CURSOR_POINTER], IMAGE_CUR_LOUPE);
    EXPECT_EQ(mApp->mCursorImages[CURSOR_TEXT], IMAGE_CUR_LOUPE_REAL);
    EXPECT_EQ(mApp->mCursorImages[CURSOR_HAND], IMAGE_CUR_FINGER);
    EXPECT_EQ(mApp->mCursorImages[CURSOR_WAIT], IMAGE_CUR_HOURGLASS);
    EXPECT_EQ(mApp->mCursorImages[CURSOR_DRAGGING], IMAGE_CUR_ARROW);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
    for (DDImage* copy : mApp->mCursorCopies)
        ASSERT_NE(copy, nullptr);
    EXPECT_NE(GetImageById(IMAGE_HUD_SPLITER_ID), nullptr);
    EXPECT_NE(FONT_EDT_S, nullptr);
}

TEST_F(GameAppStartupTest, NothingIsMadeOnceAShutdownIsRequested)
{
    ASSERT_TRUE(InitApp());
    mApp->mShutdownRequested = true;
    mApp->LoadingFinished();
    EXPECT_EQ(mApp->mQuests[0], nullptr);
    EXPECT_EQ(mApp->mQuest, nullptr);
    EXPECT_EQ(mApp->mQuestIndex, -1);
    EXPECT_EQ(mApp->mPage, nullptr);
    EXPECT_EQ(mApp->mMainPanel, nullptr);
    EXPECT_EQ(mApp->mMGLoupe, nullptr);
    EXPECT_EQ(mApp->mWidgetManager->mChildren.size(), 1u); // the splash alone
    EXPECT_EQ(mApp->mLoading->mState, Loading::STATE_LOADING);
}

TEST_F(GameAppStartupTest, AnInterfaceIdMissingEndsTheStartWithTheManagersError)
{
    ASSERT_TRUE(UseSampleWithout("<Sound id=\"SOUND_WIN\""));
    // Values from before: the missing one keeps its own, the others are replaced.
    SOUND_WIN = SOUND_WARNING = SOUND_TIP = -7;

    EXPECT_FALSE(InitApp());
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_NE(mBoxes[0].find("SOUND_WIN"), std::string::npos) << mBoxes[0];
    EXPECT_EQ(sQuitCode, 1); // a failure, which scripts and launchers see
    EXPECT_TRUE(mApp->mShutdownRequested);
    EXPECT_EQ(SOUND_WIN, -7);
    // Every other Interface global was filled (the missing name is the last one asked for).
    EXPECT_NE(IMAGE_HUD_SPLITER, nullptr);
    EXPECT_NE(IMAGE_POST_CONT, nullptr);
    EXPECT_NE(SOUND_WARNING, -7);
    EXPECT_NE(SOUND_TIP, -7);
    // Nothing of the game after the splash.
    mApp->LoadingFinished();
    EXPECT_EQ(mApp->mPage, nullptr);
    mApp->Start(); // returns at once: the start was ended
    EXPECT_EQ(mApp->mUpdateCount, 0);
}

TEST_F(GameAppStartupTest, ACommonIdMissingEndsTheStartBeforeTheCursors)
{
    ASSERT_TRUE(UseSampleWithout("<Image id=\"IMAGE_404\""));

    EXPECT_FALSE(InitApp());
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_NE(mBoxes[0].find("IMAGE_404"), std::string::npos) << mBoxes[0];
    EXPECT_EQ(sQuitCode, 1);
    EXPECT_EQ(mApp->mCursorCopies[0], nullptr);
}

// The splash reaches the window as soon as it is made, before the resource
// groups load: a start that then fails on a group has shown it too.
TEST_F(GameAppStartupTest, TheSplashIsOnTheScreenBeforeTheLoopRuns)
{
    EXPECT_TRUE(InitApp());
    ExpectTheWindowShowsTheSplash();
}

TEST_F(GameAppStartupTest, TheSplashIsOnTheScreenBeforeTheGroupsLoad)
{
    ASSERT_TRUE(UseSampleWithout("<Image id=\"IMAGE_404\""));
    EXPECT_FALSE(InitApp());
    ExpectTheWindowShowsTheSplash();
}

TEST_F(GameAppStartupTest, WithoutAnyManifestTheStartEndsNamingThePlainOne)
{
    UseSampleCopy();
    std::filesystem::remove(mWork.Join("properties/resources.xml"));
    EXPECT_FALSE(InitApp());
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_NE(mBoxes[0].find("Resource file not found"), std::string::npos) << mBoxes[0];
    EXPECT_NE(mBoxes[0].find("resources.xml"), std::string::npos) << mBoxes[0];
    EXPECT_EQ(sQuitCode, 1);
}

// One '>' missing in the manifest: the box names the file and the line the
// parser met it on, the log keeps it too, and the start ends.
TEST_F(GameAppStartupTest, AManifestThatDoesNotReadIsNamedAndEndsTheStart)
{
    UseSampleCopy();
    const std::string path = mWork.Join("properties/resources.xml");
    std::string manifest = ReadAll(path);
    const size_t image = manifest.find("<Image ");
    ASSERT_NE(image, std::string::npos);
    const size_t close = manifest.find("/>", image);
    manifest.erase(close + 1, 1);
    WriteAll(path, manifest);
    const int line = 2 + (int)std::count(manifest.begin(), manifest.begin() + (long)image, '\n');
    WriteAll(mWork.Join("log.txt"), "");

    EXPECT_FALSE(InitApp());
    const std::string told = "Unexpected '<' on Line " + std::to_string(line) + " in File 'properties\\resources.xml'";
    EXPECT_EQ(mBoxes, std::vector<std::string>{"FATAL ERROR: " + told});
    EXPECT_NE(ReadAll(mWork.Join("log.txt")).find("FATAL ERROR: " + told), std::string::npos)
        << ReadAll(mWork.Join("log.txt"));
    EXPECT_EQ(sQuitCode, 1);
}

TEST_F(GameAppStartupTest, LogFileIsResetOnlyWhenItExists)
{
    ASSERT_TRUE(InitApp());
    EXPECT_FALSE(std::filesystem::exists(mWork.Join("log.txt")));
    delete mApp;
    mApp = nullptr;

    WriteAll(mWork.Join("log.txt"), "old line\r\nanother\r\n");
    ASSERT_TRUE(InitApp());
    std::string log = ReadAll(mWork.Join("log.txt"));
    EXPECT_EQ(log.rfind("New game\r\n", 0), 0u) << log;
    EXPECT_EQ(log.find("old line"), std::string::npos);
    EXPECT_NE(log.find("Cursor change finished\r\n"), std::string::npos) << log;
}

TEST_F(GameAppStartupTest, ScrambledManifestIsReadFromAScratchCopyThatIsRemoved)
{
    UseSampleCopy();
    std::string plain = mWork.Join("properties/resources.xml");
    std::string bytes = ReadAll(plain);
    Buffer data;
    data.SetData((const uint8_t*)bytes.data(), (int32_t)bytes.size());
    MakeApp()->UnscrambleBuffer(data, mApp->mScrambleKey);
    WriteAll(mWork.Join("properties/resources.xmx"), std::string((const char*)data.GetDataPtr(), data.GetDataLen()));
    std::filesystem::remove(plain);

    ASSERT_TRUE(InitApp()) << (mBoxes.empty() ? "" : mBoxes.front());
    EXPECT_NE(IMAGE_HUD_SPLITER, nullptr);
    EXPECT_FALSE(std::filesystem::exists(plain));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mData.Path()))
        if (entry.is_regular_file())
            left.push_back(entry.path().filename().string());
    for (const std::string& name : left)
        EXPECT_EQ(name.find("resources"), std::string::npos) << name;
}

TEST_F(GameAppStartupTest, DestructionReleasesTheInterfaceResources)
{
    StartGame();
    delete mApp;
    mApp = nullptr;
    EXPECT_EQ(IMAGE_PAUSE, nullptr);
    EXPECT_EQ(FONT_DEFAULT, nullptr);
}
