// The resource-id table: the 130 fonts, pictures and sounds that program code
// reaches by fixed names of the resource manifest. Each id has a global of the
// same name, filled from the resource manager when its group is loaded; the
// enumeration's names end in "_ID" so that they and the globals can live side by side.
#pragma once

#include <string>

namespace Lumo {

class Font;
class Image;
class ResourceManager;

// Every id in id order: FONT(group, name), IMAGE(group, name), SOUND(group, name).
#define LUMO_RESOURCE_IDS(FONT, IMAGE, SOUND) \
    FONT(Common, FONT_DEFAULT) \
    FONT(Common, FONT_SMALL) \
    FONT(Common, FONT_SMALL_BOLD) \
    FONT(Common, FONT_MAIN18) \
    FONT(Common, FONT_MAIN22) \
    FONT(Common, FONT_MAIN24) \
    FONT(Common, FONT_GAME_1) \
    FONT(Common, FONT_GAME_2) \
    FONT(Common, FONT_GAME_3) \
    FONT(Common, FONT_GAME_4) \
    FONT(Common, FONT_EDT_L) \
    FONT(Common, FONT_EDT_S) \
    IMAGE(Common, IMAGE_BGTILE) \
    IMAGE(Common, IMAGE_PAGES) \
    IMAGE(Common, IMAGE_CUR_ARROW) \
    IMAGE(Common, IMAGE_CUR_LOUPE) \
    IMAGE(Common, IMAGE_CUR_LOUPE_REAL) \
    IMAGE(Common, IMAGE_CUR_LOUPE_ANI) \
    IMAGE(Common, IMAGE_CUR_POINTER) \
    IMAGE(Common, IMAGE_CUR_COPY) \
    IMAGE(Common, IMAGE_CUR_FINGER) \
    IMAGE(Common, IMAGE_CUR_HOURGLASS) \
    IMAGE(Common, IMAGE_404) \
    IMAGE(Interface, IMAGE_POST_CONT) \
    IMAGE(Interface, IMAGE_SHAD_L) \
    IMAGE(Interface, IMAGE_SHAD_R) \
    IMAGE(Interface, IMAGE_CHECKBOX) \
    IMAGE(Interface, IMAGE_SLIDER_THUMB) \
    IMAGE(Interface, IMAGE_SLIDER_THUMB_BG) \
    IMAGE(Interface, IMAGE_SLIDER_THUMB_FG) \
    IMAGE(Interface, IMAGE_SLIDER_BG) \
    IMAGE(Interface, IMAGE_SLIDER_CLOSE) \
    IMAGE(Interface, IMAGE_SLIDER_OPEN) \
    IMAGE(Interface, IMAGE_CRED_BUT) \
    IMAGE(Interface, IMAGE_CRED_LIST) \
    IMAGE(Interface, IMAGE_CRED_PHOTO) \
    IMAGE(Interface, IMAGE_CHECK) \
    IMAGE(Interface, IMAGE_BUT_PROFILE) \
    IMAGE(Interface, IMAGE_BUT_OPTIONS) \
    IMAGE(Interface, IMAGE_BUT_MINIGAME) \
    IMAGE(Interface, IMAGE_BUT_PLAY) \
    IMAGE(Interface, IMAGE_BUT_EXIT) \
    IMAGE(Interface, IMAGE_BUT_URL) \
    IMAGE(Interface, IMAGE_BUT_SURVEY) \
    IMAGE(Interface, IMAGE_GUN_SMOKE) \
    IMAGE(Interface, IMAGE_TITLE_GLOW) \
    IMAGE(Interface, IMAGE_PAUSE) \
    IMAGE(Interface, IMAGE_CANDY) \
    IMAGE(Interface, IMAGE_W_OPTIONS) \
    IMAGE(Interface, IMAGE_BL_SIMPLE) \
    IMAGE(Interface, IMAGE_BL_BIG) \
    IMAGE(Interface, IMAGE_B_FORE) \
    IMAGE(Interface, IMAGE_BR_SIMPLE) \
    IMAGE(Interface, IMAGE_W_PROFILE) \
    IMAGE(Interface, IMAGE_BRG_DELETE) \
    IMAGE(Interface, IMAGE_BRN_DELETE) \
    IMAGE(Interface, IMAGE_BRH_DELETE) \
    IMAGE(Interface, IMAGE_BCN_ADD) \
    IMAGE(Interface, IMAGE_W_NAME) \
    IMAGE(Interface, IMAGE_W_WARNING) \
    IMAGE(Interface, IMAGE_W_SIMPLE) \
    IMAGE(Interface, IMAGE_E_BG) \
    IMAGE(Interface, IMAGE_E_BTN1A) \
    IMAGE(Interface, IMAGE_E_BTN1B) \
    IMAGE(Interface, IMAGE_E_BTN2A) \
    IMAGE(Interface, IMAGE_E_BTN2B) \
    IMAGE(Interface, IMAGE_E_BTN3A) \
    IMAGE(Interface, IMAGE_E_BTN3B) \
    IMAGE(Interface, IMAGE_E_FG1) \
    IMAGE(Interface, IMAGE_E_FG2) \
    IMAGE(Interface, IMAGE_E_FG3) \
    IMAGE(Interface, IMAGE_E_LOGO) \
    IMAGE(Interface, IMAGE_HUD_TASK_BTN_0) \
    IMAGE(Interface, IMAGE_HUD_TASK_BTN_1) \
    IMAGE(Interface, IMAGE_HUD_PAUSE_BTN_0) \
    IMAGE(Interface, IMAGE_HUD_PAUSE_BTN_1) \
    IMAGE(Interface, IMAGE_HUD_HINT_BOARD) \
    IMAGE(Interface, IMAGE_HUD_HINT_ELEM_01) \
    IMAGE(Interface, IMAGE_HUD_HINT_ELEM_02) \
    IMAGE(Interface, IMAGE_HUD_HINT_ELEM_03) \
    IMAGE(Interface, IMAGE_HUD_HINT_ELEM_04) \
    IMAGE(Interface, IMAGE_HUD_HINT_ELEM_05) \
    IMAGE(Interface, IMAGE_HUD_HINT_ELEM_06) \
    IMAGE(Interface, IMAGE_HUD_BOARD) \
    IMAGE(Interface, IMAGE_HUD_SAY_BOARD) \
    IMAGE(Interface, IMAGE_HUD_SAY_BOARD_2) \
    IMAGE(Interface, IMAGE_HUD_TASK_BOARD) \
    IMAGE(Interface, IMAGE_HUD_NO_HINT) \
    IMAGE(Interface, IMAGE_HUD_SPOT_LIGHT) \
    IMAGE(Interface, IMAGE_HUD_MOUSE_ANI) \
    IMAGE(Interface, IMAGE_HUD_SKIP_1) \
    IMAGE(Interface, IMAGE_HUD_SKIP_2) \
    IMAGE(Interface, IMAGE_HUD_SKIP_3) \
    IMAGE(Interface, IMAGE_HUD_SKIP_FG) \
    IMAGE(Interface, IMAGE_HUD_SKIP_L) \
    IMAGE(Interface, IMAGE_HUD_SKIP_R) \
    IMAGE(Interface, IMAGE_HUD_SKIP_TIME_L) \
    IMAGE(Interface, IMAGE_HUD_SKIP_TIME_R) \
    IMAGE(Interface, IMAGE_HUD_HINT_B_0_0) \
    IMAGE(Interface, IMAGE_HUD_HINT_B_0_1) \
    IMAGE(Interface, IMAGE_HUD_HINT_B_1_0) \
    IMAGE(Interface, IMAGE_HUD_HINT_B_1_1) \
    IMAGE(Interface, IMAGE_HUD_HINT_B_2_0) \
    IMAGE(Interface, IMAGE_HUD_HINT_B_2_1) \
    IMAGE(Interface, IMAGE_HUD_HINT_B_3_0) \
    IMAGE(Interface, IMAGE_HUD_HINT_B_3_1) \
    IMAGE(Interface, IMAGE_HUD_HINT_B_4_0) \
    IMAGE(Interface, IMAGE_HUD_HINT_B_4_1) \
    IMAGE(Interface, IMAGE_HUD_HINT_B_5_0) \
    IMAGE(Interface, IMAGE_HUD_HINT_B_5_1) \
    IMAGE(Interface, IMAGE_HUD_HINT_B_6_0) \
    IMAGE(Interface, IMAGE_HUD_RIGHT_BG) \
    IMAGE(Interface, IMAGE_HUD_SPLITER) \
    SOUND(Interface, SOUND_CLICK) \
    SOUND(Interface, SOUND_TIP) \
    SOUND(Interface, SOUND_WARNING) \
    SOUND(Interface, SOUND_PAGE_TURN) \
    SOUND(Interface, SOUND_PAGES_TURN) \
    SOUND(Interface, SOUND_CAMERA_MOVE) \
    SOUND(Interface, SOUND_WIN) \
    SOUND(Interface, SOUND_LOSE) \
    SOUND(Interface, SOUND_LOSE_SMALL) \
    SOUND(Interface, SOUND_NEW_TASK) \
    SOUND(Interface, SOUND_HINT) \
    SOUND(Interface, SOUND_HINT_SCREEN) \
    SOUND(Interface, SOUND_HINT_ADD) \
    SOUND(Interface, SOUND_HINT_SWITCH) \
    SOUND(Interface, SOUND_FIND) \
    SOUND(Interface, SOUND_SAY) \
    SOUND(Interface, SOUND_CLICK_DUMMY)

enum ResourceId {
#define LUMO_RESOURCE_ENUM(group, name) name##_ID,
    LUMO_RESOURCE_IDS(LUMO_RESOURCE_ENUM, LUMO_RESOURCE_ENUM, LUMO_RESOURCE_ENUM)
#undef LUMO_RESOURCE_ENUM
    RESOURCE_ID_MAX // 130: no such id
};

constexpr int kFirstImageId = IMAGE_BGTILE_ID;
constexpr int kLastImageId = IMAGE_HUD_SPLITER_ID;

#define LUMO_RESOURCE_FONT_GLOBAL(group, name) extern Font* name;
#define LUMO_RESOURCE_IMAGE_GLOBAL(group, name) extern Image* name;
#define LUMO_RESOURCE_SOUND_GLOBAL(group, name) extern int name;
LUMO_RESOURCE_IDS(LUMO_RESOURCE_FONT_GLOBAL, LUMO_RESOURCE_IMAGE_GLOBAL, LUMO_RESOURCE_SOUND_GLOBAL)
#undef LUMO_RESOURCE_FONT_GLOBAL
#undef LUMO_RESOURCE_IMAGE_GLOBAL
#undef LUMO_RESOURCE_SOUND_GLOBAL

// The name of an id; "" outside 0..129.
const char* ResourceNameById(int id);
// The id of a name (exact match); RESOURCE_ID_MAX for any other name.
int ResourceIdByName(const char* name);
// The current picture of a picture id (12..112); null for any other id.
Image* GetImageById(int id);

// Fill the globals of group "Common" (fonts and 11 pictures) and of group
// "Interface" (the other pictures and the sound ids), asking the manager for
// each name in ascending byte order; false at the first name it lacks (the
// globals already filled keep their new values, the rest their old ones).
bool ExtractCommonResources(ResourceManager& manager);
bool ExtractInterfaceResources(ResourceManager& manager);
// Every global back to null or 0, once the resources they name are released.
void ClearResourceGlobals();

} // namespace Lumo
