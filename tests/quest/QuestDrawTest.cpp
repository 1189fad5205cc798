// The quest's drawing, by pixel probes on a software Graphics over an 800 x
// 600 picture: objects made with solid pictures and placed as the motion step
// places them, the fonts and the cursor strip replaced by small stand-ins.
#include "support/QuestFixture.h"

#include "game/config/ResourceIds.h"
#include "game/book/Page.h"
#include "game/screen/Spot.h"
#include "game/panel/MainPanel.h"
#include "game/panel/TutorialDialog.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "quest/particles/ParticleSystem.h"
#include "quest/particles/ParticleZephroAPI.h"
#include "widgets/WidgetManager.h"

#include "base/Common.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Lumo;

namespace QuestTest {

namespace {

constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kWhite = 0xFFFFFF;

// Every character a solid 8 x 10 block in the drawing colour, on the baseline.
class BlockFont : public Font {
public:
    BlockFont()
    {
        mAscent = 10;
        mHeight = 10;
    }
    int StringWidth(const std::string& text) override { return 8 * (int)text.size(); }
    int CharWidth(char) override { return 8; }
    int CharWidthKern(char, char) override { return 8; }
    std::vector<Color> mColors; // of every string drawn

    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect&) override
    {
        mColors.push_back(color);
        g->PushState();
        g->SetColor(color);
        g->FillRect(x, y - mAscent, StringWidth(text), mHeight);
        g->PopState();
    }
    Font* Duplicate() override { return new BlockFont(*this); }
};

// Counts its draws instead of drawing.
class CountingPanel : public MainPanel {
public:
    int mDraws = 0;
    explicit CountingPanel(GameApp* app) : MainPanel(app) {}
    void Draw(Graphics*) override { mDraws++; }
};

class QuestDrawTest : public QuestFixture {
protected:
    std::unique_ptr<MemoryImage> mScreen;
    std::vector<std::unique_ptr<MemoryImage>> mPictures;
    BlockFont mFont;
    Font* mSavedFont = nullptr;
    Image* mSavedCursor = nullptr;

    void SetUp() override
    {
        QuestFixture::SetUp();
        mScreen = std::make_unique<MemoryImage>();
        mScreen->Create(800, 600);
        mSavedFont = FONT_DEFAULT;
        mSavedCursor = IMAGE_CUR_LOUPE_ANI;
        FONT_DEFAULT = &mFont;
        mQuest->Reset();
        mQuest->mFirstDraw = false;
        mQuest->mBackground = Solid(800, 600, kBlue);
    }
    void TearDown() override
    {
        FONT_DEFAULT = mSavedFont;
        IMAGE_CUR_LOUPE_ANI = mSavedCursor;
        // The pictures leave the game object's list before it goes.
        mPictures.clear();
        mScreen.reset();
        QuestFixture::TearDown();
    }

