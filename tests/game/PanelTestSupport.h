// The slide-in panels' tests: the game on the sample book with a known panel
// geometry, the sounds it plays, mouse input through the widget manager, and
// a scripted player that answers the panels a modal run opens.
#pragma once

#include "game/GameApp.h"
#include "game/dialogs/ProfileDialogs.h"
#include "platform/user/input_inject.h"
#include "support/GameShell.h"
#include "widgets/WidgetManager.h"

#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace LumoTest {

class PanelTestApp : public TestGameApp {
public:
    std::vector<int> mSounds; // every sample played, in order

    void PlaySample(int id) override
    {
        mSounds.push_back(id);
        TestGameApp::PlaySample(id);
    }
    int CountSounds(int id) const
    {
        int n = 0;
        for (int s : mSounds)
            n += s == id;
        return n;
    }
};

// Rows and columns of the panels in these tests (section "Graphics").
inline void SetPanelGeometry(Lumo::GameConfig& c)
{
    c.XX_ = 190, c.XY_ = 180, c.XJUMP = 30, c.XANIM = 0.1, c.XDANIM = 0.25;
    c.WX_ = 190, c.WY_ = 160, c.WJUMP = 30, c.WANIM = 0.1, c.WDANIM = 0.25;
    c.DX_ = 190, c.DY_ = 160, c.DJUMP = 30, c.DANIM = 0.1, c.DDANIM = 0.25;
    c.EX_ = 190, c.EY_ = 150, c.EJUMP = 30, c.EANIM = 0.1, c.EDANIM = 0.25;
    c.LX_ = 180, c.LY_ = 80, c.LJUMP = 30, c.LANIM = 0.1, c.LDANIM = 0.25;
    c.BDY = 8, c.BDT = 0.25, c.BLACK = 0.5;
    c.EBY = 176, c.EBH = 44, c.LBTY = 29, c.LB1TX = 50, c.LB2TX = 40;
    c.DOBX = 40, c.DOBW = 150, c.DCBX = 224, c.DCBW = 150, c.DB1TX = 50, c.DB2TX = 40;
    c.WBX = 135, c.WBW = 150, c.WBTX = 50, c.WHY = 50, c.WTX = 40, c.WTY = 100, c.WTW = 340;
    c.DTX = 40, c.DTY = 100, c.DTW = 340, c.DHY = 50, c.ETY = 50;
    c.EEY = 80, c.EEW = 300, c.EEH = 40, c.EOBX = 40, c.EOBW = 150, c.ECBX = 224, c.ECBW = 150;
    c.EO1BX = 224, c.EO1BW = 150;
    c.bflx = 12, c.bfrx = -6, c.bfy = 4;
    c.tcr = 70, c.tcg = 45, c.tcb = 25, c.btcr = 250, c.btcg = 240, c.btcb = 220;
    c.RED1 = 168, c.RED2 = 44, c.RED3 = 36;
    c.LongestName = 16, c.LongestNameInPixels = 260;
    c.lix = 100, c.liy = 130, c.liw = 230, c.lih = 150, c.LRX = 90, c.LRY = 130;
    c.LDX = 40, c.LDY = 50, c.LTX = 40, c.LTY = 84, c.LTW = 360;
    c.lobx = 60, c.loby = 360, c.lobw = 150, c.lobh = 44, c.lcbx = 230, c.lcby = 360, c.lcbw = 150, c.lcbh = 44;
    c.LABX = 90, c.LABY = 130, c.LABTX = 110, c.LABTY = 148;
    c.lptr = 250, c.lptg = 240, c.lptb = 220, c.lmor = 255, c.lmog = 220, c.lmob = 120;
    c.lbur = 255, c.lbug = 255, c.lbub = 255, c.atcr = 250, c.atcg = 240, c.atcb = 220;
}

