// What the scene's update changed of its picture: the whole scene is marked
// for redrawing when anything of it but its plain objects, particles and hint
// changed, or when a part of it may move unseen (the tutorial tip, the
// developer's overlay); the places a plain object left and took when only
// such objects changed; where the live particles and the hint were painted in
// the last pass and are painted in this one; nothing when the scene stands
// still. The mini-games are widgets of their own: the manager redraws each
// while it is shown, the scene below with it.
#include "quest/Quest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "game/GameApp.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "quest/particles/ParticleSystem.h"
#include "widgets/DrawnState.h"

namespace Lumo {

// What DrawObjectPicture reads of an object, as numbers.
void Quest::AppendObjectState(const QuestObject& o, std::vector<double>& s)
{
    for (double v : {StateNumber(o.mImage), (double)o.mVisible, (double)o.mInInventory, (double)o.mGroupTag,
                     (double)o.mSpecialKind, o.mEffOpacity, o.mOpacity, (double)o.mScrolling,
                     std::floor(o.mScrollOffsetX), std::floor(o.mScrollOffsetY), (double)o.mScrollPeriodWidth,
                     (double)o.mScrollPeriodHeight,
                     (double)o.mAnimated, std::floor(o.mFrame), o.mEffScaleX, o.mEffScaleY, (double)o.mStretching,
                     o.mStretchX, o.mStretchY, o.mRotCenterX, o.mRotCenterY, o.mEffRotation, (double)o.mWidth,
                     (double)o.mHeight, o.mEffX, o.mEffY, (double)o.mFloatDraw, (double)o.mCrawling, o.mVelX,
                     o.mVelY, (double)o.mHighlightKind, o.mSlideCountdown, o.mPickCountdown,
                     (double)o.mHasParticles, StateNumber(o.mParticles)})
        s.push_back(v);
    for (const QuadCorner& c : o.mCorners) {
        s.push_back(c.x);
        s.push_back(c.y);
    }
}

// The screen part an object's picture may cover; negative when it cannot tell
// (not a plain object, or placed beyond reach). A scrolled picture's pieces
// stay within its period or its size from its corner, whichever is larger;
// any other picture within its quad through the drawing's transform. A place
// of the scene's own (the spot's, the tip's) is drawn by what it places, at
// its place, with no picture of its own: it cannot tell either.
Rect Quest::ObjectArea(const QuestObject& o)
{
    if (o.mSpecialKind != kScenePlace && o.mGroupTag == kPlainObject && !o.mInInventory)
        return Rect(-1, -1, -1, -1);
    if (o.mImage == nullptr || !o.mVisible)
        return Rect(0, 0, 0, 0);
    if (o.mInInventory || o.mGroupTag != kPlainObject)
        return Rect(-1, -1, -1, -1);
    return PictureExtent(o);
}

// The screen part DrawObjectPicture may paint of the object where it is now;
// negative when it cannot tell.
Rect Quest::PictureExtent(const QuestObject& o)
{
    double left = o.mCorners[0].x, top = o.mCorners[0].y, right = left, bottom = top;
    if (o.mScrolling) {
        right += std::max(o.mScrollPeriodWidth, o.mWidth);
        bottom += std::max(o.mScrollPeriodHeight, o.mHeight);
    } else {
        const Rect src = PictureSource(o);
        Transform t = PictureTransform(o, 0.0f, 0.0f);
        const Matrix3& m = t.GetMatrix();
        const float hw = src.mWidth * 0.5f, hh = src.mHeight * 0.5f;
        left = top = INFINITY;
        right = bottom = -INFINITY;
        for (Vector2 corner : {Vector2(-hw, -hh), Vector2(hw, -hh), Vector2(hw, hh), Vector2(-hw, hh)}) {
            const Vector2 p = m.TransformPoint(corner);
            left = std::min(left, (double)p.x);
            right = std::max(right, (double)p.x);
            top = std::min(top, (double)p.y);
            bottom = std::max(bottom, (double)p.y);
        }
    }
    if (!(std::fabs(left) < 1e6 && std::fabs(top) < 1e6 && std::fabs(right) < 1e6 && std::fabs(bottom) < 1e6 &&
          left <= right && top <= bottom))
        return Rect(-1, -1, -1, -1);
    // A pixel of margin round it for the filtered edges of sub-pixel places.
    const int x = (int)std::floor(left) - 2, y = (int)std::floor(top) - 2;
    return Rect(x, y, (int)std::ceil(right) + 2 - x, (int)std::ceil(bottom) + 2 - y);
}

// Everything Quest::Draw reads but its plain objects, as numbers, and whether
// a part of the scene may change unseen by them.
bool Quest::SceneState(std::vector<double>& s)
{
    GameApp* app = mApp;
    bool unseen = false;
    // The developer's overlay follows the pointer and the picked object; it
    // is drawn whole while it shows, and once more as it goes.
    const bool devTools = app->mDebugMode && (mShowFrames || mShowLocks || mDevMode != 0);
    if (devTools || mTutorialString != nullptr)
        unseen = true;
    s.push_back(devTools);
    for (int i = 0; i < std::min(app->mInventoryCount, kInventoryCapacity); i++)
        AppendObjectState(app->mInventory[i], s);
    s.push_back(app->mInventoryCount);
    s.push_back(mObjectCount);
    for (int i = 0; i < mObjectCount; i++)
        s.push_back(StateNumber(mObjZBuf[i]));
    for (double v : {StateNumber(mBackground), app->mPage ? (double)app->mPage->mFadeBlur : -1.0,
                     (double)mInventoryShown, (double)mScreenshot, (double)mHeldObject, (double)mHoverSlot,
                     (double)mHoverObject, StateNumber(mHoverLabel), mLabelReveal, mLabelFade, (double)mLabelSide,
                     (double)mAnimatedCursor, (double)app->mCursorId, mForbidClicking})
        s.push_back(v);
    // The label and the drawn cursor follow the pointer.
    if (mHoverObject >= 0 || mLabelFade > 0.0 || mAnimatedCursor) {
        s.push_back(mMouseX);
        s.push_back(mMouseY);
        s.push_back(std::floor(mCursorAngle));
    }
    s.insert(s.end(), std::begin(app->mSlotShifts), std::end(app->mSlotShifts));
    for (int i = 0; i < mStringCount; i++) {
        const QuestString& q = mStrings[i];
        for (double v : {StateNumber(q.mText), (double)q.mX, (double)q.mY, (double)q.mWrapWidth, (double)q.mJustify,
                         q.mOpacity, (double)q.mFontIndex, (double)q.mColor.ToInt()})
            s.push_back(v);
    }
    // The scene's objects in the inventory are drawn with the slots' shifts.
    for (int i = 0; i < mObjectCount; i++)
        if (mObjects[i].mInInventory)
            AppendObjectState(mObjects[i], s);
    if (mInventoryShown && app->mMainPanel)
        app->mMainPanel->AppendDrawnState(s);
    return unseen;
}

// The background, drawn first at the corner, hides all below the scene when
// it is fully opaque and as large as the scene; the scene draws nothing while
// the page lies over it.
bool Quest::IsOpaque()
{
    MemoryImage* background = dynamic_cast<MemoryImage*>(mBackground);
    if (background == nullptr)
        return false;
    background->UpdateAlphaFlags();
    if (background->mRescanAlpha || background->mHasAlpha || background->mHasTrans)
        return false;
    if (background->mWidth < mWidth || background->mHeight < mHeight)
        return false;
    return !(mApp->mPage && mApp->mPage->mFadeBlur == 1.0f);
}

// Where the object's live particles are painted: at their system's place,
// or where the hint moves them first.
void Quest::AddParticleArea(const QuestObject& o, const HintPlace* place, std::vector<Rect>& areas)
{
    if (mScreenshot || !HasParticles(o) || !ParticlesShown(o))
        return;
    const ::ParticleSystem& system = *o.mParticles;
    const bool moved = place != nullptr && place->movesParticles;
    double box[4];
    if (!system.DrawnBounds(moved ? place->particlesX : system.mPosition.x,
                            moved ? place->particlesY : system.mPosition.y, box))
        return;
    // Nothing is painted outside the scene.
    const double left = std::max(box[0], 0.0), top = std::max(box[1], 0.0);
    const double right = std::min(box[2], (double)mWidth), bottom = std::min(box[3], (double)mHeight);
    if (left < right && top < bottom)
        areas.push_back(Rect((int)std::floor(left), (int)std::floor(top), (int)std::ceil(right) - (int)std::floor(left),
                             (int)std::ceil(bottom) - (int)std::floor(top)));
}

// Every object's particles may be drawn at their system's place: those of the
// scene, of the scene's inventory items and of the panel's.
void Quest::AddParticleAreas(std::vector<Rect>& areas)
{
    for (int i = 0; i < mObjectCount; i++)
        AddParticleArea(mObjects[i], nullptr, areas);
    for (int i = 0; i < std::min(mApp->mInventoryCount, kInventoryCapacity); i++)
        AddParticleArea(mApp->mInventory[i], nullptr, areas);
}

// The hint object's picture and particles at each of its places; the whole
// scene (one area of it) when the picture's place cannot be told.
void Quest::AddHintAreas(std::vector<Rect>& areas)
{
    bool forget = false;
    HintPlaces(mHintPlaces, forget);
    if (mHintPlaces.empty())
        return;
    QuestObject& h = mObjects[mHintObject];
    QuadCorner corners[4];
    std::copy(h.mCorners, h.mCorners + 4, corners);
    for (const HintPlace& place : mHintPlaces) {
        if (h.mImage != nullptr && h.mVisible) {
            MoveDrawnQuad(h, place.x, place.y);
            Rect picture = PictureExtent(h);
            if (picture.mWidth < 0)
                picture = Rect(0, 0, mWidth, mHeight);
            areas.push_back(picture);
        }
        AddParticleArea(h, &place, areas);
    }
    std::copy(corners, corners + 4, h.mCorners);
}

bool Quest::PictureState(std::vector<double>&)
{
    MarkWhatChanged();
    return true;
}

void Quest::MarkWhatChanged()
{
    // The state is gathered into the buffers the last update left, so that
    // an update at rest allocates nothing.
    std::vector<double>& scene = mScratchScene;
    scene.clear();
    const bool unseen = SceneState(scene);
    std::vector<std::vector<double>>& objects = mScratchObjects;
    objects.resize((size_t)mObjectCount);
    for (int i = 0; i < mObjectCount; i++) {
        objects[(size_t)i].clear();
        AppendObjectState(mObjects[i], objects[(size_t)i]);
    }
    std::vector<Rect>& moving = mScratchMovingAreas;
    moving.clear();
    AddParticleAreas(moving);
    AddHintAreas(moving);
    const bool known = mDrawnStateKnown && !unseen && scene == mDrawnScene && objects.size() == mDrawnObjects.size();
    std::vector<Rect> areas;
    bool whole = !known;
    for (int i = 0; known && i < mObjectCount && !whole; i++) {
        if (objects[(size_t)i] == mDrawnObjects[(size_t)i])
            continue;
        // A hint set is drawn by the hint alone, whose areas are marked apart.
        if (i == mHintObject && mObjects[i].mGroupTag != kPlainObject && i != mHeldObject)
            continue;
        const Rect now = ObjectArea(mObjects[i]);
        const Rect before = mDrawnAreas[(size_t)i];
        if (now.mWidth < 0 || before.mWidth < 0)
            whole = true;
        areas.push_back(before);
        areas.push_back(now);
    }
    if (whole) {
        MarkDirty();
    } else {
        for (const Rect& area : areas)
            MarkDirtyRect(area);
        for (const Rect& area : mDrawnMovingAreas)
            MarkDirtyRect(area);
        for (const Rect& area : moving)
            MarkDirtyRect(area);
    }
    mDrawnMovingAreas.swap(moving);
    mDrawnScene.swap(scene);
    mDrawnObjects.swap(objects);
    mDrawnAreas.resize((size_t)mObjectCount);
    for (int i = 0; i < mObjectCount; i++)
        mDrawnAreas[(size_t)i] = ObjectArea(mObjects[i]);
    mDrawnStateKnown = true;
}

} // namespace Lumo
