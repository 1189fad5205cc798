/*
 * Runs a search in which a magnified view uncovers objects that can be clicked. Start resolves
 * pictures, counters and numbered objects, and shows the widget only if every object to find can
 * be hit from somewhere on the screen. From then on MouseMove settles the lens centre and opacity
 * and rebuilds the lens image, which Draw and DrawLens merely place. MouseUp tests points about
 * the click through Hits, the same test Start used, marks what it finds and reports it to the
 * quest by messages. The scale links it all: object pictures are stored magnified, while positions
 * and clicks are in scene pixels.
 */
#include "minigames/MGLoupe.h"

#include <algorithm>
#include <cmath>

#include "app/Common.h"
#include "game/GameApp.h"
#include "game/book/Cover.h"
#include "game/config/GameScreen.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "minigames/MiniGameFrame.h"
#include "quest/Quest.h"
#include "quest/QuestRecords.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// A counter's value; 0 (after the lookup's own error) when there is none.
int CounterValue(Quest* quest, const char* name)
{
    const int slot = quest->FindCounter(name);
    if (slot <= 0 || slot >= kCounterCapacity || slot == kPlaceholderSlot)
        return 0;
    return quest->mApp->mCounters[slot].mValue;
}

} // namespace

MGLoupe::MGLoupe(GameApp* app) : MiniGameWidget(app) {}

// Defined here, where MemoryImage is a complete type, because the header only declares it and the
// unique_ptr must be able to delete it.
MGLoupe::~MGLoupe() = default;

void MGLoupe::Start()
{
    // The counts are cleared before any check, so a refused start leaves no objects from an
    // earlier game for a click to find.
    mObjectCount = 0;
    mRemaining = 0;
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest)
        return;
    Image* background = nullptr;
    Image* frame = nullptr;
    Image* mask = nullptr;
    if (!MGRequiredPicture(mApp, "MG_BG", background) || !MGRequiredPicture(mApp, "MG_loupe_over", frame) ||
        !MGRequiredPicture(mApp, "MG_loupe_mask", mask))
        return;
    // Written as a negated comparison so that NaN is refused along with zero and negative scales;
    // the scale is a divisor throughout.
    if (!(mScale > 0.0)) {
        MGRefuse(mApp, FormatString("Loupe scale %g is not above 0", mScale));
        return;
    }
    if (!SpiralCountPlays(mSpiralN))
        return;
    mBackground = background;
    mFrame = frame;
    mMask = mask;
    mFrameOffsetX = CounterValue(quest, "LOUPE_CURSOR_X");
    mFrameOffsetY = CounterValue(quest, "LOUPE_CURSOR_Y");
    mLensAlpha = 255;
    // A lens image of an earlier start goes.
    mLensImage.reset(new MemoryImage(mApp));
    mLensImage->Create(mMask->mWidth, mMask->mHeight);

    // The plain name is tried first, then the _b and _s forms, and the first usable slot decides
    // the kind. Numbering must have no gaps: with objects 1, 2 and 4, the search ends at 3 and
    // object 4 is not loaded.
    for (int i = 1; i <= kMaxObjects; i++) {
        int slot = quest->FindObjSilent(FormatString("MG_obj_%d", i));
        int kind = FINDABLE;
        if (slot <= 0 || slot >= kPlaceholderSlot) {
            slot = quest->FindObjSilent(FormatString("MG_obj_%d_b", i));
            kind = BACK;
        }
        if (slot <= 0 || slot >= kPlaceholderSlot) {
            slot = quest->FindObjSilent(FormatString("MG_obj_%d_s", i));
            kind = SHOWN;
        }
        if (slot <= 0 || slot >= kPlaceholderSlot)
            break;
        mObjects[mObjectCount] = slot;
        mKinds[mObjectCount] = kind;
        mFound[mObjectCount] = false;
        mObjectCount++;
        if (kind == FINDABLE)
            mRemaining++;
    }

    // A game that could never be done is not started: every findable object
    // needs a point that a click on the screen tests and that hits it.
    if (mRemaining == 0) {
        MGRefuse(mApp, "No object MG_obj_1 to find in a loupe game");
        return;
    }
    // The centre for a click at (0, 0) is the shift between any click and its spiral centre.
    // Clicks across the screen therefore reach centres from cx up to kGameWidth + cx - 1, and
    // likewise in y. The scan below looks for a hit among these, since point 0 of the spiral is
    // the centre itself.
    int cx = 0, cy = 0;
    SpiralCentre(0, 0, cx, cy);
    for (int i = 0; i < mObjectCount; i++) {
        if (mKinds[i] != FINDABLE)
            continue;
        const QuestObject& o = quest->mObjects[mObjects[i]];
        const int ox = (int)o.mCorners[0].x, oy = (int)o.mCorners[0].y;
        // Size in scene pixels, rounded up so a partly covered last column is scanned: 100 picture
        // pixels at scale 3 give 34.
        const int w = o.mImage ? (int)std::ceil(o.mImage->mWidth / mScale) : 0;
        const int h = o.mImage ? (int)std::ceil(o.mImage->mHeight / mScale) : 0;
        bool findable = false;
        for (int py = std::max(oy + 1, cy); py < std::min(oy + h, kGameHeight + cy) && !findable; py++)
            for (int px = std::max(ox + 1, cx); px < std::min(ox + w, kGameWidth + cx) && !findable; px++)
                findable = Hits(o, px, py);
        if (!findable) {
            MGRefuse(mApp, FormatString("Object %s can not be found in a loupe game", o.mName.c_str()));
            mObjectCount = 0;
            mRemaining = 0;
            return;
        }
    }

    mVisible = true;
    mApp->SetCursor(CURSOR_NONE);
    // The lens comes where the pointer rests, not at its first move.
    if (mManager)
        mManager->RefreshMouseOver();
}

