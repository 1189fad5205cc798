/*
 * A search in the dark: the pointer carries a lamp that shows the lit picture and the hidden
 * objects through its own shape, and a click on an object's pixels finds it. Start draws the
 * objects into one layer, which is shared from then on: BuildLampImage copies from it for display,
 * MouseUp tests clicks against its alpha and erases what is found. Each pointer move places the
 * lamp and builds its image anew, so Draw only puts finished images on the screen. UpdateF just
 * runs the cover's animation.
 */
#include "minigames/MGFlashlight.h"

#include <algorithm>
#include <cmath>

#include "base/Common.h"
#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "game/panel/MainPanel.h"
#include "game/scenes/UCD.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "minigames/MiniGameFrame.h"
#include "quest/Quest.h"
#include "quest/QuestRecords.h"

namespace Lumo {

namespace {

constexpr int kFoundAlpha = 128; // a layer pixel finds its object above it
constexpr const char* kCoverSpeedWord = "set_mg_flashlight_anim";

// A picture wider than high is taken as a row of square cels: 480 by 120 gives 4. Others keep the
// column count they came with.
void TakeCels(Image* picture)
{
    if (picture && picture->mHeight > 0 && picture->mWidth > picture->mHeight)
        picture->mCols = picture->mWidth / picture->mHeight;
}

} // namespace

MGFlashlight::MGFlashlight(GameApp* app) : MiniGameWidget(app) {}

MGFlashlight::~MGFlashlight() = default;

// Before the game shows, any value is stored unchecked, since Start tests it again.
void MGFlashlight::SetCoverSpeed(double speed)
{
    // The cover's cel comes from its frame, which must stay a number.
    if (mVisible && !MGFinite(mApp, kCoverSpeedWord, speed))
        return;
    mCoverSpeed = speed;
}

void MGFlashlight::Start()
{
    // Emptied before anything can fail, so that a refused start leaves MouseUp no objects to go
    // through.
    mObjectCount = 0;
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest || !MGFinite(mApp, kCoverSpeedWord, mCoverSpeed))
        return;
    // Fetched into locals first: when one is missing, the pictures held so far stay as they were.
    Image* dark = nullptr;
    Image* light = nullptr;
    Image* lamp = nullptr;
    Image* cover = nullptr;
    if (!MGRequiredPicture(mApp, "MG_BG_dark", dark) || !MGRequiredPicture(mApp, "MG_BG_light", light) ||
        !MGRequiredPicture(mApp, "MG_flashlight", lamp) || !MGRequiredPicture(mApp, "MG_flashlightover", cover))
        return;
    mDark = dark;
    mLight = light;
    mLamp = lamp;
    TakeCover(cover);

    // The work images of an earlier start go.
    mLampImage.reset(new MemoryImage(mApp));
    mLampImage->Create(mLamp->mWidth, mLamp->mHeight);
    mLayer.reset(new MemoryImage(mApp));
    mLayer->Create(kLayerWidth, kLayerHeight);
    mLayer->GetBits(); // cleared
    Graphics g(mLayer.get());
    // Numbering must run from 1 without gaps, as the first missing object ends the list. Index i
    // therefore stands for MG_obj_(i + 1), which the found messages rely on.
    for (int i = 1; i <= kMaxObjects; i++) {
        const int slot = quest->FindObjSilent(FormatString("MG_obj_%d", i));
        if (slot <= 0 || slot >= kPlaceholderSlot)
            break;
        const QuestObject& o = quest->mObjects[slot];
        mObjects[mObjectCount] = slot;
        mFound[mObjectCount] = false;
        mObjectCount++;
        if (o.mImage)
            g.DrawImage(o.mImage, (int)o.mCorners[0].x, (int)o.mCorners[0].y);
    }

