// The heads-up panel's tests: the game on the sample book with a quest scene
// running over the hidden book, a panel made for a known layout and known
// timings, and the recording quest double in place of the quest that drives
// the panel (the tests call its update, drawing and mouse directly).
#pragma once

#include "BookTestSupport.h"
#include "game/config/ResourceIds.h"
#include "game/seams/QuestString.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"

#include <string>
#include <vector>

namespace LumoTest {

// The sample's layout with round timings, so that motions end on known updates.
inline void SetHudGeometry(Lumo::GameConfig& c)
{
    c.Main_x = 0, c.Main_y = 490, c.Hint_board_x = 680, c.Hint_board_y = 480;
    c.Pause_x1 = 580, c.Pause_y1 = 500, c.Pause_x2 = 580, c.Pause_y2 = 560;
    c.Task_x1 = 10, c.Task_y1 = 500, c.Task_x2 = 10, c.Task_y2 = 560;
    c.Task_board_x1 = 240, c.Task_board_y1 = 500, c.Task_board_x2 = 240, c.Task_board_y2 = 440;
    c.Task_text_x = 20, c.Task_text_y = 30, c.Task_text_w = 280, c.Task_text_angle = 0, c.Task_text_show_rect = false;
    c.Say_right = 780, c.Say_bottom = 470;
    c.Say_insets_left = 16, c.Say_insets_top = 12, c.Say_insets_right = 16, c.Say_insets_bottom = 12;
    c.Spliter_x = 464, c.Spliter_y = 490, c.Spliter_hw = 6, c.Right_bg_x = 470, c.Right_bg_y = 490;
    c.Icon_x = 20, c.Icon_y = 380;
    c.HUD__Anim_btn_down_time = 10, c.HUD__Anim_btn_up_time = 10;
    c.HUD__Anim_task_show_time = 10, c.HUD__Anim_task_hide_time = 10;
    c.HUD__Anim_task_anim_fade_steps = 6, c.HUD__Anim_task_anim_fade_time = 5, c.HUD__Anim_task_anim_type = 0;
    c.HUD__Anim_task_anim_stay_time = 50;
    c.HUD__Anim_say_show_min_time = 200, c.HUD__Anim_say_show_one_char_time = 4.0;
    c.HUD__Anim_say_fade_in_time = 10, c.HUD__Anim_say_fade_out_time = 10;
    c.HUD__Anim_no_hint_board_pickup_roll_time = 10, c.HUD__Anim_no_hint_board_pickup_return_time = 10;
    c.HUD__Anim_no_hint_board_show_time = 10, c.HUD__Anim_no_hint_board_hide_time = 10;
    c.HUD__Anim_skip_blink_time = 50;
    c.Say_mouse_ani_from_say_bottom = 20, c.Say_mouse_ani_from_say_right = 40, c.Say_mouse_ani_frame_delay = 25;
    c.Say_mouse_ani_show_number_per_level = 3, c.Say_mouse_ani_stay_time = 300;
    c.HUD__Hints_pickup_roll_time = 10, c.HUD__Hints_bang_roll_time = 10, c.HUD__Hints_bang_roll_angle = 20;
    c.HUD__Hints_bang_rollback_time = 10;
    c.Time_hints_pause_time = 100;
    c.Skip_default_time = 100;
}

class HudTest : public BookTest {
protected:
    Lumo::MainPanel* mPanel = nullptr;
    const std::vector<int*> mSoundIds{&Lumo::SOUND_CLICK, &Lumo::SOUND_NEW_TASK, &Lumo::SOUND_HINT_SWITCH,
                                      &Lumo::SOUND_SAY,   &Lumo::SOUND_TIP,      &Lumo::SOUND_CLICK_DUMMY};
    std::vector<int> mSavedSoundIds;

    QuestDouble* Q() { return mApp->Quest(0); }