bool MGLoupe::SpiralCountPlays(int n)
{
    if (n < 1) {
        MGRefuse(mApp, FormatString("Loupe spiral of %d points", n));
        return false;
    }
    // Each point is tested against every object on each click.
    if (n > kMaxSpiralPoints) {
        MGRefuse(mApp, FormatString("set_mg_loupe_spiral_n %d: a click tests at most %d points", n, kMaxSpiralPoints));
        return false;
    }
    return true;
}

void MGLoupe::SetSpiralN(int n)
{
    if (mVisible && !SpiralCountPlays(n))
        return;
    mSpiralN = n;
}

void MGLoupe::Stop()
{
    mLensImage.reset();
    MGStopShape(this, nullptr, false, true);
}

void MGLoupe::UpdateF(float)
{
    MGHideWithQuest(this);
}

bool MGLoupe::PointerOver() const
{
    return mIsOver || (mApp->mCover && mApp->mCover->mIsOver);
}

void MGLoupe::SpiralCentre(int x, int y, int& cx, int& cy) const
{
    // Before a start there is no mask, and its size counts as 0. With a mask 90 wide, a frame
    // offset of 60 and scale 3, the centre lies (60 - 45) / 3 = 5 pixels right of the click.
    const int maskWidth = mMask ? mMask->mWidth : 0;
    const int maskHeight = mMask ? mMask->mHeight : 0;
    cx = x + (int)std::lround((mFrameOffsetX - maskWidth / 2) / mScale);
    cy = y + (int)std::lround((mFrameOffsetY - maskHeight / 2) / mScale);
}

void MGLoupe::SpiralPoint(int e, int cx, int cy, int& px, int& py) const
{
    // The angle is e * mSpiralB radians and the radius e * mSpiralA, so with the defaults point 0
    // is the centre and point 23 lies 11.5 pixels out, before the cast drops the fraction.
    px = (int)(std::sin(e * mSpiralB) * mSpiralA * e + cx);
    py = (int)(std::cos(e * mSpiralB) * mSpiralA * e + cy);
}

bool MGLoupe::Hits(const QuestObject& o, int px, int py) const
{
    MemoryImage* picture = dynamic_cast<MemoryImage*>(o.mImage);
    if (!picture || !(mScale > 0.0))
        return false;
    const int ox = (int)o.mCorners[0].x, oy = (int)o.mCorners[0].y;
    if (!(ox < px && px < ox + picture->mWidth / mScale && oy < py && py < oy + picture->mHeight / mScale))
        return false;
    // From scene to picture pixels: 10 pixels right of the object's corner at scale 3 is column
    // 30. The top byte of that pixel is its alpha.
    const int u = (int)(mScale * (px - ox)), v = (int)(mScale * (py - oy));
    if (u < 0 || v < 0 || u >= picture->mWidth || v >= picture->mHeight)
        return false;
    const uint32_t* bits = picture->GetBits();
    return bits && (double)(bits[(size_t)v * picture->mWidth + u] >> 24) >= o.mAlphaThreshold;
}

void MGLoupe::BuildLensImage()
{
    Quest* quest = MGCurrentQuest(mApp);
    if (!mLensImage || !mBackground || !quest)
        return;
    const double s = mScale;
    const int w = mLensImage->mWidth, h = mLensImage->mHeight;
    uint32_t* bits = mLensImage->GetBits();
    // The order matters: clear, background, objects, then the mask's alpha over the finished
    // picture, so that objects are cut to the lens shape too.
    std::fill(bits, bits + (size_t)w * h, 0u);
    {
        Graphics g(mLensImage.get());
        // Each background pixel becomes a block of the lens, as a glass shows it.
        g.SetFastStretch(true);
        // A lens 90 wide at scale 3 with its centre at 100 shows the 30 scene pixels from 85.
        const Rect source((int)(mLensX - (w / 2) / s), (int)(mLensY - (h / 2) / s), (int)(w / s), (int)(h / s));
        g.DrawImageStretched(mBackground, Rect(0, 0, w, h), source);
        // The hidden objects' pictures are made at the magnified size and
        // placed at the scene's own coordinates.
        for (int i = 0; i < mObjectCount; i++) {
            const QuestObject& o = quest->mObjects[mObjects[i]];
            // Only findable objects are ever marked found, so the other kinds stay in the lens
            // throughout.
            if (mFound[i] || !o.mImage)
                continue;
            // For the same lens, an object at 95 lands at 285 - 255 = 30, which is 10 scene pixels
            // from the left edge, magnified.
            const int x = (int)(s * (int)o.mCorners[0].x - (int)(s * mLensX - w / 2));
            const int y = (int)(s * (int)o.mCorners[0].y - (int)(s * mLensY - h / 2));
            g.DrawImage(o.mImage, x, y);
        }
    }
    MGTakeShapeAlpha(mLensImage.get(), mMask);
    mLensImage->BitsChanged();
}

