// The rules of a player's name: the folder a name's progress lives in, the
// names the first start and the players list take, and what the fields take.
#include "game/GameApp.h"
#include "game/player/PlayerName.h"

#include <gtest/gtest.h>

using namespace Lumo;

TEST(ProfileFolderNameTest, EscapesWhatAFolderNameCannotHoldAndIgnoresCase)
{
    struct Case {
        const char* name;
        const char* folder;
    } cases[] = {
        {"Anna_B.1", "ANNA__B_f1"},
        {"a/b", "A_bB"},
        {"x y", "X Y"},
        {"anna", "ANNA"},
        {"ANNA", "ANNA"},
        {"_\\/:*?\"<>|@!#$%^~&()+;'.,", "___s_b_c_m_q_w_l_g_i_a_o_r_u_p_h_t_n_j_k_x_z_v_f_y"},
        {"z-9=\xE9", "Z-9=\xE9"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameApp::ProfileFolderName(c.name), c.folder) << c.name;
}

TEST(PlayerNameTest, BlankIsEmptyOrSpacesOnly)
{
    struct Case {
        const char* name;
        bool blank;
    } cases[] = {
        {"", true}, {" ", true}, {"    ", true}, {" a", false}, {"a ", false}, {"\t", false}, {"_", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsBlankName(c.name), c.blank) << '"' << c.name << '"';
}

TEST(PlayerNameTest, TheFirstStartRefusesSpacesOnlyAndTheCharactersNoFolderNameTakes)
{
    // Each refused character alone, at the end of a name and inside one.
    const std::string refused = "\\/:*?\"<>|@!#$%^&()_+;'.~`";
    for (char ch : refused) {
        EXPECT_TRUE(IsRefusedName(std::string(1, ch))) << ch;
        EXPECT_TRUE(IsRefusedName(std::string("Anna") + ch)) << ch;
        EXPECT_TRUE(IsRefusedName(std::string("An") + ch + "na")) << ch;
    }
    struct Case {
        const char* name;
        bool refused;
    } cases[] = {
        {"", false},       // the default name stands in
        {" ", true},       {"   ", true},
        {"Anna", false},   {"Anna B", false}, {" Anna", false}, {"Anna-1", false},
        {"Anna,B", false}, {"a=b", false},    {"\xC0nna", false}, {"\xFF", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRefusedName(c.name), c.refused) << '"' << c.name << '"';
}

TEST(PlayerNameTest, TheListTakesOnlyAsciiLettersAndDigits)
{
    const std::string allowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int byte = 0; byte < 256; byte++) {
        const char ch = (char)byte;
        EXPECT_EQ(IsNameCharacter(ch), allowed.find(ch) != std::string::npos) << "byte " << byte;
    }
}

TEST(PlayerNameTest, TheNameFieldsRefuseOnlyTheQuestionMark)
{
    for (int byte = 0; byte < 256; byte++)
        EXPECT_EQ(IsNameFieldCharacter((char)byte), byte != '?') << "byte " << byte;
}

TEST(PlayerNameTest, ANameIsCutToTheLongestStartWhoseFolderNameFits)
{
    ASSERT_EQ(kMaxPlayerFolderName, 255u);
    const std::string a255(255, 'a');
    const std::string dots127(127, '.'); // '.' takes two bytes in a folder name
    struct Case {
        std::string name;
        std::string kept;
    } cases[] = {
        {"", ""},
        {"Anna", "Anna"},
        {a255, a255},
        {a255 + "b", a255},
        {dots127 + ".", dots127},
        {"a" + dots127, "a" + dots127},
        // The first character that does not fit ends the name, even when a
        // later, shorter one would fit.
        {std::string(254, 'a') + ".b", std::string(254, 'a')},
    };
    for (const Case& c : cases) {
        const std::string kept = FittingPlayerName(c.name);
        EXPECT_EQ(kept, c.kept) << c.name.size() << " characters";
        EXPECT_LE(GameApp::ProfileFolderName(kept).size(), kMaxPlayerFolderName);
    }
}
