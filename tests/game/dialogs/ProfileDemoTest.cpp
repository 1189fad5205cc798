// A recorded session of the player list replays the same: a player added, one
// deleted, the list confirmed and the chosen player loaded. The replay deletes
// no folder.
#include "PanelTestSupport.h"

#include "base/Common.h"
#include "base/Paths.h"
#include "game/book/Page.h"
#include "game/dialogs/ListDialog.h"
#include "platform/system/files.h"
#include "support/DemoHarness.h"
#include "widgets/ListWidget.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace Lumo;
using namespace LumoTest;

namespace {

constexpr int32_t kFlowUpdate = 150;

// The profile button's road, as the book menu takes it: the list, its answer
// taken into the game object, the loading panel.
class ProfileFlow : public Widget {
public:
    GameApp* mApp;
    bool mRan = false;

    explicit ProfileFlow(GameApp* app) : mApp(app) { mVisible = false; }

    void Update() override
    {
        if (mRan || mApp->mUpdateCount < kFlowUpdate)
            return;
        mRan = true;
        RunListDialog(new Profile::ListDialog(mApp, mApp->mPage, "", mApp->mPlayersList, mApp->mPlayerName));
        DemoHarness::Log("list " + mApp->mListResult);
        int chosen = std::atoi(mApp->mListResult.c_str());
        if (chosen >= 0) {
            std::vector<std::string> fields;
            std::string field;
            for (char ch : mApp->mListResult.substr(mApp->mListResult.find('|') + 1)) {
                if (ch == '|') {
                    fields.push_back(field);
                    field.clear();
                } else {
                    field += ch;
                }
            }
            mApp->mPlayerName = fields.at(chosen);
            mApp->mPlayersList = mApp->mListResult;
            bool loaded = (new Profile::LoadDialog(mApp, mApp->mPage, "Loading"))->DoModalYesNo(mApp);
            DemoHarness::Log(FormatString("loaded %s: %d", mApp->mPlayerName.c_str(), loaded));
        }
        mApp->LumoAppBase::Shutdown();
    }
};

class ProfileDemoApp : public TestGameApp {
public:
    ProfileFlow* mFlow = nullptr;
    PanelDriver* mDriver = nullptr;

    ~ProfileDemoApp() override
    {
        for (Widget* w : std::initializer_list<Widget*>{mFlow, mDriver}) {
            mWidgetManager->RemoveWidget(w);
            delete w;
        }
    }

    void LoadingFinished() override
    {
        TestGameApp::LoadingFinished();
        SetPanelGeometry(mConfig);
        mLocalTexts.list_ok = "OK";
        mPlayersList = "0|Anna|Bob|";
        mPlayerName = "Anna";
        for (const char* folder : {"ANNA", "BOB"}) {
            std::string path = HostPath(GetAppDataFolder() + "players/" + folder);
            std::filesystem::create_directories(path);
            std::ofstream(path + "/save.dat") << "old";
        }
        mDriver = new PanelDriver(this);
        mDriver->mEnabled = !mDemoPlaying;
        const GameConfig& c = mConfig;
        PanelDriver& d = *mDriver;
        d.On("list: the new-player line", PanelDriver::Is<Profile::ListDialog>(),
             [&d, &c](SlideInPanel* p) { d.ClickAt(p, c.lix + 50, c.liy + 4 + 25 * 2 + 12); })
            .On("name: Cleo", PanelDriver::Is<Profile::InputDialog>(),
                [&d](SlideInPanel*) { d.Type("Cleo", true); })
            .On("list: delete Bob", PanelDriver::Is<Profile::ListDialog>(),
                [&d, &c](SlideInPanel* p) { d.ClickAt(p, c.lix + c.liw + 5, c.LRY + 25 * 1 + 12); })
            .On("delete: yes", PanelDriver::Is<Profile::DeleteDialog>(),
                [&d, &c](SlideInPanel* p) { d.ClickAt(p, c.DOBX + 10, c.EBY + 10); })
            .On("list: Cleo, then OK", PanelDriver::Is<Profile::ListDialog>(), [&d, &c](SlideInPanel* p) {
                d.ClickAt(p, c.lix + 50, c.liy + 4 + 25 * 1 + 12);
                d.ClickAt(p, c.lobx + 10, c.loby + 10);
            });
        mFlow = new ProfileFlow(this);
        mWidgetManager->AddWidget(mDriver);
        mWidgetManager->AddWidget(mFlow);
        mWidgetManager->SendToBack(mFlow);
        mWidgetManager->SendToBack(mDriver);
    }
};

TEST(ProfileDemoTest, AddDeleteConfirmAndLoadReplayTheSame)
{
    TempDir work;
    std::filesystem::create_symlink(SamplePack(), work.Join("main.pak"));
    std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    // Full screen as built (a first start switches to it; a switch inside a
    // recorded session would not replay in step).
    DemoHarness harness([]() -> LumoAppBase* { return new ProfileDemoApp(); });
    auto folder = [&harness](const char* name) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(harness.DataFolder().Path()))
            if (entry.path().filename() == name)
                return true;
        return false;
    };
    DemoRun recorded = harness.Record(DemoScript(), 3000);
    bool bobAfterRecording = folder("BOB");
    DemoRun replayed = harness.Replay(3000);
    bool bobAfterReplay = folder("BOB");
    std::filesystem::current_path(oldFolder);

    EXPECT_TRUE(recorded.mShutDown);
    std::vector<std::string> flow;
    for (const std::string& line : recorded.mLog)
        if (line.find(": list ") != std::string::npos || line.find(": loaded ") != std::string::npos)
            flow.push_back(line.substr(line.find(": ") + 2));
    EXPECT_EQ(flow, (std::vector<std::string>{"list 1|Anna|Cleo|", "loaded Cleo: 1"}));
    EXPECT_FALSE(bobAfterRecording);
    EXPECT_TRUE(bobAfterReplay); // made again at the start, and a replay deletes nothing
    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    // The options file is the one write a replay skips (it keeps the player's
    // own volumes); every other file must come out the same.
    for (DemoRun* run : {&recorded, &replayed}) {
        run->ForgetWrites("options.bin");
    }
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
}

} // namespace
