// The redraw check on recorded sessions of a small application: widgets that
// tell their changes pass it; a widget that changes its picture without
// telling, and a draw that changes what the next draw shows, fail it, each
// fault naming its update, the part that differs and the widget's class.
#include "support/DemoHarness.h"

#include "app/LumoAppRedrawCheck.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "widgets/DrawnState.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

constexpr int kW = 800, kH = 600;

// A grey ground over the whole window that never changes.
class Ground : public Widget {
public:
    Ground() { Resize(0, 0, kW, kH); }
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(60, 60, 60));
        g->FillRect(0, 0, mWidth, mHeight);
    }
    bool IsOpaque() override { return true; }
    bool PictureState(std::vector<double>&) override { return true; }
};

// A square that takes a step to the right every 20 updates inside its strip
// (100, 100, 300 x 40). How it tells the step is the case's.
class Walker : public Widget {
public:
    enum Telling { STATE, MARK, NOTHING };
    Telling mTelling;
    int mStep = 0;
    explicit Walker(Telling telling) : mTelling(telling) { Resize(100, 100, 300, 40); }
    void Update() override
    {
        Widget::Update();
        if (gAppBase->mUpdateCount % 20 != 0 || mStep >= 20)
            return;
        mStep++;
        if (mTelling == MARK)
            MarkDirtyRect(Rect(10 * mStep - 10, 10, 30, 20));
    }
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(240, 200, 40));
        g->FillRect(10 * mStep, 10, 20, 20);
    }
    bool PictureState(std::vector<double>& state) override
    {
        if (mTelling == STATE)
            state.push_back(mStep);
        return true;
    }
};

// Shows how often it was drawn: every draw changes what the next one shows.
class DrawCounter : public Widget {
public:
    int mDraws = 0;
    DrawCounter() { Resize(500, 300, 40, 40); }
    void Draw(Graphics* g) override
    {
        mDraws++;
        g->SetColor(Color((mDraws * 40) & 255, 90, 200));
        g->FillRect(0, 0, mWidth, mHeight);
    }
    bool PictureState(std::vector<double>&) override { return true; }
};

// A square that changes once and tells it, while the present of the pass
// that draws the change is held back (as the loop does while the loading
// thread runs).
class HeldBack : public Widget {
public:
    bool mLit = false;
    HeldBack() { Resize(600, 100, 30, 30); }
    void Update() override
    {
        Widget::Update();
        if (gAppBase->mUpdateCount != 50)
            return;
        mLit = true;
        MarkDirty();
        gAppBase->mNextDrawTime = timeGetTime() + 25;
    }
    void Draw(Graphics* g) override
    {
        g->SetColor(mLit ? Color(250, 250, 250) : Color(20, 20, 120));
        g->FillRect(0, 0, mWidth, mHeight);
    }
    bool PictureState(std::vector<double>&) override { return true; }
};

// Paints a patch straight onto the display's primary at update 150, below
// every widget and present: as a fault of the present or of the cursor's
// drawing would leave old pixels on the screen (until the whole present that
// comes once a second where nothing else is presented).
class ScreenScribbler : public Widget {
public:
    ScreenScribbler() { Resize(0, 0, 1, 1); }
    void Update() override
    {
        Widget::Update();
        DDInterface* display = gAppBase->mDDInterface;
        if (gAppBase->mUpdateCount != 150 || !display || !display->mPrimarySurface)
            return;
        POINT origin = {0, 0};
        ClientToScreen(gAppBase->mHWnd, &origin);
        EnterCriticalSection(&display->mCritSect);
        for (int y = 400; y < 410; y++)
            for (int x = 300; x < 312; x++)
                display->mPrimarySurface->DebugSetPixel(origin.x + x, origin.y + y, 0xF0F0F0u);
        LeaveCriticalSection(&display->mCritSect);
    }
    bool PictureState(std::vector<double>&) override { return true; }
};

class CheckedApp : public LumoAppBase {
public:
    std::function<std::vector<Widget*>()> mMake;
    std::vector<std::unique_ptr<Widget>> mWidgets;

    explicit CheckedApp(std::function<std::vector<Widget*>()> make) : mMake(std::move(make))
    {
        mWidth = kW;
        mHeight = kH;
    }
    ~CheckedApp() override
    {
        for (auto& w : mWidgets)
            mWidgetManager->RemoveWidget(w.get());
    }
    bool HandleChangeDir(const char*) override { return true; }
    void InitFinished() override
    {
        for (Widget* w : mMake()) {
            mWidgets.emplace_back(w);
            mWidgetManager->AddWidget(w);
        }
    }
};

