// The redraw check on recorded sessions of a small application: widgets that
// tell their changes pass it; a widget that changes its picture without
// telling, and a draw that changes what the next draw shows, fail it, each
// fault naming its update, the part that differs and the widget's class.
#include "support/DemoHarness.h"

#include "app/LumoAppRedrawCheck.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/video/d3d.h"
#include "widgets/DrawnState.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
// (100, y, 300 x 40), y 100 unless given. How it tells the step is the case's.
class Walker : public Widget {
public:
    enum Telling { STATE, MARK, NOTHING };
    Telling mTelling;
    int mStep = 0;
    explicit Walker(Telling telling, int y = 100) : mTelling(telling) { Resize(100, y, 300, 40); }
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

// Paints a patch (300, 400, 12 x 10 unless given) straight onto the
// display's primary at update 150, below every widget and present: as a fault
// of the present or of the cursor's drawing would leave old pixels on the
// screen (until the whole present that comes once a second where nothing else
// is presented).
class ScreenScribbler : public Widget {
public:
    std::vector<Rect> mPatches;
    explicit ScreenScribbler(std::vector<Rect> patches = {Rect(300, 400, 12, 10)}) : mPatches(std::move(patches))
    {
        Resize(0, 0, 1, 1);
    }
    void Update() override
    {
        Widget::Update();
        DDInterface* display = gAppBase->mDDInterface;
        if (gAppBase->mUpdateCount != 150 || !display || !display->mPrimarySurface)
            return;
        POINT origin = {0, 0};
        ClientToScreen(gAppBase->mHWnd, &origin);
        EnterCriticalSection(&display->mCritSect);
        for (const Rect& patch : mPatches)
            for (int y = patch.mY; y < patch.mY + patch.mHeight; y++)
                for (int x = patch.mX; x < patch.mX + patch.mWidth; x++)
                    display->mPrimarySurface->DebugSetPixel(origin.x + x, origin.y + y, 0xF0F0F0u);
        LeaveCriticalSection(&display->mCritSect);
    }
    bool PictureState(std::vector<double>&) override { return true; }
};

// Gives the display a 16 x 16 cursor picture, its hot spot at (200, 300), as
// the cursor thread would: each present then draws it onto the screen, and
// the screen's check leaves out where it lies.
class DrawnCursor : public Widget {
public:
    MemoryImage mPicture;
    DrawnCursor() { Resize(0, 0, 1, 1); }
    void Update() override
    {
        Widget::Update();
        DDInterface* display = gAppBase->mDDInterface;
        if (gAppBase->mUpdateCount != 1 || !display)
            return;
        mPicture.Create(16, 16);
        std::fill(mPicture.GetBits(), mPicture.GetBits() + 16 * 16, 0xFFE02020u);
        mPicture.BitsChanged();
        display->SetCursorImage(&mPicture);
        display->mNextCursorX = 200;
        display->mNextCursorY = 300;
    }
    ~DrawnCursor() override
    {
        if (gAppBase && gAppBase->mDDInterface)
            gAppBase->mDDInterface->SetCursorImage(nullptr);
    }
    bool PictureState(std::vector<double>&) override { return true; }
};

// Every 10 updates, logs a sum of what the display shows.
class ShownProbe : public Widget {
public:
    std::vector<uint8_t> mRows;
    ShownProbe() { Resize(0, 0, 1, 1); }
    void Update() override
    {
        Widget::Update();
        DDInterface* display = gAppBase->mDDInterface;
        int bytes = 0;
        Rect cursor;
        if (gAppBase->mUpdateCount % 10 != 0 || !display || !display->ReadShownFrame(mRows, bytes, cursor))
            return;
        uint64_t sum = 1469598103934665603ull;
        for (uint8_t b : mRows)
            sum = (sum ^ b) * 1099511628211ull;
        DemoHarness::Log("shown " + std::to_string(sum));
    }
    bool PictureState(std::vector<double>&) override { return true; }
};

// What a present sends, changed before it goes (a fault of the loop's own).
typedef std::function<void(int update, std::vector<Rect>& parts)> PartsFault;

class CheckedApp : public LumoAppBase {
public:
    std::function<std::vector<Widget*>()> mMake;
    std::vector<std::unique_ptr<Widget>> mWidgets;
    PartsFault mPartsFault;

