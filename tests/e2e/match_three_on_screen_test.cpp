// Match-three as a player meets it on a real X display: from the sample book's
// arcade the switch to the match-three location, and the board the location
// starts shows in the window, every token in its kind's colour at its place.
#include "game/screen/Loading.h"
#include "game/book/Page.h"
#include "game/scenes/UCD.h"
#include "graphics/MemoryImage.h"
#include "minigames/MGMatch3.h"
#include "platform/system/clock.h"
#include "platform/user/input_inject.h"
#include "platform/video/sdl_window.h"
#include "quest/Quest.h"
#include "support/GameShell.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"
#include "on_screen_game.h"
#include "x_screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Lumo;

namespace {

// The colour in the middle of a token's picture, as the game loaded it.
uint32_t MiddleColour(Image* picture)
{
    auto* bits = dynamic_cast<MemoryImage*>(picture);
    if (!bits)
        return 0xFFFFFFFF;
    return bits->GetBits()[(picture->mHeight / 2) * picture->mWidth + picture->mWidth / 2] & 0xFFFFFF;
}

} // namespace

TEST(MatchThreeOnScreen, TheArcadesBoardShowsItsTokensInTheirColours)
{
    const std::string display = UseXDisplay();
    if (display.empty())
        GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "X display " << display << " not reachable: " << SDL_GetError();
    TempDir folder;
    setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::create_symlink(LumoTest::SamplePack(), folder.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(folder.Path());
    ScopedManualClock clock(100000);
    // A box would wait for an answer on the display: each is kept and answered.
    std::vector<std::string> boxes;
    SetMessageBoxAnswerer([&boxes](const std::string& text, const std::string&, UINT) {
        boxes.push_back(text);
        return IDOK;
    });

    {
        OnScreenGame game;
        game.mProductName += std::to_string(getpid());
        game.mNoSound = true;
        game.mWindowed = true;
        game.Init();
        ASSERT_FALSE(game.mShutdown);
        LumoTest::StartGameLoop(&game);
        // No options file yet: the game has gone full screen; a window is
        // what the display can show as it is.
        game.ChangeScreenMode(true, game.Is3DEnabled(), false);
        ASSERT_TRUE(game.mWindowed);
        // A player who has played before; the splash and the logo scene over.
        game.mNoPlayerYet = false;
        game.mNoSoundShown = true;
        if (game.mLoading)
            game.mLoading->SetVisible(false);
        if (game.mUCD && !game.mUCD->mState.empty()) {
            game.mUCD->mState = "Done";
            game.mUCD->UpdateF(1.0f);
        }
        LumoTest::RunUpdates(&game, 5);

        // The arcade, as the book shows it once it has zoomed onto its page.
        QuestBase* quest = game.mQuests[0];
        quest->Reset();
        quest->SetVisible(false);
        ASSERT_TRUE(quest->LoadQuest(nullptr, "quests\\arcade\\"));
        quest->SetVisible(true);
        game.mQuestIndex = 0;
        game.mQuest = quest;
        Page* page = game.mPage;
        page->SetVisible(false);
        LumoTest::RunUpdates(&game, 2);
        page->mFadeCL = 0.0f;
        page->mFadeCLDir = 0;
        page->mFadeBlur = 0.0f;
        page->mFadeBlurDir = 0;
        LumoTest::RunUpdates(&game, 1);
        ASSERT_TRUE(quest->IsReady());

        // The switch the match-three sign's click makes; the arcade's note
        // goes with it, so the location starts its board.
        ASSERT_TRUE(static_cast<Quest*>(quest)->CheckCondition("in_arcade"));
        ASSERT_TRUE(static_cast<Quest*>(quest)->Execute("switch quests\\mg_match3\\"));
        LumoTest::RunUpdates(&game, 400);
        ASSERT_EQ(static_cast<Quest*>(game.mQuest)->mFolder, "quests\\mg_match3\\");
        auto* board = static_cast<MGMatch3*>(game.mMGMatch3);
        ASSERT_TRUE(board->mVisible);
        for (int i = 0; i < 200 && !board->mSettled; i++)
            LumoTest::RunUpdates(&game, 1);
        ASSERT_TRUE(board->mSettled);
        EXPECT_TRUE(boxes.empty()) << boxes.front();

        // Each kind has a colour of its own, so a token shows which it is.
        const MatchBoard& b = board->mBoard;
        ASSERT_GE(b.mTokenCount, 25);
        std::set<uint32_t> colours;
        for (int kind = 0; kind < b.mTokenPictureCount; kind++)
            colours.insert(MiddleColour(b.mTokenPictures[kind]));
        ASSERT_EQ(colours.size(), size_t(b.mTokenPictureCount));
        ASSERT_EQ(colours.count(0xFFFFFFFF), 0u);

        SDL_Window* sdl = SdlWindowOf(game.mHWnd);
        ASSERT_NE(sdl, nullptr);
        const std::string dump = folder.Join("board.xwd");
        Screenshot shot;
        int wrong = -1;
        std::string first;
        std::set<int> kindsSeen;
        // Mapping and exposing the window is asynchronous: draw and look again.
        for (int attempt = 0; attempt < 60 && wrong != 0; ++attempt) {
            game.mWidgetManager->MarkAllDirty();
            for (int step = 0; step < 5; ++step)
                game.RunAppStep(nullptr);
            if (!ShootWindow(display, sdl, dump, &shot) || shot.width != game.mWidth || shot.height != game.mHeight)
                continue;
            wrong = 0;
            first.clear();
            kindsSeen.clear();
            for (int t = 0; t < b.mTokenCount; t++) {
                const int x = int(b.mTokens[t].mX) + b.TokenWidth(t) / 2;
                const int y = int(b.mTokens[t].mY) + b.TokenHeight(t) / 2;
                const int kind = b.mTokens[t].mKind;
                const uint32_t expected = MiddleColour(b.mTokenPictures[kind]);
                const uint32_t seen = shot.rgb[size_t(y) * size_t(shot.width) + size_t(x)];
                if (ChannelDistance(seen, expected) > 8) {
                    if (first.empty())
                        first = "token " + std::to_string(t) + " at " + std::to_string(x) + "," + std::to_string(y);
                    wrong++;
                }
                kindsSeen.insert(kind);
            }
        }
        EXPECT_EQ(wrong, 0) << first << "; screenshot " << shot.width << "x" << shot.height;
        EXPECT_EQ(kindsSeen.size(), size_t(b.mTokenPictureCount));
        // Beside the board the tray shows, in none of the tokens' colours.
        int trayX = shot.width, trayY = shot.height;
        for (int t = 0; t < b.mTokenCount; t++) {
            trayX = std::min(trayX, int(b.mTokens[t].mX) - 6);
            trayY = std::min(trayY, int(b.mTokens[t].mY) - 6);
        }
        if (!shot.rgb.empty()) {
            for (uint32_t colour : colours)
                EXPECT_GT(ChannelDistance(shot.rgb[size_t(trayY) * size_t(shot.width) + size_t(trayX)], colour), 8);
        }
        game.mRunning = false;
    }
    SetMessageBoxAnswerer(nullptr);
    std::filesystem::current_path(oldFolder);
}
