// A path written from the curve, started by start_path and run by the object
// motion: half-way through each span's time the object stands on the curve's
// mid-span point.
#include "CurveTestSupport.h"

#include "game/GameApp.h"
#include "quest/Quest.h"

#include <gtest/gtest.h>

#include <memory>

using Lumo::QICurve;
using Lumo::QuestObject;
using CurveTest::FillTimed;

namespace {

class CurveGame : public Lumo::GameApp {
public:
    bool HandleChangeDir(const char*) override { return true; }
};

class CurvePathMotion : public testing::Test {
protected:
    CurveGame mGame;
    std::unique_ptr<Lumo::Quest> mQuest{new Lumo::Quest(&mGame, 0)};

    QuestObject& Walker()
    {
        QuestObject& o = mQuest->mObjects[1];
        o.mIndex = 1;
        o.mName = "walker";
        o.mWidth = 10;
        o.mHeight = 10;
        o.mRotTarget = -1.0;
        mQuest->mObjectNames["walker"] = 1;
        mQuest->mObjectCount = 2;
        return o;
    }

    // The path started by the script word, which builds its segments from the
    // object's path lists.
    void StartPath(QuestObject& o)
    {
        mQuest->Execute("start_path walker");
        ASSERT_TRUE(o.mCrawling);
        ASSERT_FALSE(o.mPathSegments.empty());
    }

    // Runs the path tick by tick; at the middle of each span's time the
    // object is on the curve's sample at the middle of the span.
    void ExpectMidSpanPoints(QuestObject& o, QICurve& curve)
    {
        mQuest->mFrameTime = 1.0f;
        int clock = 0, start = curve.GetTime(0);
        const int spans = curve.GetSpanCount();
        ASSERT_GT(spans, 0);
        const int half = curve.GetSamplesPerSpan() / 2;
        for (int k = 0; k < spans; k++) {
            const int time = curve.GetTime(k + 1 == curve.GetPointCount() ? -1 : k + 1);
            while (clock < start + time / 2) {
                mQuest->AnimateObject(o);
                clock++;
            }
            const Lumo::CurvePoint mid = curve.mSamples[k * curve.GetSamplesPerSpan() + half];
            EXPECT_FLOAT_EQ((float)o.mX, (float)mid.x) << "span " << k;
            EXPECT_FLOAT_EQ((float)o.mY, (float)mid.y) << "span " << k;
            start += time;
        }
    }
};

} // namespace

TEST_F(CurvePathMotion, AWrittenOpenPathPassesTheMidSpanPoints)
{
    QICurve curve;
    FillTimed(curve, {{40, 60, 0}, {300, 90, 100}, {420, 300, 60}, {150, 380, 80}, {90, 200, 40}});
    QuestObject& o = Walker();
    curve.WriteObjectPath(&o);
    StartPath(o);
    ExpectMidSpanPoints(o, curve);
}

TEST_F(CurvePathMotion, AWrittenClosedPathPassesTheMidSpanPointsOfItsClosingSpan)
{
    QICurve curve;
    FillTimed(curve, {{100, 100, 0}, {400, 120, 80}, {380, 350, 120}, {130, 330, 60}}, true);
    curve.SetTime(-1, 90);
    QuestObject& o = Walker();
    curve.WriteObjectPath(&o);
    StartPath(o);
    ExpectMidSpanPoints(o, curve);
}