    MemoryImage* Solid(int w, int h, uint32_t rgb, int columns = 1)
    {
        auto picture = std::make_unique<MemoryImage>();
        picture->Create(w, h);
        std::fill(picture->GetBits(), picture->GetBits() + w * h, 0xFF000000 | rgb);
        picture->BitsChanged();
        picture->mCols = columns;
        mPictures.push_back(std::move(picture));
        return mPictures.back().get();
    }
    // 40 by 20, the left half red, the right half green.
    MemoryImage* RedGreen()
    {
        MemoryImage* picture = Solid(40, 20, kRed);
        for (int y = 0; y < 20; y++)
            std::fill(picture->GetBits() + y * 40 + 20, picture->GetBits() + y * 40 + 40, 0xFF000000 | kGreen);
        picture->BitsChanged();
        return picture;
    }
    // A visible object with the picture, placed at (x, y) as the motion step
    // leaves a still, unscaled object.
    QuestObject& Make(const std::string& name, Image* picture, double x, double y)
    {
        mQuest->MakeObject(nullptr, name, false, false);
        QuestObject& o = mQuest->mObjects[mQuest->mItObject];
        o.SetImage(picture);
        Place(o, x, y);
        return o;
    }
    static void Place(QuestObject& o, double x, double y)
    {
        o.mX = o.mEffX = x;
        o.mY = o.mEffY = y;
        o.mEffScaleX = o.mEffScaleY = 1.0;
        o.mEffOpacity = o.mOpacity;
        o.mCorners[0] = {x, y};
        o.mCorners[1] = {x + o.mWidth, y};
        o.mCorners[2] = {x + o.mWidth, y + o.mHeight};
        o.mCorners[3] = {x, y + o.mHeight};
    }
    void DrawFrame()
    {
        Graphics g(mScreen.get());
        mQuest->Draw(&g);
    }
    uint32_t Raw(int x, int y) { return mScreen->GetBits()[y * 800 + x] & 0xFFFFFF; }
    // The colour at the point, to the three levels the filtered picture path may lose per channel.
    uint32_t At(int x, int y)
    {
        uint32_t p = Raw(x, y), out = 0;
        for (int shift : {0, 8, 16}) {
            int c = (p >> shift) & 0xFF;
            for (int level : {0, 0x80, 0xFF})
                if (std::abs(c - level) <= 3)
                    c = level;
            out |= (uint32_t)c << shift;
        }
        return out;
    }
    // A picture that differs from pixel to pixel: it shows a part drawn out of place.
    MemoryImage* Noise(int w, int h)
    {
        MemoryImage* picture = Solid(w, h, kBlue);
        for (int i = 0; i < w * h; i++)
            picture->GetBits()[i] = 0xFF000000u | (uint32_t)((i * 2654435761u) >> 8);
        picture->BitsChanged();
        return picture;
    }
    // The pixels the manager's last pass drew.
    static int64_t DrawnPixels(WidgetManager* manager)
    {
        int64_t drawn = 0;
        for (const Rect& area : manager->mDrawnAreas)
            drawn += (int64_t)area.mWidth * area.mHeight;
        return drawn;
    }
    // The first pixel where the screen the passes built differs from the whole
    // tree drawn again (which it then shows); empty when none does.
    std::string DiffFromWholeRedraw(WidgetManager* manager)
    {
        std::vector<uint32_t> screen(mScreen->GetBits(), mScreen->GetBits() + 800 * 600);
        manager->MarkAllDirty();
        manager->DrawScreen();
        for (size_t i = 0; i < screen.size(); i++)
            if (screen[i] != mScreen->GetBits()[i])
                return "pixel " + std::to_string(i % 800) + "," + std::to_string(i / 800) + " differs";
        return "";
    }
};

TEST_F(QuestDrawTest, ObjectsLieOverTheBackgroundInDrawingOrder)
{
    Make("a", Solid(40, 40, kRed), 100, 100);
    Make("b", Solid(40, 40, kGreen), 120, 120);
    DrawFrame();
    EXPECT_EQ(At(50, 50), kBlue);
    EXPECT_EQ(At(105, 105), kRed);
    EXPECT_EQ(At(130, 130), kGreen); // b over a
    EXPECT_EQ(At(159, 159), kGreen);
    EXPECT_EQ(At(160, 160), kBlue);

    // A hidden object draws nothing; a group or a hint set is never drawn by the scene.
    Make("hidden", Solid(10, 10, kWhite), 300, 300).mVisible = false;
    Make("group", Solid(10, 10, kWhite), 320, 300).mGroupTag = 1;
    Make("hints", Solid(10, 10, kWhite), 340, 300).mGroupTag = 2;
    DrawFrame();
    for (int x : {305, 325, 345})
        EXPECT_EQ(At(x, 305), kBlue) << x;
}

TEST_F(QuestDrawTest, PictureTransforms)
{
    // Scale 2 from the drawn corner; half opacity tints the picture half through.
    QuestObject& big = Make("big", Solid(20, 20, kRed), 100, 100);
    big.mEffScaleX = big.mEffScaleY = 2.0;
    QuestObject& faint = Make("faint", Solid(20, 20, kWhite), 300, 100);
    faint.mEffOpacity = 0.5;
    // An animated strip shows the cel of its frame only.
    MemoryImage* strip = Solid(40, 10, kGreen, 2);
    std::fill(strip->GetBits(), strip->GetBits() + 40 * 10, 0xFF000000 | kGreen);
    for (int y = 0; y < 10; y++)
        std::fill(strip->GetBits() + y * 40 + 20, strip->GetBits() + y * 40 + 40, 0xFF000000 | kRed);
    strip->BitsChanged();
    QuestObject& anim = Make("anim", strip, 500, 100);
    anim.mWidth = 20;
    anim.mAnimated = true;
    anim.mFrame = 1.7;
    DrawFrame();
    EXPECT_EQ(At(101, 101), kRed);
    EXPECT_EQ(At(138, 138), kRed);
    EXPECT_EQ(At(142, 142), kBlue);
    EXPECT_EQ(At(310, 110), 0x8080FFu); // white at 128 over blue
    EXPECT_EQ(At(505, 105), kRed);
    EXPECT_EQ(At(525, 105), kBlue);
}

TEST_F(QuestDrawTest, ATurnedPictureIsDrawnTurnedAboutItsCentre)
{
    // 40 by 20 at (300, 300), left half red, right half green, turned about its
    // centre (320, 310); angles turn counter-clockwise on the screen.
    MemoryImage* picture = RedGreen();
    struct Case {
        double rotation;
        uint32_t above, below, left, right; // at (320, 295), (320, 325), (305, 310), (335, 310)
    } cases[] = {
        {0, kBlue, kBlue, kRed, kGreen},
        {90, kGreen, kRed, kBlue, kBlue},
        {180, kBlue, kBlue, kGreen, kRed},
        {270, kRed, kGreen, kBlue, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        QuestObject& o = Make("turned", picture, 300, 300);
        // The motion step turns the quad about the centre; the drawing turns the
        // picture about the quad's first corner.
        o.mRotating = true;
        o.mRotation = c.rotation;
        o.UpdateOwnTransform();
        DrawFrame();
        EXPECT_EQ(At(320, 295), c.above);
        EXPECT_EQ(At(320, 325), c.below);
        EXPECT_EQ(At(305, 310), c.left);
        EXPECT_EQ(At(335, 310), c.right);
        o.mVisible = false;
        o.mName = "done";
    }
}

TEST_F(QuestDrawTest, FarOrHugeObjectsDrawNothingOutsideTheClip)
{
    // A picture scaled, turned or moved past what the drawing forms hold: the frame
    // stays inside the Graphics' clip, and an object far off the screen is not drawn.
    struct Case {
        std::vector<std::string> statements; // on the object "a"
        // Whether it still covers its own place (330, 280); a strip 1e23 pixels long
        // is placed to far less than a pixel, so where it crosses the clip is open.
        enum { kDrawn, kOff, kEither } home;
    } cases[] = {
        {{"rescale a 20000000 20000000", "rotate a 30"}, Case::kDrawn},
        {{"scale a 5000000000 1", "rotate a 30"}, Case::kDrawn},
        {{"rescale a 99999999999999999999999 1", "rotate a 30"}, Case::kEither},
        {{"tport a 0 2147483647", "rescale a 2 1"}, Case::kOff},
        {{"tport a -99999999999 99999999999", "rotate a 30"}, Case::kOff},
        {{"tport a 99999999999 0"}, Case::kOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements[0]);
        QuestObject& o = Make("a", Solid(64, 64, kRed), 300, 250);
        for (const std::string& statement : c.statements)
            Exec(statement);
        mQuest->mFrameTime = 1.0f;
        mQuest->AnimateObject(o);
        std::fill(mScreen->GetBits(), mScreen->GetBits() + 800 * 600, 0u);
        mScreen->BitsChanged();
        Graphics g(mScreen.get());
        const Rect clip(280, 230, 120, 100);
        g.ClipRect(clip.mX, clip.mY, clip.mWidth, clip.mHeight);
        mQuest->Draw(&g);
        int outside = 0;
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++)
                if (!clip.Contains(Point(x, y)))
                    outside += mScreen->GetBits()[y * 800 + x] != 0;
        EXPECT_EQ(outside, 0);
        if (c.home != Case::kEither) {
            EXPECT_EQ(At(330, 280), c.home == Case::kDrawn ? kRed : kBlue);
        }
        // The next case's "a" is a fresh object.
        o.mName = "done";
        o.mOpacity = 0.0;
        o.mVisible = false;
    }
    EXPECT_EQ(TakeErrors(), std::vector<std::string>());
}

TEST_F(QuestDrawTest, StringsByOpacity)
{
    mQuest->MakeString("$half", "ab");
    mQuest->MakeString("$full", "ab");
    mQuest->MakeString("$none", "ab");
    QuestString* half = mQuest->GetStringRecord("$half");
    QuestString* full = mQuest->GetStringRecord("$full");
    QuestString* none = mQuest->GetStringRecord("$none");
    half->mColor = full->mColor = none->mColor = Color(255, 255, 255, 255);
    half->mOpacity = 0.5;
    full->mOpacity = 1.0;
    none->mOpacity = 0.0;
    half->mX = 100, half->mY = 100;
    full->mX = 200, full->mY = 100;
    none->mX = 300, none->mY = 100;
    DrawFrame();
    // 255 x 0.5 = 127.5 rounds to the even 128: white at 128 over blue.
    EXPECT_EQ(At(104, 105), 0x8080FFu);
    ASSERT_EQ(mFont.mColors.size(), 2u);
    EXPECT_EQ(mFont.mColors[0].mAlpha, 128);
    EXPECT_EQ(mFont.mColors[1], Color(255, 255, 255, 255));
    EXPECT_EQ(At(204, 105), kWhite);
    EXPECT_EQ(At(304, 105), kBlue);

    // Not while the quest is drawn into a picture.
    mQuest->mScreenshot = true;
    DrawFrame();
    EXPECT_EQ(At(204, 105), kBlue);
}

TEST_F(QuestDrawTest, FullCoverDrawsOnlyThePreDrawPass)
{
    mApp->mPage = new Page(mApp);
    mApp->mPage->mFadeBlur = 1.0f;
    Make("a", Solid(40, 40, kRed), 100, 100);
    mQuest->mFirstDraw = true;
    DrawFrame();
    // Every picture once at the origin, nothing else.
    EXPECT_FALSE(mQuest->mFirstDraw);
    EXPECT_EQ(At(5, 5), kRed);
    EXPECT_EQ(At(105, 105), 0u);
    mApp->mPage->mFadeBlur = 0.99f;
    DrawFrame();
    EXPECT_EQ(At(105, 105), kRed);
    EXPECT_EQ(At(5, 5), kBlue);

    // Drawing nothing under the page, the scene hides nothing below it, even
    // with an opaque background of its size; it does again as the page goes.
    mQuest->Resize(0, 0, 800, 600);
    mQuest->mBackground = Solid(800, 600, kBlue);
    EXPECT_TRUE(mQuest->IsOpaque());
    mApp->mPage->mFadeBlur = 1.0f;
    EXPECT_FALSE(mQuest->IsOpaque());
}

TEST_F(QuestDrawTest, PanelAtItsPlaceOnlyWhileTheInventoryIsShown)
{
    auto* panel = new CountingPanel(mApp);
    delete mApp->mMainPanel;
    mApp->mMainPanel = panel;
    mQuest->MakeObject(nullptr, "_MAIN_PANEL", false, false);
    mQuest->mObjects[mQuest->mItObject].mSpecialKind = 1;
    mQuest->mInventoryShown = true;
    DrawFrame();
    EXPECT_EQ(panel->mDraws, 1);
    mQuest->mInventoryShown = false;
    DrawFrame();
    EXPECT_EQ(panel->mDraws, 1);
    mQuest->mInventoryShown = true;
    mQuest->mScreenshot = true;
    DrawFrame();
    EXPECT_EQ(panel->mDraws, 1);
}

TEST_F(QuestDrawTest, HintOverEveryMemberOrTheChosenOne)
{
    QuestObject& a = Make("a", Solid(40, 40, kRed), 100, 100);
    QuestObject& b = Make("b", Solid(40, 40, kRed), 300, 100);
    QuestObject& hint = Make("hints", Solid(10, 10, kGreen), 0, 0);
    hint.mGroupTag = 2;
    hint.mMembers[0] = &a;
    hint.mMembers[1] = &b;
    hint.mMemberCount = 2;
    mQuest->mHintObject = hint.mIndex;
    mQuest->mHintCountdown = 50.0;

    // Every member: centred over each (x + (0 - 5) + 20).
    mQuest->mHintMode = 1;
    DrawFrame();
    EXPECT_EQ(At(120, 120), kGreen);
    EXPECT_EQ(At(320, 120), kGreen);
    EXPECT_EQ(At(112, 112), kRed);

    // The chosen member only; gone, and forgotten, once it hides.
    mQuest->mHintMode = 0;
    mQuest->mHintChosen = b.mIndex;
    DrawFrame();
    EXPECT_EQ(At(120, 120), kRed);
    EXPECT_EQ(At(320, 120), kGreen);
    b.mVisible = false;
    DrawFrame();
    EXPECT_EQ(At(320, 120), kBlue);
    EXPECT_EQ(mQuest->mHintChosen, -1);

    // A member that may be hinted while hidden keeps the hint.
    b.mHintShown = true;
    mQuest->mHintChosen = b.mIndex;
    DrawFrame();
    EXPECT_EQ(At(320, 120), kGreen);

    // Nothing once the hint timer ran out.
    mQuest->mHintCountdown = 0.0;
    DrawFrame();
    EXPECT_EQ(At(320, 120), kBlue);
}

TEST_F(QuestDrawTest, ScrollingPictureWrapsInsideItsPeriod)
{
    MemoryImage* picture = RedGreen();
    QuestObject& o = Make("scroll", picture, 100, 100);
    o.mScrolling = true;
    o.mScrollPeriodWidth = 40;
    o.mScrollPeriodHeight = 20;

    // At offsets 0, 0 the picture once, unshifted.
    DrawFrame();
    EXPECT_EQ(At(100, 100), kRed);
    EXPECT_EQ(At(139, 119), kGreen);
    EXPECT_EQ(At(140, 110), kBlue);
    EXPECT_EQ(At(110, 120), kBlue);

    // Shifted by 10 across: the right end comes round to the left.
    o.mScrollOffsetX = 10;
    DrawFrame();
    EXPECT_EQ(At(105, 110), kGreen);
    EXPECT_EQ(At(115, 110), kRed);
    EXPECT_EQ(At(135, 110), kGreen);
    EXPECT_EQ(At(140, 110), kBlue);
}

TEST_F(QuestDrawTest, AScrollFasterThanItsPeriodOrInAHugeOneStillShowsThePicture)
{
    MemoryImage* picture = RedGreen();
    struct Case {
        const char* statement;
        int frames;
        long long period, offset; // the offset after the frames
    } cases[] = {
        {"scroll a 100 0", 9, 40, 20},                           // 900 across a period of 40
        {"scroll a 12 0", 3, 40, 36},
        {"scroll a -5 0 2147483647 20", 1, 2147483647, 2147483642}, // the left end past the int range
        {"scroll a 99999999999 0 2147483647 20", 1, 2147483647, 1215752237},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        QuestObject& o = Make("a", picture, 100, 100);
        Exec(c.statement);
        mQuest->mFrameTime = 1.0f;
        for (int i = 0; i < c.frames; i++)
            mQuest->AnimateObject(o);
        EXPECT_EQ(o.mScrollOffsetX, (double)c.offset);
        DrawFrame();
        // Column x of the box shows the picture's column (x - offset) mod period, or
        // the background where that lies past the picture in a longer period.
        for (int x = 0; x < 40; x++) {
            const long long column = ((x - c.offset) % c.period + c.period) % c.period;
            const uint32_t want = column < 20 ? kRed : column < 40 ? kGreen : kBlue;
            EXPECT_EQ(At(100 + x, 110), want) << x;
        }
        o.mName = "done";
        o.mOpacity = 0.0;
        o.mVisible = false;
    }
    EXPECT_EQ(TakeErrors(), std::vector<std::string>());
}

// A scene at rest whose objects turn, scroll, move and flicker marks only
// their places: each draw pass covers a small part of the screen, nothing
// below the scene's opaque background is drawn, and the screen equals a whole
// redraw after every pass.
TEST_F(QuestDrawTest, ASceneRedrawsOnlyWhatMovedAndTheScreenEqualsAWholeRedraw)
{
    class Below : public Widget {
    public:
        int mDraws = 0;
        void Draw(Graphics* g) override
        {
            mDraws++;
            g->SetColor(Color(255, 0, 255));
            g->FillRect(0, 0, mWidth, mHeight);
        }
    } below;
    below.Resize(0, 0, 800, 600);
    WidgetManager* manager = mApp->mWidgetManager;
    manager->AddWidget(&below);
    manager->PlaceBelow(&below, mQuest);
    manager->mScreenImage = mScreen.get();
    mQuest->Resize(0, 0, 800, 600);
    MemoryImage* background = Noise(800, 600);
    mQuest->mBackground = background;
    ASSERT_TRUE(mQuest->IsOpaque());

    Make("fern", RedGreen(), 100, 300);
    Make("water", RedGreen(), 400, 450);
    MemoryImage* strip = Solid(40, 10, kGreen, 2);
    for (int y = 0; y < 10; y++)
        std::fill(strip->GetBits() + y * 40 + 20, strip->GetBits() + y * 40 + 40, 0xFF000000 | kRed);
    strip->BitsChanged();
    Make("candle", strip, 600, 200);
    Make("moth", Solid(30, 20, kWhite), 200, 80);
    ASSERT_TRUE(Exec("oscillate fern 30 300"));
    ASSERT_TRUE(Exec("scroll water -0.3 0"));
    ASSERT_TRUE(Exec("animate candle 2"));
    ASSERT_TRUE(Exec("play_anim candle 50 looped"));
    Step();
    ASSERT_TRUE(manager->DrawScreen()); // the first pass draws the scene whole
    below.mDraws = 0;

    int passes = 0;
    for (int frame = 0; frame < 40; frame++) {
        QuestObject& moth = mQuest->mObjects[mQuest->FindObject("moth")];
        Place(moth, 200 + frame * 1.5, 80 + frame * 0.25);
        Step();
        if (!manager->DrawScreen())
            continue;
        passes++;
        EXPECT_LT(DrawnPixels(manager), 800 * 600 / 10) << "frame " << frame;
        EXPECT_EQ(DiffFromWholeRedraw(manager), "") << "frame " << frame;
    }
    EXPECT_GE(passes, 30);
    EXPECT_EQ(0, below.mDraws);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>());