    CheckedApp(std::function<std::vector<Widget*>()> make, PartsFault fault)
        : mMake(std::move(make)), mPartsFault(std::move(fault))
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
    void Redraw(Rect* area) override
    {
        if (mPartsFault && area)
            mPartsFault(mUpdateCount, mRedrawParts);
        LumoAppBase::Redraw(area);
    }
};

// Records a session of the widgets that runs 300 updates and replays it.
struct Session {
    DemoRun recorded, replayed;
};

Session RunSession(std::function<std::vector<Widget*>()> make, PartsFault fault = nullptr, bool check = true)
{
    DemoHarness harness([make, fault]() -> LumoAppBase* { return new CheckedApp(make, fault); });
    harness.mCheckRedraws = check;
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
            EXPECT_EQ(run->mRedrawSummary, "redraw check: " + std::to_string(run->mRedrawPassesChecked) +
                                               " draw passes checked (0 at 16 bits), 0 differed");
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
    // Each pass that found the screen changed counts as differing.
    EXPECT_NE(run.mRedrawSummary.find(", " + std::to_string(run.mRedrawFaults.size()) + " differed"), std::string::npos)
        << run.mRedrawSummary;
}

TEST(RedrawCheckTest, APartDrawnWhileThePresentIsHeldBackReachesTheWindowWithTheNextPresent)
{
    const Session s = RunSession([] { return std::vector<Widget*>{new Ground, new HeldBack}; });
    EXPECT_TRUE(s.recorded.mRedrawFaults.empty()) << AllFaults(s.recorded);
    EXPECT_GT(s.recorded.mRedrawPassesChecked, 100);
}

// A 10 x 10 square of the ground's grey that, without telling, has one colour
// channel raised by 40 for 30 updates from its start, then goes back.
class ChannelFlicker : public Widget {
public:
    int mShift, mStart;
    ChannelFlicker(int shift, int start, int x) : mShift(shift), mStart(start) { Resize(x, 300, 10, 10); }
    void Draw(Graphics* g) override
    {
        const int update = gAppBase->mUpdateCount;
        uint32_t rgb = 0x3C3C3Cu;
        if (update >= mStart && update < mStart + 30)
            rgb += 40u << mShift;
        g->SetColor(Color((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255));
        g->FillRect(0, 0, mWidth, mHeight);
    }
    bool PictureState(std::vector<double>&) override { return true; }
};

// A change in the red, green or blue of a pixel alone is a change.
TEST(RedrawCheckTest, AChangeInAnyOneColourChannelIsFound)
{
    const Session s = RunSession([] {
        return std::vector<Widget*>{new Ground, new ChannelFlicker(16, 30, 100), new ChannelFlicker(8, 100, 200),
                                    new ChannelFlicker(0, 170, 300)};
    });
    const struct {
        int start;
        const char* part;
    } flickers[] = {{30, "(100, 300, 10x10)"}, {100, "(200, 300, 10x10)"}, {170, "(300, 300, 10x10)"}};
    for (const auto& f : flickers) {
        int found = 0;
        for (const std::string& fault : s.recorded.mRedrawFaults) {
            const int update = std::atoi(fault.c_str() + fault.find("update ") + 7);
            if (update >= f.start && update < f.start + 30)
                found += fault.find(std::string("a full redraw in ") + f.part + " (100 pixels)") != std::string::npos;
        }
        EXPECT_GE(found, 20) << f.part << AllFaults(s.recorded);
    }
}

// A pass that drew two parts but whose present sent only one: the window
// keeps the old picture where the other was drawn, and that is what the
// check compares (not the whole surface, which holds both).
TEST(RedrawCheckTest, APartDrawnButNotSentIsFoundWhereItWasDrawn)
{
    const Session s = RunSession(
        [] { return std::vector<Widget*>{new Ground, new Walker(Walker::MARK), new Walker(Walker::MARK, 400)}; },
        [](int update, std::vector<Rect>& parts) {
            if (update < 40 || update > 41)
                return;
            const size_t before = parts.size();
            parts.erase(std::remove_if(parts.begin(), parts.end(), [](const Rect& r) { return r.mY >= 400; }),
                        parts.end());
            ASSERT_EQ(parts.size() + 1, before) << "one part of each strip";
        });
    const DemoRun& run = s.recorded;
    ASSERT_FALSE(run.mRedrawFaults.empty());
    const std::string& first = run.mRedrawFaults.front();
    const int update = std::atoi(first.c_str() + first.find("update ") + 7);
    EXPECT_TRUE(update == 40 || update == 41) << first;
    // The second strip's step: the square left at x 110 and drawn at x 120.
    EXPECT_NE(first.find("the window differs from a full redraw in (110, 410, 30x20) (400 pixels); shown there: "
                         "(anonymous namespace)::Ground, (anonymous namespace)::Walker; the pass drew there: "
                         "(110, 410, 30x20)"),
              std::string::npos)
        << first;
    EXPECT_EQ(first.find("(110, 110, 30x20)"), std::string::npos) << "the other strip's part lies elsewhere: " << first;
    // What the window was handed is what the screen shows.
    for (const std::string& fault : run.mRedrawFaults)
        EXPECT_EQ(fault.find("the screen differs"), std::string::npos) << fault;
}

// The check draws the whole tree again after a pass: what the window shows
// afterwards is what it would show without the check, even where the check
// found a fault (its full redraw would otherwise mend it on the screen).
TEST(RedrawCheckTest, TheCheckChangesNothingTheWindowShows)
{
    auto make = [] { return std::vector<Widget*>{new Ground, new Walker(Walker::NOTHING), new ShownProbe}; };
    const Session checked = RunSession(make);
    const Session unchecked = RunSession(make, nullptr, false);
    EXPECT_FALSE(checked.recorded.mRedrawFaults.empty());
    EXPECT_GE(checked.recorded.mLog.size(), 25u);
    EXPECT_EQ(checked.recorded.mLog, unchecked.recorded.mLog);
}

// The screen's check leaves out the cursor's picture only: patches on the
// cursor's rows from the column beside it on, and on its columns from the
// row below it on, are found.
TEST(RedrawCheckTest, AScreenThatDiffersBesideTheCursorOnItsRowsIsFound)
{
    const std::vector<Rect> patches = {Rect(208, 300, 12, 6), Rect(192, 308, 16, 2)};
    const Session s = RunSession(
        [patches] { return std::vector<Widget*>{new Ground, new DrawnCursor, new ScreenScribbler(patches)}; });
    const DemoRun& run = s.recorded;
    ASSERT_FALSE(run.mRedrawFaults.empty());
    const std::string& first = run.mRedrawFaults.front();
    EXPECT_NE(first.find("the screen differs from the frames the window was handed in (192, 300, 28x10) (104 pixels"),
              std::string::npos)
        << first;
    // The cursor's picture (hot spot at its centre) lay on those rows, ending
    // where the patch begins.
    const size_t at = first.find("the cursor's picture at (");
    ASSERT_NE(at, std::string::npos) << first;
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(first.c_str() + at, "the cursor's picture at (%d, %d, %dx%d)", &x, &y, &w, &h), 4) << first;
    EXPECT_EQ(w, 16) << first;
    EXPECT_EQ(h, 16);
    EXPECT_LE(y, 300);
    EXPECT_GE(y + h, 306);
    EXPECT_EQ(x + w, 208) << first;
    EXPECT_EQ(y + h, 308) << first;
}

// Draws nothing; notes which of the renderer's loops its draws ran under, in
// the passes and in the check's full redraws.
class LaneProbe : public Widget {
public:
    static int sPass[2], sCheck[2]; // by narrow (0) and wide (1)
    LaneProbe() { Resize(700, 500, 20, 20); }
    void Update() override
    {
        Widget::Update();
        MarkDirty();
    }
    void Draw(Graphics*) override { (gAppBase->mInDrawScreen ? sPass : sCheck)[D3DStandInUsesWideLanes()]++; }
    bool PictureState(std::vector<double>&) override { return true; }
};
int LaneProbe::sPass[2], LaneProbe::sCheck[2];

// Where the processor has the renderer's eight-pixel loops, the check's
// reference is drawn by the four-pixel ones, and the passes keep the wide.
TEST(RedrawCheckTest, TheReferenceIsDrawnByTheOtherFormOfTheRenderersLoops)
{
    LaneProbe::sPass[0] = LaneProbe::sPass[1] = LaneProbe::sCheck[0] = LaneProbe::sCheck[1] = 0;
    const Session s = RunSession([] { return std::vector<Widget*>{new Ground, new LaneProbe}; });
    EXPECT_TRUE(s.recorded.mRedrawFaults.empty()) << AllFaults(s.recorded);
    const bool wide = D3DStandInHasWideLanes();
    EXPECT_GT(LaneProbe::sPass[wide], 200);
    EXPECT_EQ(LaneProbe::sPass[!wide], 0);
    EXPECT_GT(LaneProbe::sCheck[0], 200);
    EXPECT_EQ(LaneProbe::sCheck[1], 0);
    EXPECT_EQ(D3DStandInUsesWideLanes(), wide);
}

} // namespace
