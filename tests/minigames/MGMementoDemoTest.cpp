// Recorded sessions of the sliced picture replay the same, one per type: a
// test player looks at the tiles at each of its turns and clicks: a mirrored
// tile at rest (mirror), a loose tile and then the tile standing on its home
// place (swap), the next tile of a breadth-first solution (slide). The replay
// posts the same messages update for update and ends on the same notes and
// picture.
#include "MiniGameDemo.h"
#include "MementoPlayer.h"

#include "app/Common.h"
#include "app/MTRand.h"
#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "minigames/MGMemento.h"
#include "platform/user/input_inject.h"
#include "support/GameShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

using namespace Lumo;

namespace MiniGameTest {
namespace {

void PlayAndReplay(int type, int rows, int columns, int turns, int every)
{
    TempDir work;
    std::filesystem::create_symlink(LumoTest::SamplePack(), work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    auto player = std::make_shared<MementoPlayer>();
    MiniGameSession session;
    session.mFolder = "quests\\mg_memento\\";
    session.mStart = [type, rows, columns, player](GameApp* app) {
        player->mApp = app;
        app->mQuest->Execute(FormatString("set_mg_memento_type %d", type));
        app->mQuest->Execute(FormatString("set_mg_memento_slice %d %d", rows, columns));
        app->mQuest->Execute("start_mg_memento");
    };
    const int32_t first = 280; // the logo scene has let go of the input
    session.mEndUpdate = first + turns * every + 60;
    DemoHarness harness(MiniGameDemoFactory(session));
    DemoScript script;
    for (int k = 0; k < turns; k++)
        script.At(first + k * every, [player](HWND window) {
            int x = 0, y = 0;
            if (player->mApp && player->Choose(x, y)) {
                InjectMouseMove(window, x, y);
                InjectMouseButton(window, SDL_BUTTON_LEFT, true, x, y);
                InjectMouseButton(window, SDL_BUTTON_LEFT, false, x, y);
            }
        });
    script.Close(session.mEndUpdate + 20);
    DemoRun recorded = harness.Record(script, 3000);
    harness.mReplayDraws = true; // the logged screen follows what was drawn
    DemoRun replayed = harness.Replay(3000);
    std::filesystem::current_path(oldFolder);

    int done = 0, swapped = 0;
    std::string notes;
    for (const std::string& line : recorded.mLog) {
        const std::string event = line.substr(line.find(": ") + 2);
        done += event == "message mg_memento_done";
        swapped += event == "message mg_memento_swapped";
        if (event.compare(0, 5, "notes") == 0)
            notes = event;
    }
    EXPECT_EQ(done, 1);
    if (type != 1) {
        EXPECT_GT(swapped, 0);
    }
    EXPECT_NE(notes.find("mg_memento_shown"), std::string::npos) << notes;
    ExpectTheSameReplay(recorded, replayed);
}

TEST(MGMementoDemoTest, TheMirroredTilesFlippedBackReplayTheSame)
{
    PlayAndReplay(1, 3, 4, 12, 30);
}

TEST(MGMementoDemoTest, TheSwappedTilesPutHomeReplayTheSame)
{
    PlayAndReplay(2, 3, 4, 26, 25);
}

TEST(MGMementoDemoTest, TheSlidePuzzleSolvedReplaysTheSame)
{
    PlayAndReplay(3, 3, 3, 40, 12);
}

} // namespace
} // namespace MiniGameTest