    // A background smaller than the scene or with a see-through pixel hides
    // nothing; without one, what lies below is drawn.
    mQuest->mBackground = Solid(800, 599, kBlue);
    EXPECT_FALSE(mQuest->IsOpaque());
    background->GetBits()[1234] &= 0x00FFFFFFu;
    background->BitsChanged();
    mQuest->mBackground = background;
    EXPECT_FALSE(mQuest->IsOpaque());
    mQuest->mBackground = nullptr;
    EXPECT_FALSE(mQuest->IsOpaque());
    Step();
    ASSERT_TRUE(manager->DrawScreen());
    EXPECT_EQ(1, below.mDraws);
    manager->RemoveWidget(&below);
    manager->mScreenImage = nullptr;
}

// Live particles and the hint mark only where they were painted and are
// painted now, not the whole scene: the sample's sparkle appears, drifts and
// dies out, its object moves (and the sparkle with it) and hides, a system is
// replaced, and the hint's glow and sparkle show over two members, the
// sparkle moved over each in turn. After every pass the screen equals a whole
// redraw; while one sparkle lives at rest a pass draws a small part.
TEST_F(QuestDrawTest, LiveParticlesAndTheHintMarkOnlyWhereTheyArePainted)
{
    CopyGreenhousePictures();
    WidgetManager* manager = mApp->mWidgetManager;
    manager->mScreenImage = mScreen.get();
    mQuest->Resize(0, 0, 800, 600);
    MemoryImage* background = Noise(800, 600);
    mQuest->mBackground = background;
    std::srand(5);
    Make("lamp", Solid(30, 30, kRed), 200, 200);
    Make("fern", RedGreen(), 500, 350);
    Make("hints", Solid(50, 50, kWhite), 0, 0).mGroupTag = kHintSet;
    for (const char* statement :
         {"add_ps lamp particles/sparkle.xml center", "add_ps fern particles/sparkle.xml center",
          "set_ps_play_time fern 40", "add_ps hints particles/sparkle.xml center",
          "set_hint fern hints", "set_hint lamp hints", "hint hints all 60"})
        ASSERT_TRUE(Exec(statement)) << statement;
    ASSERT_EQ(TakeErrors(), std::vector<std::string>());
    Step();
    ASSERT_TRUE(manager->DrawScreen()); // the first pass draws the scene whole

    auto object = [this](const char* name) -> QuestObject& { return mQuest->mObjects[mQuest->FindObject(name)]; };
    int atRest = 0, lit = 0;
    // Two ticks a pass: the sparkle lives 50 to 140 ticks.
    for (int frame = 0; frame < 110; frame++) {
        if (frame == 30) {
            ASSERT_TRUE(Exec("play_ps fern"));
            mQuest->mHintCountdown = 60.0; // the hint button
        }
        if (frame == 45)
            Place(object("lamp"), 260, 120); // the hint over it follows
        if (frame == 65) {
            ASSERT_TRUE(Exec("hide lamp"));
        }
        if (frame == 75) {
            ASSERT_TRUE(Exec("add_ps fern particles/sparkle.xml center"));
        }
        if (frame == 95)
            Place(object("fern"), 560, 380);
        Step(2);
        ASSERT_TRUE(manager->DrawScreen()) << "frame " << frame; // a particle moves in every frame here
        // The lamp's sparkle alone, before the fern's plays and the hint comes.
        if (frame >= 10 && frame < 30) {
            EXPECT_LT(DrawnPixels(manager), 800 * 600 / 20) << "frame " << frame;
            atRest++;
        }
        EXPECT_EQ(DiffFromWholeRedraw(manager), "") << "frame " << frame;
        // The sparkle is on the screen round the lamp.
        for (int y = 170; y < 260; y++)
            for (int x = 170; x < 260; x++)
                lit += (mScreen->GetBits()[y * 800 + x] & 0xFFFFFF) != (background->GetBits()[y * 800 + x] & 0xFFFFFF) &&
                       !(x >= 200 && x < 230 && y >= 200 && y < 230);
    }
    EXPECT_EQ(atRest, 20);
    EXPECT_GT(lit, 1000);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>());
    manager->mScreenImage = nullptr;
}