    // A game that could never be done is not started.
    if (mObjectCount == 0) {
        MGRefuse(mApp, "No object MG_obj_1 in a flashlight game");
        return;
    }
    // Looks for one pixel that MouseUp would accept, with the same bounds (the first row and
    // column do not count) and the same alpha limit. Keep the two tests alike.
    for (int i = 0; i < mObjectCount; i++) {
        const QuestObject& o = quest->mObjects[mObjects[i]];
        const int X = (int)o.mCorners[0].x, Y = (int)o.mCorners[0].y;
        const int w = o.mImage ? o.mImage->mWidth : 0, h = o.mImage ? o.mImage->mHeight : 0;
        bool findable = false;
        for (int y = std::max(Y + 1, 0); y < std::min(Y + h, kLayerHeight) && !findable; y++)
            for (int x = std::max(X + 1, 0); x < std::min(X + w, kLayerWidth) && !findable; x++)
                findable = LayerAlpha(x, y) > kFoundAlpha;
        if (!findable) {
            MGRefuse(mApp, FormatString("Object %s can not be found in a flashlight game", o.mName.c_str()));
            return;
        }
    }

    mRemaining = mObjectCount;
    mVisible = true;
    mApp->SetCursor(CURSOR_NONE);
    // Lights the place under the pointer at once, without waiting for the first move.
    const Point pointer = mApp->GetMousePos();
    MouseMove(pointer.x, pointer.y);
}

void MGFlashlight::Stop()
{
    MGStopShape(this, nullptr, false, true);
    // A left click at the corner ends any press the quest holds.
    if (QuestBase* quest = mApp->mQuest) {
        quest->MouseDown(0, 0, 0, 0);
        quest->MouseUp(0, 0, 0, 0);
    }
}

void MGFlashlight::TakeCover(Image* cover)
{
    mCover = cover;
    TakeCels(mCover);
}

// The cover can change in mid-game. The frame is not reset; Draw wraps it to the new strip, so
// frame 5 on 4 cels shows cel 1.
void MGFlashlight::ReloadCover(const std::string& objectName)
{
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest)
        return;
    const int slot = quest->find_obj(objectName);
    if (slot <= 0 || slot >= kPlaceholderSlot)
        return;
    if (!quest->mObjects[slot].mImage) {
        MGRefuse(mApp, FormatString("Object %s has no picture", objectName.c_str()));
        return;
    }
    TakeCover(quest->mObjects[slot].mImage);
}

// Alpha is the top byte of a pixel: 0x80FFFFFF gives 128, just too little to find an object.
// Outside the layer it is 0.
int MGFlashlight::LayerAlpha(int x, int y)
{
    if (!mLayer || x < 0 || y < 0 || x >= mLayer->mWidth || y >= mLayer->mHeight)
        return 0;
    return (int)(mLayer->GetBits()[y * mLayer->mWidth + x] >> 24);
}

void MGFlashlight::BuildLampImage()
{
    if (!mLampImage || !mLamp || !mLight || !mLayer)
        return;
    const int w = mLampImage->mWidth, h = mLampImage->mHeight;
    const Rect source(mLampX - w / 2, mLampY - h / 2, w, h);
    uint32_t* bits = mLampImage->GetBits();
    // Without clearing, the last place would show through wherever the new pixels are not opaque.
    std::fill(bits, bits + (size_t)w * h, 0u);
    {
        Graphics g(mLampImage.get());
        g.DrawImage(mLight, 0, 0, source);
        g.DrawImage(mLayer.get(), 0, 0, source);
    }
    // The shape comes after both pictures are drawn, as it has to cut the objects along with the
    // background.
    MGTakeShapeAlpha(mLampImage.get(), mLamp);
    mLampImage->BitsChanged();
}

void MGFlashlight::MouseMove(int x, int y)
{
    MGPanelMouseMove(mApp, x, y);
    PlaceLamp(x, y);
}