// A player who answers the panels of a modal run in order. It lies at the
// bottom of the widget manager, where it keeps updating beneath the modal
// panels; each update it looks at the top panel, and once the next expected
// panel stands still (fully in, not leaving) it acts on it by injecting
// input, which the game dispatches as it would the user's. After acting it
// waits for that panel to stop standing, or for another panel to be on top,
// before it takes the next step, so one panel is never answered twice. (A
// panel made where a closed one lay is seen entering before it stands.)
class PanelDriver : public Lumo::Widget {
public:
    struct Step {
        std::string mExpect; // what the step is for, in failure messages
        std::function<bool(Lumo::SlideInPanel*)> mMatches;
        std::function<void(Lumo::SlideInPanel*)> mAct;
    };

    Lumo::GameApp* mApp;
    std::vector<Step> mSteps;
    size_t mNext = 0;
    bool mArmed = true;
    Lumo::SlideInPanel* mActedOn = nullptr; // compared, never read: it may be gone
    bool mEnabled = true; // off during a replay: the input comes from the demo
    int32_t mDeadline;    // past this update the modal waits are ended: a failure, not a hang

    explicit PanelDriver(Lumo::GameApp* app, int updates = 3000) : mApp(app), mDeadline(app->mUpdateCount + updates)
    {
        mVisible = false;
        mHittable = false;
    }

    bool Done() const { return mNext == mSteps.size(); }
    std::string Waiting() const { return Done() ? "" : mSteps[mNext].mExpect; }

    // The top panel: a question, message or name panel over the player list
    // or over the pause, options and extras panels.
    Lumo::SlideInPanel* TopPanel()
    {
        for (int id : {987, 988, 900, 7, 1})
            if (Lumo::Dialog* d = mApp->GetDialog(id))
                return dynamic_cast<Lumo::SlideInPanel*>(d);
        return nullptr;
    }

    void Update() override
    {
        if (mApp->mUpdateCount > mDeadline && !mApp->mLeaveNestedLoops) {
            ADD_FAILURE() << "the panels ran out of time; "
                          << (Done() ? "no panel was left to answer" : "waiting for: " + Waiting());
            mApp->mLeaveNestedLoops = true;
        }
        Lumo::SlideInPanel* panel = TopPanel();
        bool standing = panel && panel->mSlide == 1.0f && !panel->mClosing && panel->mVisible;
        // Another panel on top (the one acted on closed over one that stands),
        // or the top one not standing: the next step may act.
        if (!standing || panel != mActedOn)
            mArmed = true;
        if (!standing || !mEnabled || !mArmed || Done() || !mSteps[mNext].mMatches(panel))
            return;
        mArmed = false;
        mActedOn = panel;
        mSteps[mNext++].mAct(panel);
    }

    template <class T> static std::function<bool(Lumo::SlideInPanel*)> Is()
    {
        return [](Lumo::SlideInPanel* p) { return dynamic_cast<T*>(p) != nullptr; };
    }

    PanelDriver& On(const std::string& expect, std::function<bool(Lumo::SlideInPanel*)> matches,
                    std::function<void(Lumo::SlideInPanel*)> act)
    {
        mSteps.push_back(Step{expect, std::move(matches), std::move(act)});
        return *this;
    }

    // Injected input, in panel coordinates.
    void ClickAt(Lumo::SlideInPanel* panel, int x, int y)
    {
        HWND w = mApp->mHWnd;
        // A pointer resting where the panel stopped is not seen to move onto
        // its buttons: move it, as a player would.
        InjectMouseMove(w, panel->mX + x - 1, panel->mY + y);
        InjectMouseMove(w, panel->mX + x, panel->mY + y);
        InjectMouseButton(w, SDL_BUTTON_LEFT, true, panel->mX + x, panel->mY + y);
        InjectMouseButton(w, SDL_BUTTON_LEFT, false, panel->mX + x, panel->mY + y);
    }
    void Type(const char* text, bool enter)
    {
        HWND w = mApp->mHWnd;
        if (*text)
            InjectText(w, text);
        if (enter) {
            InjectKey(w, SDLK_RETURN, true);
            InjectKey(w, SDLK_RETURN, false);
        }
    }
};

// A player's hand on the keyboard over time: each update it is told how many
// updates it has seen (1 for the first) and may press or let go of keys. It
// lies at the bottom of the widget manager, where it keeps updating beneath
// the modal panels; past its last update it ends the modal waits (a failure,
// not a hang).
class KeyHand : public Lumo::Widget {
public:
    Lumo::GameApp* mApp;
    std::function<void(int update)> mEach;
    int mUpdates = 0;
    int mLast;

