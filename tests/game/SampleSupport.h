// Where the built sample book lies, the names the game reaches it by, and a
// scoped change of the working folder for the tests that read it as the game does.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace SampleTest {

inline std::string BinaryDir()
{
    const char* dir = std::getenv("LUMO_BINARY_DIR");
    return dir ? dir : "";
}

// The sample folder the build makes, and the pack beside the game.
inline std::string SampleDir()
{
    return BinaryDir() + "/sample";
}

inline std::string SamplePak()
{
    return BinaryDir() + "/main/main.pak";
}

// The 130 resource names in id order: 12 fonts, 101 pictures, 17 sounds.
inline const std::vector<std::string>& ResourceNames()
{
    static const std::vector<std::string> names = {
        "FONT_DEFAULT", "FONT_SMALL", "FONT_SMALL_BOLD", "FONT_MAIN18", "FONT_MAIN22", "FONT_MAIN24", "FONT_GAME_1",
        "FONT_GAME_2", "FONT_GAME_3", "FONT_GAME_4", "FONT_EDT_L", "FONT_EDT_S", "IMAGE_BGTILE", "IMAGE_PAGES",
        "IMAGE_CUR_ARROW", "IMAGE_CUR_LOUPE", "IMAGE_CUR_LOUPE_REAL", "IMAGE_CUR_LOUPE_ANI", "IMAGE_CUR_POINTER",
        "IMAGE_CUR_COPY", "IMAGE_CUR_FINGER", "IMAGE_CUR_HOURGLASS", "IMAGE_404", "IMAGE_POST_CONT", "IMAGE_SHAD_L",
        "IMAGE_SHAD_R", "IMAGE_CHECKBOX", "IMAGE_SLIDER_THUMB", "IMAGE_SLIDER_THUMB_BG", "IMAGE_SLIDER_THUMB_FG",
        "IMAGE_SLIDER_BG", "IMAGE_SLIDER_CLOSE", "IMAGE_SLIDER_OPEN", "IMAGE_CRED_BUT", "IMAGE_CRED_LIST",
        "IMAGE_CRED_PHOTO", "IMAGE_CHECK", "IMAGE_BUT_PROFILE", "IMAGE_BUT_OPTIONS", "IMAGE_BUT_MINIGAME",
        "IMAGE_BUT_PLAY", "IMAGE_BUT_EXIT", "IMAGE_BUT_URL", "IMAGE_BUT_SURVEY", "IMAGE_GUN_SMOKE", "IMAGE_TITLE_GLOW",
        "IMAGE_PAUSE", "IMAGE_CANDY", "IMAGE_W_OPTIONS", "IMAGE_BL_SIMPLE", "IMAGE_BL_BIG", "IMAGE_B_FORE",
        "IMAGE_BR_SIMPLE", "IMAGE_W_PROFILE", "IMAGE_BRG_DELETE", "IMAGE_BRN_DELETE", "IMAGE_BRH_DELETE",
        "IMAGE_BCN_ADD", "IMAGE_W_NAME", "IMAGE_W_WARNING", "IMAGE_W_SIMPLE", "IMAGE_E_BG", "IMAGE_E_BTN1A",
        "IMAGE_E_BTN1B", "IMAGE_E_BTN2A", "IMAGE_E_BTN2B", "IMAGE_E_BTN3A", "IMAGE_E_BTN3B", "IMAGE_E_FG1",
        "IMAGE_E_FG2", "IMAGE_E_FG3", "IMAGE_E_LOGO", "IMAGE_HUD_TASK_BTN_0", "IMAGE_HUD_TASK_BTN_1",
        "IMAGE_HUD_PAUSE_BTN_0", "IMAGE_HUD_PAUSE_BTN_1", "IMAGE_HUD_HINT_BOARD", "IMAGE_HUD_HINT_ELEM_01",
        "IMAGE_HUD_HINT_ELEM_02", "IMAGE_HUD_HINT_ELEM_03", "IMAGE_HUD_HINT_ELEM_04", "IMAGE_HUD_HINT_ELEM_05",
        "IMAGE_HUD_HINT_ELEM_06", "IMAGE_HUD_BOARD", "IMAGE_HUD_SAY_BOARD", "IMAGE_HUD_SAY_BOARD_2",
        "IMAGE_HUD_TASK_BOARD", "IMAGE_HUD_NO_HINT", "IMAGE_HUD_SPOT_LIGHT", "IMAGE_HUD_MOUSE_ANI", "IMAGE_HUD_SKIP_1",
        "IMAGE_HUD_SKIP_2", "IMAGE_HUD_SKIP_3", "IMAGE_HUD_SKIP_FG", "IMAGE_HUD_SKIP_L", "IMAGE_HUD_SKIP_R",
        "IMAGE_HUD_SKIP_TIME_L", "IMAGE_HUD_SKIP_TIME_R", "IMAGE_HUD_HINT_B_0_0", "IMAGE_HUD_HINT_B_0_1",
        "IMAGE_HUD_HINT_B_1_0", "IMAGE_HUD_HINT_B_1_1", "IMAGE_HUD_HINT_B_2_0", "IMAGE_HUD_HINT_B_2_1",
        "IMAGE_HUD_HINT_B_3_0", "IMAGE_HUD_HINT_B_3_1", "IMAGE_HUD_HINT_B_4_0", "IMAGE_HUD_HINT_B_4_1",
        "IMAGE_HUD_HINT_B_5_0", "IMAGE_HUD_HINT_B_5_1", "IMAGE_HUD_HINT_B_6_0", "IMAGE_HUD_RIGHT_BG",
        "IMAGE_HUD_SPLITER", "SOUND_CLICK", "SOUND_TIP", "SOUND_WARNING", "SOUND_PAGE_TURN", "SOUND_PAGES_TURN",
        "SOUND_CAMERA_MOVE", "SOUND_WIN", "SOUND_LOSE", "SOUND_LOSE_SMALL", "SOUND_NEW_TASK", "SOUND_HINT",
        "SOUND_HINT_SCREEN", "SOUND_HINT_ADD", "SOUND_HINT_SWITCH", "SOUND_FIND", "SOUND_SAY", "SOUND_CLICK_DUMMY",
    };
    return names;
}

// The group "Common" holds the fonts and these pictures; "Interface" the rest.
inline bool InCommonGroup(const std::string& name)
{
    static const std::vector<std::string> pictures = {
        "IMAGE_BGTILE",      "IMAGE_PAGES",          "IMAGE_CUR_ARROW",   "IMAGE_CUR_LOUPE",
        "IMAGE_CUR_LOUPE_REAL", "IMAGE_CUR_LOUPE_ANI", "IMAGE_CUR_POINTER", "IMAGE_CUR_COPY",
        "IMAGE_CUR_FINGER",  "IMAGE_CUR_HOURGLASS",  "IMAGE_404"};
    if (name.rfind("FONT_", 0) == 0)
        return true;
    for (const std::string& p : pictures)
        if (p == name)
            return true;
    return false;
}

// The working folder for the lifetime of the object.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::string& folder) : mOld(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingFolder() { std::filesystem::current_path(mOld); }

private:
    std::filesystem::path mOld;
};

} // namespace SampleTest
