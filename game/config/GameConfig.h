// The game's configuration values from "properties/config.xml" and its
// localized texts from "properties/local.xml" (GameApp::mConfig and
// GameApp::mLocalTexts).
//
// Each key list below is the one place a key is named: it declares the member
// and gives the reader its entry. A text key "Section/Name" fills the member
// Name; an attribute "attr" of a start tag <Elem> fills the member Elem_attr.
// Everything is zero (strings empty) until the first load; a key the file
// does not give keeps the value of the previous load.
#pragma once

#include <string>

namespace Lumo {

// Text keys of section "Common": X(type, name) for the key "Common/name".
// ("Common/debug_mode", "Common/save_switches" and "Common/Local" set
// GameApp::mDebugMode, GameApp::mSaveSwitches and GameApp::mLocalName.)
#define LUMO_CONFIG_COMMON_KEYS(X) \
    X(int, BoardX) X(int, BoardY) X(int, ClickTreshold) X(int, LongestName) X(int, LongestNameInPixels) \
    X(int, MaxListPagesCount) X(double, COVERT) X(int, COVERC) \
    X(int, HDLX) X(int, HDRX) X(int, HDY) X(int, HIN) X(int, HOUT) X(int, HN) X(int, H_LR) X(int, MGy) \
    X(double, in_all_time) X(double, in_fade_time) X(double, in_to_point_time) X(double, in_mid_x) \
    X(double, in_mid_y) X(double, in_mid_scale) X(int, def_pause) \
    X(double, IDX) X(double, IVDX) X(double, IHDIV) X(double, IPROP) X(double, IDSCALE) X(double, IPROPN) \
    X(double, IDSCALEN) X(double, RET_ANIM) X(double, RET_DIFF) X(double, CURSOR_DROT) \
    X(int, CURSOR_DX) X(int, CURSOR_DY)

// Text keys of section "Graphics": X(type, name) for "Graphics/name". Names
// ending in r, g, b after a colour stem are colour components 0 to 255.
#define LUMO_CONFIG_GRAPHICS_KEYS(X) \
    /* dialogs shared */ \
    X(int, bflx) X(int, bfrx) X(int, bfy) X(int, tcr) X(int, tcg) X(int, tcb) X(int, ttcr) X(int, ttcg) \
    X(int, ttcb) X(int, btcr) X(int, btcg) X(int, btcb) X(double, BDY) X(double, BDT) X(double, BLACK) \
    /* profile dialogs */ \
    X(int, ETY) X(int, EBY) X(int, EBH) X(int, LB1TX) X(int, LB2TX) X(int, LBTY) X(int, RED1) X(int, RED2) \
    X(int, RED3) X(int, WTX) X(int, WTY) X(int, WTW) X(int, DOBX) X(int, DOBW) X(int, DCBX) X(int, DCBW) \
    X(int, DB1TX) X(int, DB2TX) X(int, WBX) X(int, WBW) X(int, WBTX) X(int, WHY) X(int, DTX) X(int, DTY) \
    X(int, DTW) X(int, DHY) X(int, EEY) X(int, EEW) X(int, EEH) X(int, EOBX) X(int, EOBW) X(int, ECBX) \
    X(int, ECBW) X(int, EO1BX) X(int, EO1BW) X(int, XX_) X(int, XY_) X(int, XJUMP) X(double, XANIM) \
    X(double, XDANIM) X(int, WX_) X(int, WY_) X(int, WJUMP) X(double, WANIM) X(double, WDANIM) X(int, DX_) \
    X(int, DY_) X(int, DJUMP) X(double, DANIM) X(double, DDANIM) X(int, EX_) X(int, EY_) X(int, EJUMP) \
    X(double, EANIM) X(double, EDANIM) \
    /* player list dialog */ \
    X(int, lbgr) X(int, lbgg) X(int, lbgb) X(int, lor) X(int, log) X(int, lob) X(int, lptr) X(int, lptg) \
    X(int, lptb) X(int, lmor) X(int, lmog) X(int, lmob) X(int, lbsr) X(int, lbsg) X(int, lbsb) \
    X(int, lbur) X(int, lbug) X(int, lbub) X(int, atcr) X(int, atcg) X(int, atcb) X(int, htcr) \
    X(int, htcg) X(int, htcb) X(int, lix) X(int, liy) X(int, liw) X(int, lih) X(int, lobx) X(int, loby) \
    X(int, lobw) X(int, lobh) X(int, lcbx) X(int, lcby) X(int, lcbw) X(int, lcbh) X(int, LTX) X(int, LTY) \
    X(int, LTW) X(int, LDX) X(int, LDY) X(int, LRX) X(int, LRY) X(int, LABX) X(int, LABY) X(int, LABTX) \
    X(int, LABTY) X(int, LX_) X(int, LY_) X(int, LJUMP) X(double, LANIM) X(double, LDANIM) \
    /* options and pause dialogs */ \
    X(int, SX) X(int, S1Y) X(int, S2Y) X(int, S3Y) X(int, SW) X(int, SH) X(int, TX) X(int, T1Y) \
    X(int, T2Y) X(int, T4Y) X(int, T6Y) X(int, T4W) X(int, CX) X(int, C1Y) X(int, C3X) X(int, C3Y) \
    X(int, TEXT_C3X) X(int, TEXT_C3Y) X(int, TEXT_C3W) X(int, C4X) X(int, C4Y) X(int, TEXT_C4X) \
    X(int, TEXT_C4Y) X(int, TEXT_C4W) X(int, PEBX) X(int, PCBX) X(int, PEBW) X(int, PCBW) X(int, PEBY) \
    X(int, PETX) X(int, PCTX) X(int, PMBX) X(int, PMBY) X(int, PMBW) X(int, PMTX) X(int, PX_) X(int, PY_) \
    X(int, PJUMP) X(double, PANIM) X(double, PDANIM) \
    /* options, pause and extras dialogs */ \
    X(int, CRBX) X(int, CRBY) X(int, CRPX) X(int, CRPY) X(int, CRLX) X(int, CRLY) X(int, CRLH) \
    X(double, CRPDA) X(double, CRPMA) X(double, CRLDX) X(int, BX) X(int, BY) X(int, BW) X(int, BTX) \
    X(int, BTY) X(int, HY) X(int, OX_) X(int, OY_) X(int, OJUMP) X(double, OANIM) X(double, ODANIM) \
    /* extras dialog */ \
    X(int, EXLGX) X(int, EXLGY) X(int, EXBGX) X(int, EXBGY) X(int, EXBX1) X(int, EXBY1) X(int, EXBX2) \
    X(int, EXBY2) X(int, EXBX3) X(int, EXBY3) X(int, EFGX1) X(int, EFGY1) X(int, EFGX2) X(int, EFGY2) \
    X(int, EFGX3) X(int, EFGY3) X(int, EBDYM) X(double, EBDYT) \
    /* tutorial tip */ \
    X(int, TUT_CHKBOX_X) X(int, TUT_CHKBOX_Y) X(int, TUT_CHKTEXT_X) X(int, TUT_CHKTEXT_Y) \
    X(int, TUT_BTNTEXT_X) X(int, TUT_TEXT_X) X(int, TUT_TEXT_Y) X(int, TUT_TEXT_CHARS_PER_SEC) \
    X(int, TUT_TEXT_MAX_ANIM_TIME_SEC)

// Text keys of section "Pages": X(type, name) for "Pages/name". The *PS keys
// name particle-effect files (empty: none).
#define LUMO_CONFIG_PAGES_KEYS(X) \
    /* page geometry, turning and buttons */ \
    X(double, PageA) X(double, PageB) X(double, PageCurv) X(double, PageProp) X(double, PageDT) \
    X(int, ListSpeed) X(int, ContentsX) X(int, ContentsY) X(int, ProfileX) X(int, ProfileY) \
    X(int, ProfileT1) X(double, ProfileDT) X(std::string, ProfilePS) X(int, OptionsX) X(int, OptionsY) \
    X(int, OptionsT1) X(double, OptionsDT) X(std::string, OptionsPS) X(int, MinigameX) X(int, MinigameY) \
    X(int, MinigameT1) X(double, MinigameDT) X(std::string, MinigamePS) X(int, PlayX) X(int, PlayY) \
    X(int, PlayT1) X(double, PlayDT) X(std::string, PlayPS) X(int, ExitX) X(int, ExitY) X(int, ExitT1) \
    X(double, ExitDT) X(std::string, ExitPS) X(int, URLX) X(int, URLY) X(int, URLT1) X(double, URLDT) \
    X(int, SURVEYX) X(int, SURVEYY) X(int, SURVEYT1) X(double, SURVEYDT) X(int, TGX) X(int, TGY) \
    X(int, TGT) X(int, GSX) X(int, GSY) X(double, GSDA) X(double, GSDT) X(double, ShadMul) \
    X(double, BlurSpeed) X(double, cA) X(double, cB) X(double, cT) X(double, cD) X(double, cDX) \
    X(double, cDY) X(int, cDi) X(int, ShadLX) X(int, ShadRX) X(int, ShadLY) X(int, ShadRY) X(double, CDT) \
    X(double, CLDT) \
    /* book menu images */ \
    X(int, opr) X(int, opg) X(int, opb) X(int, cpr) X(int, cpg) X(int, cpb) X(int, chdx) X(int, chdy) \
    X(double, PNX) X(double, PNY) X(double, PNW) X(double, PNH) X(double, PNR) X(int, PNCR) X(int, PNCG) \
    X(int, PNCB) \
    /* match-three tremble */ \
    X(double, TREMX) X(double, TREMY) X(double, TREMXT) X(double, TREMYT) \
    /* quest switching */ \
    X(double, SW_IN_P) X(double, SW_IN_F) X(double, SW_OUT_P) X(double, SW_OUT_F)

// Attributes of start tags directly inside <Common>: X(type, element, attribute).
#define LUMO_CONFIG_COMMON_TAGS(X) \
    X(int, HUD__Anim, btn_down_time) X(int, HUD__Anim, btn_up_time) X(int, HUD__Anim, task_show_time) \
    X(int, HUD__Anim, task_hide_time) X(int, HUD__Anim, task_anim_fade_steps) \
    X(int, HUD__Anim, task_anim_fade_time) X(int, HUD__Anim, task_anim_type) \
    X(int, HUD__Anim, task_anim_stay_time) X(int, HUD__Anim, say_show_min_time) \
    X(double, HUD__Anim, say_show_one_char_time) X(int, HUD__Anim, say_fade_in_time) \
    X(int, HUD__Anim, say_fade_out_time) X(int, HUD__Anim, no_hint_board_pickup_roll_time) \
    X(int, HUD__Anim, no_hint_board_pickup_return_time) X(int, HUD__Anim, no_hint_board_show_time) \
    X(int, HUD__Anim, no_hint_board_hide_time) X(int, HUD__Anim, skip_blink_time) \
    X(int, Say_mouse_ani, from_say_bottom) X(int, Say_mouse_ani, from_say_right) \
    X(int, Say_mouse_ani, frame_delay) X(int, Say_mouse_ani, show_number_per_level) \
    X(int, Say_mouse_ani, stay_time) \
    X(int, Skip, default_time) \
    X(int, HUD__Hints, pickup_roll_time) X(int, HUD__Hints, bang_roll_time) X(int, HUD__Hints, bang_roll_angle) \
    X(int, HUD__Hints, bang_rollback_time) \
    X(int, Time_hints_ispy, time) X(int, Time_hints_ispy, max_mouse_delta) \
    X(int, Time_hints_bullets, time) X(double, Time_hints_pause, time)

// Attributes of start tags inside <Common><HUD__Pos>: the heads-up panel's
// layout. The one bool is true exactly when the attribute is "1".
#define LUMO_CONFIG_HUD_POS_TAGS(X) \
    X(int, Main, x) X(int, Main, y) X(int, Hint_board, x) X(int, Hint_board, y) \
    X(int, Pause, x1) X(int, Pause, y1) X(int, Pause, x2) X(int, Pause, y2) \
    X(int, Task, x1) X(int, Task, y1) X(int, Task, x2) X(int, Task, y2) \
    X(int, Task_board, x1) X(int, Task_board, y1) X(int, Task_board, x2) X(int, Task_board, y2) \
    X(int, Task_text, x) X(int, Task_text, y) X(int, Task_text, w) X(int, Task_text, angle) \
    X(bool, Task_text, show_rect) \
    X(int, Say, right) X(int, Say, bottom) \
    X(int, Say_insets, left) X(int, Say_insets, top) X(int, Say_insets, right) X(int, Say_insets, bottom) \
    X(int, Bullet_slots, x1) X(int, Bullet_slots, y1) X(int, Bullet_slots, x2) X(int, Bullet_slots, y2) \
    X(int, Bullet_slots, x3) X(int, Bullet_slots, y3) X(int, Bullet_slots, x4) X(int, Bullet_slots, y4) \
    X(int, Bullet_slots, x5) X(int, Bullet_slots, y5) X(int, Bullet_slots, x6) X(int, Bullet_slots, y6) \
    X(int, Spliter, x) X(int, Spliter, y) X(int, Spliter, hw) \
    X(int, Right_bg, x) X(int, Right_bg, y) X(int, Icon, x) X(int, Icon, y)

// The texts of section "Interface" of local.xml: X(name) for "Interface/name".
#define LUMO_LOCAL_INTERFACE_KEYS(X) \
    X(list_title) X(list_new) X(menu_list_dialog) X(list_ok) X(list_cancel) X(list_delete) \
    X(list_del_confirm) X(list_nosel) X(list_delsel) X(list_lastsel) X(list_exists_name) X(list_add_name) \
    X(list_illegal_name) X(list_empty_name) X(first_illegal_name) X(message_dialog) X(confirm_button1) X(confirm_button2) X(loading) X(next_button) \
    X(tutorial_checkbox) X(no_tut) X(options_control1) X(options_control2) X(options_control3) \
    X(options_control4) X(options_control5) X(options_control6) X(options_button3) X(res) X(pause_exit) \
    X(pause_continue) X(pause_mainmenu) X(menu_from_game) X(pause_message) X(exit) X(exit_from_game) \
    X(extra) X(back) X(skip) X(no_sound)

struct GameConfig {
#define LUMO_CONFIG_MEMBER(type, name) type name{};
#define LUMO_CONFIG_TAG_MEMBER(type, element, attribute) type element##_##attribute{};
    LUMO_CONFIG_COMMON_KEYS(LUMO_CONFIG_MEMBER)
    LUMO_CONFIG_GRAPHICS_KEYS(LUMO_CONFIG_MEMBER)
    LUMO_CONFIG_PAGES_KEYS(LUMO_CONFIG_MEMBER)
    LUMO_CONFIG_COMMON_TAGS(LUMO_CONFIG_TAG_MEMBER)
    LUMO_CONFIG_HUD_POS_TAGS(LUMO_CONFIG_TAG_MEMBER)
#undef LUMO_CONFIG_TAG_MEMBER
#undef LUMO_CONFIG_MEMBER
};

struct LocalTexts {
#define LUMO_LOCAL_MEMBER(name) std::string name;
    LUMO_LOCAL_INTERFACE_KEYS(LUMO_LOCAL_MEMBER)
#undef LUMO_LOCAL_MEMBER
};

} // namespace Lumo