// What changes alone over a still scene, with nothing else of the scene
// moving, reaches the screen: after every pass the screen the passes built
// equals the whole scene drawn again, and the change shows on it. The scene:
// a lamp (red, 40 x 40 at 100, 100) and a fern (40 x 20 at 300, 300) over a
// background of noise.
TEST_F(QuestDrawTest, WhatChangesAloneOverAStillSceneIsRedrawn)
{
    QuestString* text = nullptr;
    Image* const savedPictures[4] = {IMAGE_W_SIMPLE, IMAGE_BR_SIMPLE, IMAGE_B_FORE, IMAGE_HUD_SPOT_LIGHT};
    auto object = [this](const char* name) -> QuestObject& { return mQuest->mObjects[mQuest->FindObject(name)]; };
    auto point = [this](int x, int y) {
        mApp->mWidgetManager->mLastMouseX = x;
        mApp->mWidgetManager->mLastMouseY = y;
    };
    // The lamp is "old lamp" to the hover, its label typed from HIN = 40
    // updates on to HN = 10 and faded over HOUT = 20, beside the pointer
    // (HDRX 10, HDY 20; 8 pixels a letter); a hand over it, or the loupe.
    auto labelled = [this, &object](char letter) {
        GameConfig& c = mApp->mConfig;
        c.HIN = 40, c.HN = 10, c.HOUT = 20, c.HDRX = 10, c.HDLX = -10, c.HDY = 20, c.H_LR = 400;
        mApp->mCustomCursors = false;
        object("lamp").mDisplayName = "old lamp";
        object("lamp").mHighlightKind = 1;
        object("lamp").mHighlightLetter = letter;
    };
    auto aText = [this, &text] {
        mQuest->MakeString("$s", "abc");
        text = mQuest->GetStringRecord("$s");
        text->mColor = Color(255, 255, 255, 255);
        text->mOpacity = 1.0;
        text->mX = 500, text->mY = 400, text->mWrapWidth = 200;
    };
    // The spot's place, 60 x 60 about (600, 200).
    auto aSpot = [this] {
        IMAGE_HUD_SPOT_LIGHT = Solid(10, 10, kWhite);
        if (!mApp->mSpot)
            mApp->mSpot = new c_Spot(mApp);
        ASSERT_TRUE(Exec("make_spec_obj spot"));
        QuestObject& spot = mQuest->mObjects[mQuest->FindObject("_SPOT")];
        spot.mWidth = spot.mHeight = 60;
        ASSERT_TRUE(Exec("tport _SPOT 600 200"));
    };
    struct Change {
        const char* what;
        std::function<void()> setUp;      // before the first pass
        std::function<void(int)> update;  // before each update
        int updates;
        Point probe;                      // where the change shows
    };
    const Change changes[] = {
        // The child lies beside its parent, whose own area alone changes.
        {"a child of a fading parent",
         [this] {
             Make("child", Solid(20, 20, kGreen), 200, 100);
             ASSERT_TRUE(Exec("set_parent child lamp"));
         },
         [this](int u) { ASSERT_TRUE(Exec(FormatString("opacity lamp %g", 0.9 - 0.1 * u))); }, 8, Point(-1, -1)},
        // Its last letter shows from 30 updates on, and stays past 40.
        {"the hover label typed under a still pointer",
         [&] {
             labelled('h');
             point(120, 120);
         },
         [](int) {}, 45, Point(190, 135)},
        {"the hover label fading under a still pointer",
         [&] {
             labelled('h');
             point(120, 120);
             Step(45);
         },
         [&](int u) {
             if (u == 0)
                 point(600, 500);
         },
         22, Point(150, 135)},
        // The tip's next button (60 x 30 at 20, 80 in the tip) slides by
        // BDY = 10 over 1 / BDT = 10 updates while the pointer rests on it.
        {"the tutorial tip's next button under a still pointer",
         [&] {
             GameConfig& c = mApp->mConfig;
             c.DCBX = 20, c.DCBW = 60, c.EBY = 80, c.EBH = 30, c.BDY = 10, c.BDT = 0.1, c.TUT_BTNTEXT_X = 5,
             c.LBTY = 15, c.bfrx = 0, c.bfy = 0;
             IMAGE_W_SIMPLE = Solid(200, 120, kWhite);
             IMAGE_BR_SIMPLE = Solid(40, 20, kGreen);
             IMAGE_B_FORE = nullptr;
             auto* tip = new TutorialDialog(mApp);
             tip->mTextFont = tip->mCaptionFont = &mFont;
             delete mApp->mTutorialDialog;
             mApp->mTutorialDialog = tip;
             ASSERT_TRUE(Exec("make_spec_obj tut_dlg"));
             ASSERT_TRUE(Exec("tport _TUT_DLG 400 100"));
             mQuest->mTutorialAnchor = mQuest->GetObjectRecord("_TUT_DLG");
             mQuest->MakeString("$tip", "Tip");
             mQuest->GetStringRecord("$tip")->mMode = 2;
             mQuest->GetStringRecord("$tip")->mWrapWidth = 150;
             ASSERT_TRUE(Exec("tutorial $tip"));
             point(440, 190);
             Step();
             mQuest->MouseMove(440, 190);
             ASSERT_TRUE(tip->mOver);
         },
         [](int) {}, 12, Point(465, 198)},
        {"a text fading", aText, [&](int u) { text->mOpacity = 0.9 - 0.1 * u; }, 8, Point(505, 405)},
        {"a text's colour", aText, [&](int u) { text->mColor = Color(255, 255 - 20 * u, 255, 255); }, 8, Point(505, 405)},
        {"a text's words", aText, [&](int u) { text->mText = u == 0 ? "abcdefgh" : text->mText; }, 3, Point(550, 405)},
        {"a text moving", aText, [&](int) { text->mX += 2; }, 10, Point(530, 405)},
        {"an object put in front",
         [this] { Make("leaf", Solid(40, 40, kGreen), 120, 120); },
         [this](int u) {
             if (u == 0) {
                 ASSERT_TRUE(Exec("to_front lamp"));
             }
         },
         3, Point(130, 130)},
        {"the background replaced", [] {},
         [this](int u) {
             if (u == 0)
                 mQuest->mBackground = Solid(800, 600, kBlue);
         },
         3, Point(600, 50)},
        {"an object's picture replaced", [] {},
         [&](int u) {
             if (u == 0)
                 object("lamp").SetImage(Solid(40, 40, kGreen));
         },
         3, Point(110, 110)},
        {"an object hidden", [] {},
         [this](int u) {
             if (u == 0) {
                 ASSERT_TRUE(Exec("hide lamp"));
             }
         },
         3, Point(110, 110)},
        {"an object's opacity", [] {}, [this](int u) { ASSERT_TRUE(Exec(FormatString("opacity fern %g", 0.9 - 0.1 * u))); },
         8, Point(305, 305)},
        {"the loupe turning under a still pointer",
         [&] {
             // Four cels of 10 x 10: a green one, then white ones.
             MemoryImage* loupe = Solid(40, 10, kGreen, 4);
             for (int y = 0; y < 10; y++)
                 std::fill(loupe->GetBits() + y * 40 + 10, loupe->GetBits() + y * 40 + 40, 0xFF000000u | kWhite);
             loupe->BitsChanged();
             IMAGE_CUR_LOUPE_ANI = loupe;
             labelled('l');
             GameConfig& c = mApp->mConfig;
             c.HIN = 2, c.HN = 1, c.CURSOR_DX = 5, c.CURSOR_DY = 5, c.CURSOR_DROT = 0.1;
             mApp->mCustomCursors = true; // the loupe is the game's cursor over it
             point(120, 120);
         },
         [](int) {}, 12, Point(120, 120)},
        // The script forbids clicks in the frame, after the hover pass: the
        // loupe goes with that frame's pass (turning too slowly to change cel).
        {"the loupe hidden while clicks are forbidden",
         [&] {
             MemoryImage* loupe = Solid(40, 10, kGreen, 4);
             IMAGE_CUR_LOUPE_ANI = loupe;
             labelled('l');
             GameConfig& c = mApp->mConfig;
             c.HIN = 2, c.HN = 1, c.CURSOR_DX = 5, c.CURSOR_DY = 5, c.CURSOR_DROT = 0.01;
             mApp->mCustomCursors = true;
             point(120, 120);
             Step(3);
         },
         [this](int u) {
             if (u == 0)
                 LoadScript("[forbid_clicking 30]\n", "game.scr");
         },
         2, Point(120, 120)},
        // Items resting on a slot are drawn shifted by the slot's shift.
        {"an item on a slot whose shift grows",
         [&] {
             mApp->mInvSlots[0] = mQuest->mInventorySlots[0] = Point(500, 540);
             QuestObject& item = Make("item", Solid(20, 20, kGreen), 500, 540);
             item.mInInventory = true;
             item.mSlotX = item.mX;
             item.mSlotY = item.mY;
             mApp->mConfig.IHDIV = 0.0;
         },
         [this](int u) { mApp->mSlotShifts[0] = 3.0 * (u + 1); }, 10, Point(540, 550)},
        // A period wider than the picture: its pieces come round within the period.
        {"a picture scrolling in a period wider than itself",
         [this] { ASSERT_TRUE(Exec("scroll fern 3 0 120 20")); }, [](int) {}, 15, Point(360, 305)},
        {"a stretching picture", [this] { ASSERT_TRUE(Exec("stretch lamp 2 1 20")); }, [](int) {}, 20, Point(150, 110)},
        // The hint object (a plain object here) moves while no hint shows.
        {"the hint's own object moving",
         [this] { ASSERT_TRUE(Exec("hint fern all 60")); },
         [&](int) { object("fern").mX += 3; }, 10, Point(345, 305)},
        // Too large to place (its corners beyond a million pixels), then
        // back to its size somewhere else.
        {"an object shrinking from beyond reach", [] {},
         [&](int u) {
             QuestObject& lamp = object("lamp");
             lamp.mScaleX = lamp.mScaleY = u == 0 ? 100000.0 : 1.0;
             if (u == 2)
                 lamp.mX = 500;
         },
         4, Point(510, 110)},
        {"a hint whose glow reaches beyond reach",
         [this] {
             QuestObject& glow = Make("glow", Solid(50, 50, kWhite), 0, 0);
             glow.mGroupTag = kHintSet;
             glow.mScaleX = glow.mScaleY = 100000.0;
             ASSERT_TRUE(Exec("set_hint fern glow"));
             ASSERT_TRUE(Exec("hint glow all 60"));
         },
         [this](int u) {
             if (u == 1)
                 mQuest->mHintCountdown = 60.0; // the hint button
         },
         3, Point(700, 550)},
        // Turned, moving by parts of a pixel: its filtered edges stay within
        // the part marked.
        {"a turned picture moving by parts of a pixel",
         [this] { ASSERT_TRUE(Exec("rotate lamp 30")); },
         [&](int) { object("lamp").mX += 0.37; }, 12, Point(95, 114)},
        // The spot lies at its place's centre, at its place's size and
        // opacity (the place has no picture of its own).
        {"a spot moving",
         aSpot,
         [this](int u) { ASSERT_TRUE(Exec(FormatString("tport _SPOT %d 200", 605 + 5 * u))); }, 10, Point(665, 200)},
        {"a spot fading",
         aSpot,
         [this](int u) { ASSERT_TRUE(Exec(FormatString("set_opacity _SPOT %g", 0.9 - 0.1 * u))); }, 8,
         Point(-2, -2)},
        // Linked to the lamp without taking its opacity: its own fades it.
        {"a spot fading by its own opacity",
         [&] {
             aSpot();
             ASSERT_TRUE(Exec("set_parent _SPOT lamp obedient"));
         },
         [this](int u) { ASSERT_TRUE(Exec(FormatString("set_opacity _SPOT %g", 0.9 - 0.1 * u))); }, 8,
         Point(-2, -2)},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        TearDown();
        SetUp();
        WidgetManager* manager = mApp->mWidgetManager;
        manager->mScreenImage = mScreen.get();
        mQuest->Resize(0, 0, 800, 600);
        mQuest->mBackground = Noise(800, 600);
        Make("lamp", Solid(40, 40, kRed), 100, 100);
        Make("fern", RedGreen(), 300, 300);
        change.setUp();
        Step();
        ASSERT_TRUE(manager->DrawScreen());
        Point probe = change.probe;
        if (probe.x == -1) {
            const QuestObject& child = object("child");
            probe = Point((int)child.mCorners[0].x + 10, (int)child.mCorners[0].y + 10);
        } else if (probe.x == -2) {
            const QuestObject& spot = object("_SPOT");
            probe = Point((int)spot.mEffX, (int)spot.mEffY);
        }
        const uint32_t before = Raw(probe.x, probe.y);
        for (int u = 0; u < change.updates; u++) {
            change.update(u);
            Step();
            manager->DrawScreen();
            const std::string diff = DiffFromWholeRedraw(manager);
            EXPECT_EQ(diff, "") << "update " << u;
            if (!diff.empty())
                break;
        }
        EXPECT_NE(Raw(probe.x, probe.y), before) << "the change shows at " << probe.x << ", " << probe.y;
        EXPECT_EQ(TakeErrors(), std::vector<std::string>());
        manager->mScreenImage = nullptr;
        IMAGE_W_SIMPLE = savedPictures[0];
        IMAGE_BR_SIMPLE = savedPictures[1];
        IMAGE_B_FORE = savedPictures[2];
        IMAGE_HUD_SPOT_LIGHT = savedPictures[3];
    }
}

