// Names read from players.lst: each stands once per folder, and each is cut so
// that its folder name fits in a folder entry.
#include "PlayerFilesFixture.h"

#include "game/player/PlayersList.h"

using namespace Lumo;

namespace {

class PlayersListNamesTest : public PlayerFilesTest {
protected:
    void StartWith(const std::string& last, const std::string& players)
    {
        Buffer data;
        WritePlayersList(data, last, players);
        mAppData.WriteFile("players.lst", Bytes(data));
        Restart();
        mBoxes.mCalls.clear();
        mApp->LoadConfig();
    }
};

} // namespace

// Deleting one of two names that share a folder would delete the other's
// progress: the later ones go, and the last player is the name kept.
TEST_F(PlayersListNamesTest, NamesSharingAFolderStandOnce)
{
    StartWith("anna", "2|Anna|anna|Bob|ANNA|bob|Cid|");
    EXPECT_EQ(mApp->mPlayersList, "2|Anna|Bob|Cid|");
    EXPECT_EQ(mApp->mPlayerName, "Anna");
    EXPECT_TRUE(mBoxes.mCalls.empty());
    EXPECT_TRUE(std::filesystem::exists(SavePath()));
    // The next save keeps the list as read.
    mApp->SaveGame();
    Restart();
    mApp->LoadConfig();
    EXPECT_EQ(mApp->mPlayersList, "2|Anna|Bob|Cid|");
}

// A text after the last "|" is no name, whether the list needs cleaning or
// not: a list kept as stored still shows and chooses without it.
TEST_F(PlayersListNamesTest, ATextAfterTheLastBarIsNoName)
{
    StartWith("Anna", "1|Anna|Bob");
    EXPECT_EQ(mApp->mPlayersList, "1|Anna|Bob");
    EXPECT_EQ(ReadPlayerChoice(mApp->mPlayersList).names, std::vector<std::string>{"Anna"});
    StartWith("Anna", "1|Anna|anna|Bob");
    EXPECT_EQ(mApp->mPlayersList, "1|Anna|");
    EXPECT_EQ(mApp->mPlayerName, "Anna");
}

TEST_F(PlayersListNamesTest, ANameIsCutSoThatItsFolderNameFits)
{
    const struct {
        std::string name;
        std::string kept;
    } cases[] = {
        {std::string(300, 'a'), std::string(255, 'a')},
        {std::string(200, '.'), std::string(127, '.')}, // each "." is "_f"
        {"b" + std::string(200, '_'), "b" + std::string(127, '_')},
        {std::string(255, 'c'), std::string(255, 'c')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        StartWith(c.name, "0|" + c.name + "|Bob|");
        EXPECT_EQ(mApp->mPlayerName, c.kept);
        EXPECT_EQ(mApp->mPlayersList, "0|" + c.kept + "|Bob|");
        EXPECT_LE(GameApp::ProfileFolderName(mApp->mPlayerName).size(), 255u);
        mApp->SaveGame();
        EXPECT_TRUE(mBoxes.mCalls.empty()) << BoxTexts()[0];
        EXPECT_TRUE(std::filesystem::exists(
            mAppData.Join("players/" + GameApp::ProfileFolderName(c.kept) + "/save.dat")));
    }
}
