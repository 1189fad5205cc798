// A start on the sample book whose configuration and texts ship only in
// scrambled form, recorded and replayed: the replay reads and does the same,
// and neither run leaves a scratch copy behind.
#include "ConfigAppFixture.h"
#include "SampleSupport.h"

#include "base/Common.h"
#include "game/GameApp.h"
#include "support/DemoHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace Lumo;

namespace {

std::string Summary(const GameApp& app)
{
    return FormatString("BoardX %d, pages %d, titles %d, skip \"%s\", player \"%s\"", app.mConfig.BoardX,
                        app.mPageCount, app.mTitleCount, app.mLocalTexts.skip.c_str(), app.mPlayerName.c_str());
}

// Stays in the test's working folder and notes what the configuration gave.
class ScrambledSampleApp : public GameApp {
public:
    bool HandleChangeDir(const char*) override { return true; }
    void LoadingFinished() override
    {
        GameApp::LoadingFinished();
        DemoHarness::Log(Summary(*this));
    }
};

} // namespace

TEST(ConfigDemoTest, ScrambledOnlyStartReplaysTheSame)
{
    namespace fs = std::filesystem;
    TempDir book;
    fs::copy(SampleTest::SampleDir(), book.Path(), fs::copy_options::recursive);
    char buffer[4096];
    std::string oldFolder = getcwd(buffer, sizeof buffer) ? buffer : "";
    ASSERT_EQ(chdir(book.Path().c_str()), 0);
    std::string plainSummary;
    {
        SetAppDataFolder(book.Join("appdata"));
        ConfigApp plain;
        plain.LoadConfig();
        plainSummary = Summary(plain);
        SetAppDataFolder("");
    }
    for (const char* name : {"config", "local"}) {
        std::string plain = book.Join(std::string("properties/") + name + ".xml");
        book.WriteFile(std::string("properties/") + name + ".xmx", Scrambled(TempDir::ReadFile(plain)));
        fs::remove(plain);
    }

    DemoHarness harness([] { return new ScrambledSampleApp(); });
    DemoRun recorded = harness.Record(DemoScript().Close(300), 2000);
    DemoRun replayed = harness.Replay(2000);
    EXPECT_EQ(chdir(oldFolder.c_str()), 0);

    ASSERT_EQ(recorded.mLog.size(), 1u);
    EXPECT_EQ(recorded.mLog[0], "0: " + plainSummary);
    EXPECT_NE(plainSummary, Summary(ConfigApp()));
    EXPECT_TRUE(recorded.mBoxes.empty());
    EXPECT_TRUE(recorded.mShutDown);
    // A replay ends with the volumes it had before, not the player's: the
    // options file is the one write it may skip.
    for (DemoRun* run : {&recorded, &replayed})
        for (auto write = run->mWrites.begin(); write != run->mWrites.end();)
            write = write->first.find("options.bin") != std::string::npos ? run->mWrites.erase(write) : ++write;
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "") << replayed.mDesyncText;
    for (const auto& entry : fs::recursive_directory_iterator(harness.DataFolder().Path()))
        EXPECT_TRUE(entry.path().extension() != ".xml") << entry.path();
}