TEST_F(QuestDrawTest, InventoryItemsTakeTheirSlotShiftOnlyAtRest)
{
    mApp->mConfig.IHDIV = 2.0;
    mQuest->mInventorySlots[3] = Point(200, 500);
    mApp->mSlotShifts[3] = 30.0;
    QuestObject& item = Make("item", Solid(20, 20, kRed), 200, 500);
    item.mInInventory = true;
    item.mEffScaleX = item.mEffScaleY = 1.0;
    DrawFrame();
    EXPECT_EQ(At(235, 505), kRed);
    EXPECT_EQ(At(205, 505), kBlue);
    EXPECT_DOUBLE_EQ(item.mCorners[0].x, 200.0); // put back after drawing

    // Hovered: no shift.
    mQuest->mHoverSlot = 3;
    DrawFrame();
    EXPECT_EQ(At(205, 505), kRed);
    mQuest->mHoverSlot = -2;

    // Still sliding: drawn where it is.
    item.mSlideCountdown = 5.0;
    DrawFrame();
    EXPECT_EQ(At(205, 505), kRed);
    EXPECT_EQ(At(235, 505), kBlue);

    // Scaled up at rest, it is lifted by (scale - 1) x height / IHDIV; a
    // divisor of 0 lifts nothing.
    item.mSlideCountdown = 0.0;
    mApp->mSlotShifts[3] = 0.0;
    item.mEffScaleY = 1.5;
    DrawFrame();
    EXPECT_EQ(At(205, 496), kRed); // lifted by 5
    mApp->mConfig.IHDIV = 0.0;
    DrawFrame();
    EXPECT_EQ(At(205, 496), kBlue);
    EXPECT_EQ(At(205, 501), kRed);
}

