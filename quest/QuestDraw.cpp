// The quest's drawing: one frame of the scene from the state the frame update
// left, back to front, straight from the fixed tables. Objects whose picture
// is neither turned, scaled nor moving are drawn on whole pixels.
#include "quest/Quest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "game/book/Page.h"
#include "game/screen/Spot.h"
#include "game/panel/MainPanel.h"
#include "game/panel/TutorialDialog.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/Transform.h"
#include "quest/particles/ParticleSystem.h"
#include "quest/particles/ParticleZephroAPI.h"

namespace Lumo {

namespace {

constexpr int kFloatNormal = 0;
constexpr int kFloatAlways = 1;
constexpr int kLoupeCursor = 11;

// 0..255 from a product of an alpha and an opacity; halves go to the even
// neighbour (the rounding mode the program runs in).
int AlphaOf(double value)
{
    return (int)std::clamp(std::nearbyint(value), 0.0, 255.0);
}

// Positions the whole-pixel drawing takes: a position plus a picture's size
// stays inside the int range.
bool InIntReach(double v)
{
    return v > -1073741824.0 && v < 1073741824.0;
}

// A scroll offset as the pieces take it: whole pixels from 0 to the period.
int64_t PieceOffset(double offset, int64_t period)
{
    if (!(offset > 0.0) || period <= 0)
        return 0;
    return (int64_t)std::min(offset, (double)period);
}

// A mini-game the quest draws itself: only while it is shown, and only with
// the flag that tells its Draw this call is the one that counts.
void DrawMiniGame(MiniGameWidget* game, Graphics* g)
{
    if (game == nullptr || !game->mVisible)
        return;
    game->mDrawNow = true;
    game->Draw(g);
    game->mDrawNow = false;
}

bool IsRightAngle(double degrees)
{
    return degrees == 0.0 || degrees == 90.0 || degrees == 180.0 || degrees == 270.0;
}

// Sub-pixel drawing by the object's draw mode.
bool DrawsSubPixel(const QuestObject& o)
{
    if (o.mFloatDraw == kFloatAlways)
        return true;
    if (o.mFloatDraw != kFloatNormal)
        return false;
    return !IsRightAngle(o.mEffRotation) || o.mCrawling || o.mVelX != 0.0 || o.mVelY != 0.0 ||
           o.mEffScaleX != 1.0 || o.mEffScaleY != 1.0;
}

Font* StringFont(int index)
{
    switch (index) {
    case 1:
        return FONT_GAME_1;
    case 2:
        return FONT_GAME_2;
    case 3:
        return FONT_GAME_3;
    case 4:
        return FONT_GAME_4;
    default:
        return FONT_DEFAULT;
    }
}

} // namespace

// Still playing on a visible object, dying out after emission stopped, or on
// a timed play.
bool Quest::ParticlesShown(const QuestObject& o)
{
    return (o.mPsPlayTime == -1.0 && o.mVisible) || (!o.mParticles->IsEmitting() && o.mParticles->IsAlive()) ||
           (o.mPsPlayTime != -1.0 && o.mPsTimeLeft != -1.0);
}

void Quest::MoveDrawnQuad(QuestObject& o, double x, double y)
{
    double dx = x - o.mCorners[0].x;
    double dy = y - o.mCorners[0].y;
    for (QuadCorner& c : o.mCorners) {
        c.x += dx;
        c.y += dy;
    }
}

void Quest::Draw(Graphics* g)
{
    // After a reset every picture is touched once, so later frames find them ready.
    if (mFirstDraw) {
        mFirstDraw = false;
        for (int i = 0; i < mObjectCount; i++)
            if (mObjects[i].mImage)
                g->DrawImage(mObjects[i].mImage, 0, 0);
    }
    // The page lies over the whole scene.
    if (mApp->mPage && mApp->mPage->mFadeBlur == 1.0f)
        return;

    const int panelPasses = mApp->mMainPanel ? mApp->mMainPanel->mDrawPasses : 0;
    g->SetFont(FONT_DEFAULT);
    if (mBackground)
        g->DrawImageF(mBackground, 0.0f, 0.0f);
    for (MiniGameWidget* game : {mApp->mMGElectrics, mApp->mMGLoupe, mApp->mMGPong, mApp->mMGArcanoid, mApp->mMGHanoi})
        DrawMiniGame(game, g);

    // The scene in its drawing order; the places of the panel, the spot, the
    // tip and three mini-games lie among the objects.
    QuestObject* spot = nullptr;
    QuestObject* tip = nullptr;
    for (int i = 0; i < mObjectCount; i++) {
        QuestObject* o = mObjZBuf[i];
        if (o == nullptr || o->mInInventory || o->mGroupTag != kPlainObject)
            continue;
        switch (o->mSpecialKind) {
        case kScenePlace:
            DrawObjectWithParticles(o, g);
            break;
        case kPanelPlace:
            if (!mScreenshot && mInventoryShown && mApp->mMainPanel)
                mApp->mMainPanel->Draw(g);
            break;
        case kSpotPlace:
            if (o->mVisible)
                spot = o;
            break;
        case kTipPlace:
            if (o->mVisible && mTutorialString)
                tip = o;
            break;
        case kMementoPlace:
            DrawMiniGame(mApp->mMGMemento, g);
            break;
        case kMatch3Place:
            DrawMiniGame(mApp->mMGMatch3, g);
            break;
        case kPuzzlePlace:
            DrawMiniGame(mApp->mMGPuzzle, g);
            break;
        default:
            break;
        }
    }
    // The games the panel draws are drawn over the scene when no panel is:
    // a scene without one still shows its keys and its word.
    if (!mScreenshot && (!mApp->mMainPanel || mApp->mMainPanel->mDrawPasses == panelPasses))
        for (MiniGameWidget* game : {mApp->mMGComp, mApp->mMGCashr})
            DrawMiniGame(game, g);
    for (int i = 0; i < mObjectCount; i++) {
        QuestObject* o = mObjZBuf[i];
        if (o && !o->mInInventory && o->mGroupTag == kPlainObject && o->mSpecialKind == kScenePlace &&
            HasParticles(*o) && o->mPsToFront && ParticlesShown(*o))
            DrawObjectParticles(g, o);
    }

    g->SetFont(FONT_DEFAULT);
    for (int i = 0; i < std::min(mApp->mInventoryCount, kInventoryCapacity); i++)
        DrawObjectWithParticles(&mApp->mInventory[i], g);

    if (!mScreenshot) {
        for (int i = 0; i < mStringCount; i++) {
            const QuestString& s = mStrings[i];
            g->SetFont(StringFont(s.mFontIndex));
            const Rect rect(s.mX, s.mY, s.mWrapWidth, 0);
            if (s.mOpacity > 0.0 && s.mOpacity < 1.0) {
                g->SetTintImages(true);
                g->SetColor(Color(s.mColor.mRed, s.mColor.mGreen, s.mColor.mBlue,
                                  AlphaOf(s.mColor.mAlpha * s.mOpacity)));
                g->DrawStringWordWrapped(s.mText, rect, -1, s.mJustify);
                g->SetTintImages(false);
            } else if (s.mOpacity == 1.0) {
                g->SetColor(s.mColor);
                g->DrawStringWordWrapped(s.mText, rect, -1, s.mJustify);
            }
        }
    }

    // The scene's inventory items: those resting on a slot take the slot's
    // hover shift and lift, the rest (sliding, flying, off the slots) stay where they are.
    const double lift = mApp->mConfig.IHDIV;
    bool onSlot[kQuestObjectCapacity] = {};
    for (int i = 0; i < mObjectCount; i++) {
        QuestObject& o = mObjects[i];
        if (!o.mInInventory || o.mGroupTag != kPlainObject || i == mHeldObject)
            continue;
        int slot = -1;
        if (o.mSlideCountdown == 0.0 && o.mPickCountdown == 0.0)
            for (int k = 0; k < kInventorySlotCount; k++)
                if (mInventorySlots[k].x == o.mCorners[0].x)
                    slot = k;
        if (slot < 0)
            continue;
        onSlot[i] = true;
        if (slot == mHoverSlot) {
            DrawObjectWithParticles(&o, g);
            continue;
        }
        QuadCorner saved[4];
        std::copy(o.mCorners, o.mCorners + 4, saved);
        double dy = lift > 0.0 ? -(o.mEffScaleY - 1.0) * o.mHeight / lift : 0.0;
        MoveDrawnQuad(o, o.mCorners[0].x + mApp->mSlotShifts[slot], o.mCorners[0].y + dy);
        DrawObjectWithParticles(&o, g);
        std::copy(saved, saved + 4, o.mCorners);
    }
    for (int i = 0; i < mObjectCount; i++) {
        QuestObject& o = mObjects[i];
        if (o.mInInventory && o.mGroupTag == kPlainObject && i != mHeldObject && !onSlot[i])
            DrawObjectWithParticles(&o, g);
    }

    if (spot && mApp->mSpot)
        mApp->mSpot->DrawSpot(g, spot->mEffX, spot->mEffY, spot->mCorners[2].x - spot->mCorners[0].x,
                              spot->mCorners[2].y - spot->mCorners[0].y, spot->mOpacity);
    if (tip && !mScreenshot && mApp->mTutorialDialog)
        mApp->mTutorialDialog->DrawTip(g, (int)tip->mEffX, (int)tip->mEffY);
    if (mHeldObject >= 0 && mHeldObject < mObjectCount && mObjects[mHeldObject].mInInventory)
        DrawObjectWithParticles(&mObjects[mHeldObject], g);
    DrawHint(g);
    if (MiniGameWidget* loupe = mApp->mMGLoupe; loupe && loupe->mVisible) {
        loupe->mDrawNow = true;
        loupe->DrawLens(g);
        loupe->mDrawNow = false;
    }

    const GameConfig& config = mApp->mConfig;
    g->SetFont(FONT_DEFAULT);
    if (!mScreenshot && FONT_DEFAULT) {
        const int y = mMouseY + config.HDY;
        auto labelX = [&]() {
            return mLabelSide ? mMouseX + config.HDRX : mMouseX + config.HDLX - FONT_DEFAULT->StringWidth(mHoverLabel);
        };
        const double typing = config.HIN - config.HN;
        if (mHoverObject >= 0 && mHoverObject < mObjectCount) {
            const QuestObject& o = mObjects[mHoverObject];
            if (o.mVisible && (o.mHighlightKind != 0 || o.mInInventory) && typing > mLabelReveal) {
                int n = (int)((1.0 - (mLabelReveal - 0.01) / typing) * (double)mHoverLabel.size());
                n = std::clamp(n, 0, (int)mHoverLabel.size());
                g->SetColor(Color(255, 255, 255));
                g->DrawString(mHoverLabel.substr(0, n), labelX(), y);
            }
        }
        if (mLabelFade > 0.0 && config.HOUT > 0) {
            g->SetTintImages(true);
            g->SetColor(Color(255, 255, 255, std::clamp((int)(mLabelFade / config.HOUT * 255.0), 0, 255)));
            g->DrawString(mHoverLabel, labelX(), y);
            g->SetTintImages(false);
        }
    }

    if (mAnimatedCursor && mApp->mCursorId == kLoupeCursor && mForbidClicking == 0.0 && IMAGE_CUR_LOUPE_ANI) {
        int columns = IMAGE_CUR_LOUPE_ANI->mCols;
        if (columns > 0) {
            int cel = (int)mCursorAngle % columns;
            if (cel < 0)
                cel += columns;
            g->DrawImageCel(IMAGE_CUR_LOUPE_ANI, mMouseX - config.CURSOR_DX, mMouseY - config.CURSOR_DY, cel);
        }
    }
    if (IMAGE_CANDY)
        g->DrawImage(IMAGE_CANDY, 0, 0);
    DrawDevOverlay(g);
}

void Quest::DrawObjectWithParticles(QuestObject* o, Graphics* g)
{
    const bool particles = HasParticles(*o);
    const bool picture = o->mImage != nullptr && o->mVisible;
    if (particles && o->mPsUnder && !o->mPsToFront && ParticlesShown(*o))
        DrawObjectParticles(g, o);
    if (picture && !o->mInInventory)
        DrawObjectPicture(o, g, 0.0f, 0.0f);
    if (particles && !o->mPsUnder && !o->mPsToFront && ParticlesShown(*o))
        DrawObjectParticles(g, o);
    // Inventory items lie over their own particles.
    if (picture && o->mInInventory)
        DrawObjectPicture(o, g, 0.0f, 0.0f);
}

void Quest::DrawObjectParticles(Graphics* g, QuestObject* o)
{
    if (mScreenshot)
        return;
    if (auto* api = dynamic_cast<ParticleZephroAPI*>(mApp->mParticleAPI))
        api->DrawParticleSystem(o->mParticles, g, o->mFastStretch);
}

Rect Quest::PictureSource(const QuestObject& o)
{
    return o.mAnimated ? o.mImage->GetCelRect((int)o.mFrame) : Rect(0, 0, o.mImage->GetWidth(), o.mImage->GetHeight());
}

// Takes the picture's centre to its place: scaled, stretched about the
// turning centre, turned, its corner at the drawn position plus (dx, dy).
Transform Quest::PictureTransform(const QuestObject& o, float dx, float dy)
{
    const double scaleX = o.mEffScaleX, scaleY = o.mEffScaleY;
    const float halfW = (float)(o.mWidth * scaleX / 2), halfH = (float)(o.mHeight * scaleY / 2);
    Transform t;
    t.Reset();
    if (scaleX != 1.0 || scaleY != 1.0)
        t.Scale((float)scaleX, (float)scaleY);
    if (o.mStretching) {
        t.Translate((float)-o.mRotCenterX, (float)-o.mRotCenterY);
        t.Scale((float)o.mStretchX, (float)o.mStretchY);
        t.Translate((float)o.mRotCenterX, (float)o.mRotCenterY);
    }
    if (o.mEffRotation != 0.0) {
        t.Translate(halfW, halfH);
        t.RotateDeg((float)o.mEffRotation);
        t.Translate(-halfW, -halfH);
    }
    t.Translate(halfW, halfH);
    t.Translate((float)(dx + o.mCorners[0].x), (float)(dy + o.mCorners[0].y));
    return t;
}

void Quest::DrawObjectPicture(QuestObject* o, Graphics* g, float dx, float dy)
{
    Image* image = o->mImage;
    if (image == nullptr)
        return;
    const bool tinted = o->mEffOpacity != 1.0;
    if (tinted) {
        g->SetTintImages(true);
        g->SetColor(Color(255, 255, 255, AlphaOf(o->mEffOpacity * 255.0)));
    }

    if (o->mScrolling) {
        // Four pieces of the picture, shifted by the offsets and wrapped round
        // inside the period; a piece of no width or height draws nothing. The
        // sums are taken in 64 bits: a piece placed beyond the int reach (a long
        // period) is off any target.
        const double cornerX = o->mCorners[0].x + dx, cornerY = o->mCorners[0].y + dy;
        if (InIntReach(cornerX) && InIntReach(cornerY)) {
            const int64_t W = o->mScrollPeriodWidth, H = o->mScrollPeriodHeight;
            const int64_t sx = PieceOffset(o->mScrollOffsetX, W), sy = PieceOffset(o->mScrollOffsetY, H);
            const int64_t x0 = (int64_t)cornerX, y0 = (int64_t)cornerY;
            const int64_t w = o->mWidth, h = o->mHeight;
            const struct {
                int64_t left, top, width, height, x, y;
            } pieces[4] = {
                {0, 0, std::min(W - sx, w), std::min(H - sy, h), x0 + sx, y0 + sy},
                {0, H - sy, std::min(W - sx, w), std::min(sy + h - H, h), x0 + sx, y0},
                {W - sx, H - sy, std::min(sx + w - W, w), std::min(sy + h - H, h), x0, y0},
                {W - sx, 0, std::min(sx + w - W, w), std::min(H - sy, h), x0, y0 + sy},
            };
            for (const auto& p : pieces)
                if (p.width > 0 && p.height > 0 && InIntReach((double)p.x) && InIntReach((double)p.y))
                    g->DrawImage(image, (int)p.x, (int)p.y, Rect((int)p.left, (int)p.top, (int)p.width, (int)p.height));
        }
    } else {
        const Rect src = PictureSource(*o);
        const Transform t = PictureTransform(*o, dx, dy);
        if (DrawsSubPixel(*o))
            g->DrawImageTransformF(image, t, 0.0f, 0.0f, src);
        else
            g->DrawImageTransform(image, t, 0.0f, 0.0f, src);
    }

    if (tinted)
        g->SetTintImages(false);
}

void Quest::DrawHint(Graphics* g)
{
    bool forget = false;
    HintPlaces(mHintPlaces, forget);
    if (forget)
        mHintChosen = -1;
    for (const HintPlace& place : mHintPlaces) {
        QuestObject& h = mObjects[mHintObject];
        MoveDrawnQuad(h, place.x, place.y);
        if (place.movesParticles && HasParticles(h))
            h.mParticles->SetPosition(place.particlesX, place.particlesY);
        DrawObjectWithParticles(&h, g);
    }
}

void Quest::HintPlaces(std::vector<HintPlace>& places, bool& forget)
{
    places.clear();
    forget = false;
    if (!(mHintCountdown > 0.0) || mHintObject < 0 || mHintObject >= mObjectCount)
        return;
    const QuestObject& h = mObjects[mHintObject];
    if (h.mMemberCount <= 0) {
        places.push_back(HintPlace{h.mX, h.mY, false, 0.0f, 0.0f});
        return;
    }
    // Centres the hint over the member: from its drawn position (every member)
    // or its effective one (the chosen member), which also gives the half width.
    auto placeOver = [&](const QuestObject& m, bool chosen) {
        const double baseX = chosen ? m.mEffX : m.mCorners[0].x;
        const double baseY = chosen ? m.mEffY : m.mCorners[0].y;
        HintPlace place{baseX + h.mX, baseY + h.mY, true, (float)(h.mX + m.mEffX + m.mWidth / 2),
                        (float)(h.mY + m.mEffY + m.mHeight / 2)};
        if (h.mImage) {
            const int halfWidth = chosen && m.mImage ? m.mImage->GetWidth() / 2 : m.mWidth / 2;
            int halfHeight = m.mHeight / 2;
            if (m.mImage && m.mImage->mRows > 0)
                halfHeight /= m.mImage->mRows;
            place.x = baseX + (h.mX - h.mImage->GetWidth() / 2) + halfWidth;
            place.y = h.mY - h.mImage->GetHeight() / 2 + baseY + halfHeight;
        }
        places.push_back(place);
    };
    if (mHintMode == 1) {
        for (int i = 0; i < std::min(h.mMemberCount, kGroupMemberCapacity); i++) {
            const QuestObject* m = h.mMembers[i];
            if (m != nullptr && m->mVisible)
                placeOver(*m, false);
        }
        return;
    }
    if (mHintChosen < 0)
        return;
    if (mHintChosen >= mObjectCount || (!mObjects[mHintChosen].mVisible && !mObjects[mHintChosen].mHintShown)) {
        forget = true;
        return;
    }
    placeOver(mObjects[mHintChosen], true);
}

} // namespace Lumo