// Records a session of the widgets that runs 300 updates and replays it.
struct Session {
    DemoRun recorded, replayed;
};

Session RunSession(std::function<std::vector<Widget*>()> make)
{
    DemoHarness harness([make]() -> LumoAppBase* { return new CheckedApp(make); });
    harness.mCheckRedraws = true;
    harness.mRedrawFaultsFail = false;
    harness.mReplayDraws = true;
    DemoScript script;
    script.Close(300);
    Session session;
    session.recorded = harness.Record(script, 400);
    session.replayed = harness.Replay(400);
    return session;
}

std::string AllFaults(const DemoRun& run)
{
    std::string all;
    for (const std::string& f : run.mRedrawFaults)
        all += "\n" + f;
    return all;
}

TEST(RedrawCheckTest, WidgetsThatTellTheirChangesPassAndTheCheckRan)
{
    for (Walker::Telling telling : {Walker::STATE, Walker::MARK}) {
        SCOPED_TRACE(telling);
        const Session s = RunSession([telling] { return std::vector<Widget*>{new Ground, new Walker(telling)}; });
        for (const DemoRun* run : {&s.recorded, &s.replayed}) {
            EXPECT_TRUE(run->mRedrawFaults.empty()) << AllFaults(*run);
            // Every step's pass drew a part only, and was checked.
            EXPECT_GT(run->mRedrawPassesChecked, 100);
        }
        EXPECT_EQ(DemoHarness::Compare(s.recorded, s.replayed), "");
    }
}

TEST(RedrawCheckTest, AChangeNoWidgetToldIsNamedWithItsUpdatePartAndWidget)
{
    const Session s = RunSession([] { return std::vector<Widget*>{new Ground, new Walker(Walker::NOTHING)}; });
    const DemoRun& run = s.recorded;
    ASSERT_FALSE(run.mRedrawFaults.empty());
    // The first step at update 20: the window keeps the square where it was
    // drawn first, the full redraw shows it a step on; the part round both.
    const std::string& first = run.mRedrawFaults.front();
    const int update = std::atoi(first.c_str() + first.find("update ") + 7);
    EXPECT_TRUE(update == 20 || update == 21) << first;
    EXPECT_NE(first.find("in (100, 110, 30x20)"), std::string::npos) << first;
    EXPECT_NE(first.find("shown there: (anonymous namespace)::Ground, (anonymous namespace)::Walker;"), std::string::npos) << first;
    EXPECT_NE(first.find("the pass drew there: nothing"), std::string::npos) << first;
    // It stays wrong at every pass from then on (the passes before the first
    // step are at most one an update).
    EXPECT_GE((int)run.mRedrawFaults.size(), run.mRedrawPassesChecked - 20);
}

TEST(RedrawCheckTest, ADrawThatChangesWhatTheNextDrawShowsIsFound)
{
    const Session s = RunSession([] { return std::vector<Widget*>{new Ground, new DrawCounter, new Walker(Walker::STATE)}; });
    ASSERT_FALSE(s.recorded.mRedrawFaults.empty());
    EXPECT_NE(s.recorded.mRedrawFaults.front().find("in (500, 300, 40x40)"), std::string::npos)
        << s.recorded.mRedrawFaults.front();
    EXPECT_NE(s.recorded.mRedrawFaults.front().find("DrawCounter"), std::string::npos);
}

TEST(RedrawCheckTest, AScreenThatDiffersFromTheFramesPresentedIsFound)
{
    const Session s = RunSession([] { return std::vector<Widget*>{new Ground, new ScreenScribbler}; });
    const DemoRun& run = s.recorded;
    ASSERT_FALSE(run.mRedrawFaults.empty());
    const std::string& first = run.mRedrawFaults.front();
    EXPECT_NE(first.find("the screen differs from the frames the window was handed in (300, 400, 12x10) (120 pixels"),
              std::string::npos)
        << first;
    // From the scribble until the next whole present, and never after it.
    for (const std::string& fault : run.mRedrawFaults) {
        const int update = std::atoi(fault.c_str() + fault.find("update ") + 7);
        EXPECT_GE(update, 150) << fault;
        EXPECT_LE(update, 260) << fault;
    }
    EXPECT_GE(run.mRedrawFaults.size(), 10u);
}

TEST(RedrawCheckTest, APartDrawnWhileThePresentIsHeldBackReachesTheWindowWithTheNextPresent)
{
    const Session s = RunSession([] { return std::vector<Widget*>{new Ground, new HeldBack}; });
    EXPECT_TRUE(s.recorded.mRedrawFaults.empty()) << AllFaults(s.recorded);
    EXPECT_GT(s.recorded.mRedrawPassesChecked, 100);
}

} // namespace