TEST_F(QuestDrawTest, HoverLabelTypesInThenFadesBesideThePointer)
{
    GameConfig& c = mApp->mConfig;
    c.HIN = 100, c.HN = 20, c.HOUT = 50, c.HDRX = 10, c.HDLX = -10, c.HDY = 20;
    QuestObject& o = Make("a", Solid(10, 10, kRed), 0, 0);
    o.mHighlightKind = 1;
    mQuest->mHoverObject = o.mIndex;
    mQuest->mHoverLabel = "abcd";
    mQuest->mMouseX = 300;
    mQuest->mMouseY = 200;
    // Typing over HIN - HN = 80 ticks: at 40 left, half the label (8 pixels a letter).
    mQuest->mLabelReveal = 40.0;
    mQuest->mLabelFade = 0.0;
    DrawFrame();
    EXPECT_EQ(At(311, 215), kWhite);
    EXPECT_EQ(At(325, 215), kWhite);
    EXPECT_EQ(At(327, 215), kBlue);
    // Not yet started: nothing.
    mQuest->mLabelReveal = 90.0;
    DrawFrame();
    EXPECT_EQ(At(311, 215), kBlue);
    // On the left of the pointer the whole label ends at x + HDLX.
    mQuest->mLabelReveal = 0.01;
    mQuest->mLabelSide = false;
    DrawFrame();
    EXPECT_EQ(At(258, 215), kWhite);
    EXPECT_EQ(At(289, 215), kWhite);
    EXPECT_EQ(At(291, 215), kBlue);
    EXPECT_EQ(At(256, 215), kBlue);
    // An object without a highlight kind, outside the inventory, gets no typing.
    o.mHighlightKind = 0;
    DrawFrame();
    EXPECT_EQ(At(270, 215), kBlue);
    // Fading: the whole label at countdown / HOUT of full alpha.
    mQuest->mLabelFade = 25.0;
    mFont.mColors.clear();
    DrawFrame();
    ASSERT_EQ(mFont.mColors.size(), 1u);
    EXPECT_EQ(mFont.mColors[0].mAlpha, 127);
    EXPECT_EQ(At(270, 215), 0x8080FFu);
    // A fade time of 0 or less in the configuration shows no fading label.
    c.HOUT = 0;
    DrawFrame();
    EXPECT_EQ(At(270, 215), kBlue);
}