void MGLoupe::MouseMove(int x, int y)
{
    MGPanelMouseMove(mApp, x, y);
    const int hudLine = mApp->mConfig.MGy;
    if (y > hudLine) {
        mApp->SetCursor(CURSOR_POINTER);
        mLensAlpha = 0;
    } else if (y > hudLine - mFadeBand) {
        // Opacity falls to 0 at the panel line: with a band of 20, 5 pixels above it gives 63. A
        // band of 0 never reaches this division.
        mLensAlpha = (hudLine - y) * 255 / mFadeBand;
    } else {
        mLensAlpha = 255;
    }
    if (!mLensImage || !(mScale > 0.0))
        return;
    const double halfWidth = mLensImage->mWidth / (2.0 * mScale);
    const double halfHeight = mLensImage->mHeight / (2.0 * mScale);
    // Keeps the magnified area inside the scene: with a half width of 15 the centre stays between
    // 15 and kGameWidth - 16.
    mLensX = std::min(std::max(x, (int)std::lround(halfWidth)), (int)std::lround(kGameWidth - 1 - halfWidth));
    mLensY = std::min(std::max(y, (int)std::lround(halfHeight)), (int)std::lround(kGameHeight - 1 - halfHeight));
    BuildLensImage();
}

void MGLoupe::MouseDown(int x, int y, int button, int clickCount)
{
    MGPanelMouseDown(mApp, x, y, button, clickCount);
}

void MGLoupe::MouseDrag(int x, int y)
{
    MGDragAsMove(this, x, y);
}

void MGLoupe::MouseUp(int x, int y, int button, int clickCount)
{
    MGPanelMouseUp(mApp, x, y, button, clickCount);
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest || !(mScale > 0.0))
        return;
    int cx = 0, cy = 0;
    SpiralCentre(x, y, cx, cy);
    for (int e = 0; e < mSpiralN; e++) {
        int px = 0, py = 0;
        SpiralPoint(e, cx, cy, px, py);
        for (int i = 0; i < mObjectCount; i++) {
            // The found mark keeps later spiral points from counting an object twice, yet one
            // click can still find several different objects.
            if (mKinds[i] != FINDABLE || mFound[i] || !Hits(quest->mObjects[mObjects[i]], px, py))
                continue;
            mFound[i] = true;
            // Rebuilds the lens at once without the object, which is why the mark is set first.
            MouseMove(mLensX, mLensY);
            // Indexes follow the object numbers without gaps, so index 2 reports MG_obj_3 as
            // number 3.
            quest->AddMessage(FormatString("mg_loupe_obj_%d_found", i + 1));
            if (--mRemaining == 0)
                quest->AddMessage("mg_loupe_done");
        }
    }
}

void MGLoupe::Draw(Graphics* g)
{
    if (!mDrawNow)
        return;
    const bool over = PointerOver();
    if (over && mLensY < mApp->mConfig.MGy)
        mApp->SetCursor(CURSOR_NONE);
    if (mBackground)
        g->DrawImage(mBackground, 0, 0);
    if (!over || !mLensImage)
        return;
    g->SetTintImages(true);
    g->SetColor(Color(255, 255, 255, mLensAlpha));
    // Placed by the content size rather than the image's own, so the two must agree for the lens
    // to sit centred on mLensX and mLensY.
    g->DrawImage(mLensImage.get(), mLensX - mContentWidth / 2, mLensY - mContentHeight / 2);
    g->SetTintImages(false);
}

void MGLoupe::DrawLens(Graphics* g)
{
    if (!mDrawNow || !mFrame || !PointerOver())
        return;
    g->SetTintImages(true);
    g->SetColor(Color(255, 255, 255, mLensAlpha));
    // The offsets are the point within the frame picture that lies on the lens centre; the frame
    // fades with the same alpha as the lens.
    g->DrawImage(mFrame, mLensX - mFrameOffsetX, mLensY - mFrameOffsetY);
    g->SetTintImages(false);
}

} // namespace Lumo