void MGFlashlight::PlaceLamp(int x, int y)
{
    if (!mLampImage)
        return;
    const int w = mLampImage->mWidth, h = mLampImage->mHeight;
    // Keeps the whole lamp on the layer: with a lamp 200 wide, x = 30 becomes 100 and the source
    // begins at 0.
    mLampX = std::min(std::max(x, w / 2), kLayerWidth - 1 - w / 2);
    mLampY = std::min(std::max(y, h / 2), kLayerHeight - 1 - h / 2);
    BuildLampImage();
}

void MGFlashlight::MouseDown(int x, int y, int button, int clickCount)
{
    MGPanelMouseDown(mApp, x, y, button, clickCount);
}

// The lamp follows the pointer while a button is held too.
void MGFlashlight::MouseDrag(int x, int y)
{
    MGPanelMouseDrag(mApp, x, y);
    PlaceLamp(x, y);
}

void MGFlashlight::MouseUp(int x, int y, int button, int clickCount)
{
    MGPanelMouseUp(mApp, x, y, button, clickCount);
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest || !mLayer)
        return;
    for (int i = 0; i < mObjectCount; i++) {
        if (mFound[i])
            continue;
        const QuestObject& o = quest->mObjects[mObjects[i]];
        if (!o.mImage)
            continue;
        const int X = (int)o.mCorners[0].x, Y = (int)o.mCorners[0].y;
        const int w = o.mImage->mWidth, h = o.mImage->mHeight;
        if (!(X < x && x < X + w && Y < y && y < Y + h) || LayerAlpha(x, y) <= kFoundAlpha)
            continue;
        {
            Graphics g(mLayer.get());
            // Also keeps one click from finding two overlapping objects: the alpha here is now 0
            // for the rest of the loop.
            g.ClearRect(X, Y, w, h);
        }
        mFound[i] = true;
        quest->AddMessage(FormatString("mg_flashlight_obj_%d_found", i + 1));
        if (--mRemaining == 0)
            quest->AddMessage("mg_flashlight_done");
        // The lamp stays where it is, but its image is rebuilt without the found object.
        MouseMove(mLampX, mLampY);
    }
}

void MGFlashlight::UpdateF(float)
{
    if (!MGQuestVisible(mApp))
        mVisible = false;
    if (!mVisible || !mCover)
        return;
    // The speed is in cels per call, whatever the time step. With 4 cels, 4.5 becomes 0.5, while
    // exactly 4 stays and is wrapped by Draw.
    mCoverFrame += mCoverSpeed;
    if (mCoverFrame > mCover->mCols)
        mCoverFrame -= mCover->mCols;
    // A speed longer than the strip, either way, would carry the frame ever
    // further: it is kept within one strip's length, on the same cel.
    if (std::fabs(mCoverFrame) > mCover->mCols)
        mCoverFrame = std::fmod(mCoverFrame, (double)mCover->mCols);
}

void MGFlashlight::Draw(Graphics* g)
{
    if (!mVisible)
        return;
    if (mIsOver)
        mApp->SetCursor(CURSOR_NONE);
    if (mDark)
        g->DrawImage(mDark, 0, 0);
    const bool scenePlaying = mApp->mUCD && !mApp->mUCD->mState.empty();
    if (!scenePlaying && mLampImage) {
        const int w = mLampImage->mWidth, h = mLampImage->mHeight;
        g->DrawImage(mLampImage.get(), mLampX - w / 2, mLampY - h / 2);
        if (mCover && mCover->mCols > 0) {
            const int columns = mCover->mCols;
            // A negative speed gives negative frames: -1.5 is cut to -1, and with 4 columns
            // becomes cel 3.
            const int cel = ((int)mCoverFrame % columns + columns) % columns;
            g->DrawImageCel(mCover, mLampX - (mCover->mWidth / 2) / columns, mLampY - mCover->mHeight / 2, cel);
        }
    }
    if (mApp->mMainPanel)
        mApp->mMainPanel->Draw(g);
}

} // namespace Lumo