TEST_F(QuestDrawTest, ParticlesUnderOverOrNotAtAll)
{
    // The sample's sparkle with its sprites, in the working folder.
    const char* dir = std::getenv("LUMO_BINARY_DIR");
    for (const char* name : {"particles/sparkle.xml", "particles/gfx_sparkle_01.png", "data/particles/gfx_spot_01.png"}) {
        std::filesystem::create_directories(std::filesystem::path(name).parent_path());
        std::filesystem::copy_file(std::string(dir ? dir : "") + "/sample/" + name, name);
    }
    auto* api = new ParticleZephroAPI(mApp);
    mApp->mParticleAPI = api; // the game's
    QuestObject& o = Make("lamp", Solid(60, 60, kRed), 100, 100);
    o.mParticles = LoadParticleSystem("particles/sparkle.xml", api);
    ASSERT_NE(o.mParticles, nullptr);
    o.mHasParticles = true;
    o.mParticles->SetPosition(130, 130);
    std::srand(3);
    for (int i = 0; i < 50; i++)
        o.mParticles->Update(1.0f);
    ASSERT_TRUE(o.mParticles->IsAlive() && o.mParticles->IsEmitting());
    EXPECT_TRUE(TakeBoxTexts().empty());

    // Whether any particle shows over the object's picture.
    struct Case {
        bool under, front, inventory, screenshot;
        double playTime, timeLeft;
        bool over;
    } cases[] = {
        {false, false, false, false, -1.0, -1.0, true},  // over the picture
        {true, false, false, false, -1.0, -1.0, false},  // under it
        {true, true, false, false, -1.0, -1.0, true},    // in front of everything
        {false, false, true, false, -1.0, -1.0, false},  // an inventory item lies over its particles
        {false, false, false, true, -1.0, -1.0, false},  // none in a picture of the scene
        {false, false, false, false, 5.0, -1.0, false},  // a timed play that has not started
        {false, false, false, false, 5.0, 10.0, true},   // a timed play running
    };
    for (const Case& c : cases) {
        o.mPsUnder = c.under;
        o.mPsToFront = c.front;
        o.mInInventory = c.inventory;
        mQuest->mScreenshot = c.screenshot;
        o.mPsPlayTime = c.playTime;
        o.mPsTimeLeft = c.timeLeft;
        DrawFrame();
        int lit = 0;
        for (int y = 100; y < 160; y++)
            for (int x = 100; x < 160; x++)
                lit += At(x, y) != kRed;
        EXPECT_EQ(lit > 0, c.over) << c.under << c.front << c.inventory << c.screenshot << " " << c.playTime << " "
                                   << c.timeLeft << ": " << lit;
    }
}

