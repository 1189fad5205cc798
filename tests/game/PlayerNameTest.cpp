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
