// Damaged player files kept aside: a later damage never writes over a copy
// kept earlier, and bytes kept once are not kept twice.
#include "PlayerFilesFixture.h"

#include "game/player/PlayerFiles.h"
#include "game/player/PlayersList.h"

using namespace Lumo;

namespace {

class KeptCopiesTest : public PlayerFilesTest {
protected:
    // Damages the file (path in the data folder) with bytes, then runs the
    // next start's read of it.
    void DamageAndStart(const std::string& file, const std::string& bytes)
    {
        mAppData.WriteFile(file, bytes);
        Restart();
        mBoxes.mCalls.clear();
        if (file == "options.bin") {
            mApp->LoadSettings();
        } else if (file == "players.lst") {
            mApp->LoadConfig();
        } else {
            mApp->ReadPageRecords();
            mApp->LoadGame();
        }
    }

    // What is kept beside the file: "<name>.bad", ".bad.1"... in order, up
    // to the first missing one.
    std::vector<std::string> Kept(const std::string& file)
    {
        std::vector<std::string> kept;
        for (int n = 0; n < 10; n++) {
            std::string path = mAppData.Join(file + (n == 0 ? ".bad" : ".bad." + std::to_string(n)));
            if (!std::filesystem::exists(path))
                break;
            kept.push_back(TempDir::ReadFile(path));
        }
        return kept;
    }
};

} // namespace

// A save from another version set aside, then the fresh save that replaced
// it damaged too: both are kept. The same bytes damaged again add nothing.
TEST_F(KeptCopiesTest, EachDamagedFileKeepsItsOwnCopy)
{
    const std::string first = "from another book: MARKER_ANN";
    const std::string second(50, '\x5A');
    const std::string third = "a third damage";
    for (const std::string file : {"players/ANNA/save.dat", "players.lst", "options.bin"}) {
        SCOPED_TRACE(file);
        DamageAndStart(file, first);
        EXPECT_EQ(BoxTexts().size(), 1u);
        EXPECT_EQ(Kept(file), std::vector<std::string>{first});

        // The save's box names the copy that holds its bytes.
        const bool save = file == "players/ANNA/save.dat";
        auto told = [&](const std::string& copy) {
            const std::string box = "Error: The save data for your profile could not be read; a copy is kept as " +
                                    mAppData.Join(copy) + ". You will need to start over again.";
            return !save || BoxTexts() == std::vector<std::string>{box};
        };
        EXPECT_TRUE(told(file + ".bad")) << ::testing::PrintToString(BoxTexts());

        DamageAndStart(file, second);
        EXPECT_EQ(Kept(file), (std::vector<std::string>{first, second}));
        EXPECT_TRUE(told(file + ".bad.1")) << ::testing::PrintToString(BoxTexts());
        DamageAndStart(file, second);
        EXPECT_EQ(Kept(file), (std::vector<std::string>{first, second}));
        EXPECT_TRUE(told(file + ".bad.1")) << ::testing::PrintToString(BoxTexts());
        DamageAndStart(file, first);
        EXPECT_EQ(Kept(file), (std::vector<std::string>{first, second}));
        EXPECT_TRUE(told(file + ".bad")) << ::testing::PrintToString(BoxTexts());

        // A gap left by a copy the player removed is filled first; later
        // copies stay where they are.
        std::filesystem::remove(mAppData.Join(file + ".bad"));
        DamageAndStart(file, third);
        EXPECT_EQ(TempDir::ReadFile(mAppData.Join(file + ".bad")), third);
        EXPECT_EQ(TempDir::ReadFile(mAppData.Join(file + ".bad.1")), second);
    }
}

// A kept copy that cannot be read is not written over either: the next name
// takes the bytes.
TEST_F(KeptCopiesTest, AnUnreadableCopyIsSteppedOver)
{
    std::filesystem::create_directories(mAppData.Join("options.bin.bad"));
    DamageAndStart("options.bin", "damaged");
    EXPECT_TRUE(std::filesystem::is_directory(mAppData.Join("options.bin.bad")));
    EXPECT_EQ(TempDir::ReadFile(mAppData.Join("options.bin.bad.1")), "damaged");
    EXPECT_FALSE(std::filesystem::exists(mAppData.Join("options.bin")));
}

// The cut writes of kept copies are removed at the next start with those of
// the files themselves; a kept copy itself never is.
TEST_F(KeptCopiesTest, CutWritesOfKeptCopiesAreRemovedAtTheNextStart)
{
    const std::string hex = ".0123456789abcdef";
    for (const std::string file : {"players.lst", "players/ANNA/save.dat"}) {
        mAppData.WriteFile(file + ".bad", "kept");
        mAppData.WriteFile(file + ".bad.1", "kept");
        mAppData.WriteFile(file + ".bad.2" + hex, "cut");
        mAppData.WriteFile(file + ".bad.1" + hex, "cut");
        mAppData.WriteFile(file + ".bad" + hex, "cut");
    }
    RemovePlayerFileLeftovers(*mApp);
    for (const std::string file : {"players.lst", "players/ANNA/save.dat"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(TempDir::ReadFile(mAppData.Join(file + ".bad")), "kept");
        EXPECT_EQ(TempDir::ReadFile(mAppData.Join(file + ".bad.1")), "kept");
        for (const char* copy : {".bad.2", ".bad.1", ".bad"})
            EXPECT_FALSE(std::filesystem::exists(mAppData.Join(file + copy + hex))) << copy;
    }
}