TEST_F(QuestDrawTest, MiniGamesDrawnByTheQuestOnlyWhenShownAndWithTheirFlag)
{
    // Notes each Draw and lens with the flag it found, in one log for all.
    struct Game : MiniGameWidget {
        std::string mName;
        std::vector<std::string>* mLog;
        Game(GameApp* app, const std::string& name, std::vector<std::string>* log)
            : MiniGameWidget(app), mName(name), mLog(log)
        {
        }
        void Draw(Graphics*) override { mLog->push_back(mName + (mDrawNow ? "" : " without the flag")); }
        void DrawLens(Graphics*) override { mLog->push_back(mName + " lens" + (mDrawNow ? "" : " without the flag")); }
    };
    std::vector<std::string> log;
    struct Slot {
        MiniGameWidget** widget;
        const char* name;
    } slots[] = {{&mApp->mMGElectrics, "electrics"}, {&mApp->mMGLoupe, "loupe"},     {&mApp->mMGPong, "pong"},
                 {&mApp->mMGArcanoid, "arcanoid"},   {&mApp->mMGHanoi, "hanoi"},     {&mApp->mMGMemento, "memento"},
                 {&mApp->mMGMatch3, "match3"},       {&mApp->mMGPuzzle, "puzzle"}};
    for (Slot& slot : slots) {
        delete *slot.widget;
        *slot.widget = new Game(mApp, slot.name, &log);
    }
    // The three boards at their places among the objects, the puzzle's behind an object.
    const std::pair<const char*, int> places[] = {{"MG_PUZZLE", 6}, {"a", 0}, {"MG_MATCH3", 5}, {"MG_MEMENTO", 4}};
    for (const auto& place : places)
        Make(place.first, nullptr, 0, 0).mSpecialKind = place.second;
    mApp->mMGPong->mVisible = false;
    mApp->mMGMatch3->mVisible = false;
    DrawFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"electrics", "loupe", "arcanoid", "hanoi", "puzzle", "memento",
                                             "loupe lens"}));
    for (Slot& slot : slots)
        EXPECT_FALSE((*slot.widget)->mDrawNow) << slot.name;
}

TEST_F(QuestDrawTest, AnimatedCursorOnlyAsTheLoupeAndWhileClicksCount)
{
    IMAGE_CUR_LOUPE_ANI = Solid(40, 10, kGreen, 4);
    mQuest->mMouseX = 400;
    mQuest->mMouseY = 300;
    mApp->mConfig.CURSOR_DX = 5;
    mApp->mConfig.CURSOR_DY = 5;
    mQuest->mAnimatedCursor = true;
    mQuest->mCursorAngle = 6.5; // cel 2
    struct Case {
        int cursor;
        double forbid;
        bool drawn;
    } cases[] = {{11, 0.0, true}, {0, 0.0, false}, {11, 3.0, false}};
    for (const Case& c : cases) {
        mApp->mCursorId = c.cursor;
        mQuest->mForbidClicking = c.forbid;
        DrawFrame();
        EXPECT_EQ(At(400, 300), c.drawn ? kGreen : kBlue) << c.cursor << " " << c.forbid;
    }
    // An angle turned below 0 still picks a cel of the strip (-1 is the last).
    mApp->mCursorId = 11;
    mQuest->mForbidClicking = 0.0;
    mQuest->mCursorAngle = -1.5;
    DrawFrame();
    EXPECT_EQ(At(400, 300), kGreen);
    mApp->mCursorId = 0;
}

TEST_F(QuestDrawTest, SpotPlaceGetsItsCentreSizeAndOpacity)
{
    struct RecordingSpot : c_Spot {
        std::vector<double> mArgs;
        using c_Spot::c_Spot;
        void DrawSpot(Graphics*, double x, double y, double w, double h, double alpha) override
        {
            mArgs = {x, y, w, h, alpha};
        }
    };
    auto* spot = new RecordingSpot(mApp);
    delete mApp->mSpot;
    mApp->mSpot = spot;
    QuestObject& place = Make("_SPOT", nullptr, 0, 0);
    place.mWidth = 60;
    place.mHeight = 40;
    place.mOpacity = 0.25;
    Place(place, 100, 80);
    place.mSpecialKind = 2;
    DrawFrame();
    EXPECT_EQ(spot->mArgs, (std::vector<double>{100, 80, 60, 40, 0.25}));
    spot->mArgs.clear();
    place.mVisible = false;
    DrawFrame();
    EXPECT_TRUE(spot->mArgs.empty());
}

} // namespace

} // namespace QuestTest