    KeyHand(Lumo::GameApp* app, int last, std::function<void(int)> each)
        : mApp(app), mEach(std::move(each)), mLast(last)
    {
        mVisible = false;
        mHittable = false;
        mApp->mWidgetManager->AddWidget(this);
        mApp->mWidgetManager->SendToBack(this);
    }
    ~KeyHand() override { mApp->mWidgetManager->RemoveWidget(this); }

    void Update() override
    {
        if (++mUpdates > mLast && !mApp->mLeaveNestedLoops) {
            ADD_FAILURE() << "the keys' updates ran out with a panel still waiting";
            mApp->mLeaveNestedLoops = true;
        }
        mEach(mUpdates);
    }
    // Escape pressed or let go, as the window's keyboard gives it; a repeat
    // is the press's automatic repeat while the key is held.
    void Escape(bool down, bool repeat = false) { InjectKey(mApp->mHWnd, SDLK_ESCAPE, down, repeat); }
};

class PanelTest : public GameShellTest {
protected:
    std::unique_ptr<PanelDriver> mDriver;

    PanelTestApp* App() { return static_cast<PanelTestApp*>(mApp); }

    void TearDown() override
    {
        if (mDriver && mApp)
            mApp->mWidgetManager->RemoveWidget(mDriver.get());
        mDriver.reset();
        GameShellTest::TearDown();
    }

    // The scripted player, at the bottom of the widget manager.
    PanelDriver& Driver()
    {
        if (!mDriver) {
            mDriver.reset(new PanelDriver(mApp));
            mApp->mWidgetManager->AddWidget(mDriver.get());
            mApp->mWidgetManager->SendToBack(mDriver.get());
        }
        return *mDriver;
    }

    // The game started, the test geometry and texts in place; the game object
    // is the test's own when it gives one.
    void StartPanels(PanelTestApp* app = nullptr)
    {
        if (!app)
            app = new PanelTestApp();
        app->mProductName += std::to_string(getpid());
        app->mCommandLineRead = true;
        app->mNoSound = true;
        app->mWindowed = true;
        mApp = app;
        StartGame();
        SetPanelGeometry(mApp->mConfig);
        Lumo::LocalTexts& t = mApp->mLocalTexts;
        t.list_ok = "OK", t.list_cancel = "Cancel", t.confirm_button1 = "Yes", t.confirm_button2 = "No";
        t.list_add_name = "Enter your name", t.list_delete = "Delete player";
        t.list_del_confirm = "Delete this player?", t.message_dialog = "Note", t.loading = "Loading...";
        t.list_title = "Players", t.list_new = "New player...", t.menu_list_dialog = "Choose a player.";
        t.list_nosel = "Choose a player first.", t.list_delsel = "Choose whom to delete.";
        t.list_lastsel = "The last player stays.", t.list_exists_name = "That name exists.";
        t.list_illegal_name = "Letters and digits only.", t.list_empty_name = "Type a name.";
        mApp->mDefaultPlayerName = "Player";
    }

    // Shows the panel (not modally waited on) and updates it until it stands;
    // the main loop does not run meanwhile, so every update is the test's own.
    void ShowStanding(Lumo::SlideInPanel* panel)
    {
        mApp->AddDialog(panel->mDialogId, panel);
        for (int i = 0; i < 100 && panel->mSlide < 1.0f; i++)
            panel->Update();
        ASSERT_EQ(panel->mSlide, 1.0f);
    }

    // Mouse input through the widget manager, in screen coordinates.
    void Move(int x, int y) { mApp->mWidgetManager->MouseMove(x, y); }
    void Press(int x, int y)
    {
        Move(x, y);
        mApp->mWidgetManager->MouseDown(x, y, 1);
    }
    void Release(int x, int y) { mApp->mWidgetManager->MouseUp(x, y, 1); }
    void Click(int x, int y)
    {
        Press(x, y);
        Release(x, y);
    }
};

} // namespace LumoTest