    // The book at rest, a scene of the first quest shown over it, the panel
    // made again for the tests' layout.
    void StartHud()
    {
        StartBook();
        Pg()->mCurPage = 3;
        Pg()->SetVisible(false);
        Q()->SetVisible(true);
        Q()->mScriptPath = "scene3\\game.scr";
        Q()->mMainBoardMade = true;
        Q()->mInventoryShown = true;
        mApp->mNoGameLoaded = false;
        SetHudGeometry(mApp->mConfig);
        mApp->mLocalTexts.skip = "Skip this scene?";
        mApp->mTutorialState.mMouseAniCount = 0;
        // Without a sound device every sound has id 0: the tests tell them apart.
        for (size_t i = 0; i < mSoundIds.size(); i++) {
            mSavedSoundIds.push_back(*mSoundIds[i]);
            *mSoundIds[i] = 200 + (int)i;
        }
        NewPanel();
    }
    void TearDown() override
    {
        for (size_t i = 0; i < mSavedSoundIds.size(); i++)
            *mSoundIds[i] = mSavedSoundIds[i];
        BookTest::TearDown();
    }
    // A fresh panel for the configuration as it stands.
    void NewPanel()
    {
        delete mApp->mMainPanel;
        mApp->mMainPanel = mPanel = new Lumo::MainPanel(mApp);
        App()->mSounds.clear();
        Q()->mCalls.clear();
    }

    // Panel updates of one step each, as the quest gives them.
    void Run(int updates, float step = 1.0f)
    {
        for (int i = 0; i < updates; i++)
            mPanel->UpdateF(step);
    }
    // Mouse input as the quest forwards it.
    void Hover(int x, int y) { mPanel->MouseMove(x, y); }
    void Click(int x, int y)
    {
        mPanel->MouseMove(x, y);
        mPanel->MouseDown(x, y, 0, 1);
        mPanel->MouseUp(x, y, 0, 1);
    }

    // The scripted player answers the next yes/no question.
    void Answer(bool yes)
    {
        const Lumo::GameConfig& c = mApp->mConfig;
        int x = (yes ? c.DOBX : c.DCBX) + 10;
        Driver().On(yes ? "question: yes" : "question: no", PanelDriver::Is<Lumo::Profile::ExitDialog>(),
                    [this, x](Lumo::SlideInPanel* panel) { mDriver->ClickAt(panel, x, mApp->mConfig.EBY + 10); });
    }

    // The quest calls of one kind ("AddMessage ", "Execute "), without the prefix.
    std::vector<std::string> Calls(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& call : Q()->mCalls)
            if (call.compare(0, prefix.size(), prefix) == 0)
                found.push_back(call.substr(prefix.size()));
        return found;
    }

    static Lumo::QuestString Text(const std::string& name, const std::string& text, int time = -1)
    {
        Lumo::QuestString s;
        s.mName = name;
        s.mText = text;
        s.mWrapWidth = 300;
        s.mTime = time;
        s.mColor = Lumo::Color(20, 20, 20);
        return s;
    }
};

// An 800 by 600 screen of one colour that the panel draws onto, read back by pixel.
class Screen {
public:
    explicit Screen(Lumo::GameApp* app) : mImage(app->mDDInterface)
    {
        mImage.Create(800, 600);
        Clear();
    }
    void Clear()
    {
        Lumo::Graphics g(&mImage);
        g.SetColor(Lumo::Color(0, 0, 255));
        g.FillRect(0, 0, 800, 600);
    }
    void Draw(Lumo::MainPanel* panel)
    {
        Clear();
        Lumo::Graphics g(&mImage);
        panel->Draw(&g);
    }
    uint32_t At(int x, int y) { return mImage.GetBits()[y * 800 + x] & 0xFFFFFF; }
    bool Background(int x, int y) { return At(x, y) == 0x0000FF; }

    Lumo::DDImage mImage;
};

} // namespace LumoTest
