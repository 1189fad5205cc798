// The quest as a container: construction and teardown, object creation, the
// bitmap table, property comparisons and the command counters.
#include "quest/Quest.h"

#include "base/Common.h"
#include "game/GameApp.h"
#include "game/seams/PathCurve.h"
#include "graphics/DDImage.h"
#include "graphics/ImageSource.h"
#include "graphics/MemoryImage.h"
#include "quest/expr/KeLoEvaluator.h"
#include "quest/particles/ParticleSystem.h"
#include "quest/script/RunWork.h"
#include "quest/script/ScriptPaths.h"

#include <algorithm>

namespace Lumo {

namespace {

// Asks the 3-D layer for a 32-bit A8R8G8B8 texture.
constexpr int kFullAlphaTextureFlag = 8;
// The command counters written to the log (the last slot in use is not).
constexpr int kLoggedCommandSlots = 148;
// AddBitmap loads this when a requested picture cannot be found, without the scene's folder in
// front and without a pixel limit.
constexpr const char* kMissingPicture = "images/404";

// Deletes the particle system only when the object owns it; a borrowed one is merely let go, since
// its owner still uses it. The fields end up cleared either way, so a second call does nothing.
void ReleaseParticles(QuestObject& object)
{
    if (object.mParticles && !object.mParticlesBorrowed) {
        object.mParticles->Clear();
        delete object.mParticles;
    }
    object.mParticles = nullptr;
    object.mParticlesBorrowed = false;
    object.mHasParticles = false;
}

// The values a new scene object starts with, beyond its slot, position,
// motion, kind and picture.
void GiveCreationValues(QuestObject& r, const std::string& name)
{
    r.mName = name;
    r.mDisplayName = name;
    r.mDisplayNameSet = false;
    // The draw and resize sizes are copied from mWidth and mHeight, so the picture has to be
    // attached before this function runs. MakeObject zeroes both first, so an object without a
    // picture starts at 0 x 0.
    r.mDrawWidth = r.mWidth;
    r.mDrawHeight = r.mHeight;
    r.mResizeTargetWidth = r.mWidth;
    r.mResizeTargetHeight = r.mHeight;
    r.mResizeStepWidth = 0.0;
    r.mResizeStepHeight = 0.0;
    r.mFloatDraw = 0;
    r.mVisible = true;
    r.mInInventory = false;
    r.mOpacity = 1.0;
    r.mFadeSpeed = 0.0;
    r.mFaceMotion = false;
    r.mFadeStep = 0.0;
    r.mBlinking = false;
    r.mPathX.clear();
    r.mPathY.clear();
    // Goes through the release instead of just nulling the pointer: if the record still owns a
    // system from an earlier use of its slot, that system would leak.
    ReleaseParticles(r);
    r.mPsPlayTime = -1.0;
    r.mPsTimeLeft = -1.0;
    r.mFastStretch = true;
    r.mPsToFront = false;
    r.mPsUnder = false;
    r.mScrolling = false;
    r.mCrawling = false;
    r.mOnRails = false;
    r.mPathLooped = false;
    r.mPathTimes.clear();
    r.mPathPointsX.clear();
    r.mPathPointsY.clear();
    r.mPathSegments.clear();
    r.mCrawlCentre = false;
    r.mRotCenterX = 0.0;
    r.mRotCenterY = 0.0;
    r.mRotation = 0.0;
    r.mRotTarget = -1.0;
    r.mRotSpeed = 0.0;
    r.mRotating = false;
    r.mAnimated = false;
    r.mScaleX = 1.0;
    r.mScaleY = 1.0;
    r.mScaleSpeedX = 0.0;
    r.mScaleSpeedY = 0.0;
    r.mHighlightKind = 0;
    r.mStretching = false;
    r.mStretchX = 1.0;
    r.mStretchY = 1.0;
    r.mStretchTargetX = 1.0;
    r.mStretchTargetY = 1.0;
    r.mStretchSpeedX = 0.0;
    r.mStretchSpeedY = 0.0;
    r.mSwinging = false;
    r.mSwingPhase = 0.0;
    r.mUseHitMask = false;
    r.mHitMask = nullptr;
    r.mPixelTest = false;
    r.mAlphaThreshold = 20.0;
    // -1 means no parent; 0 cannot serve, because it is a valid slot.
    r.mParent = -1;
    r.mMemberCount = 0;
    r.mMultiUse = false;
    r.mUseValue = -1;
    r.mPickCountdown = 0.0;
    r.mRotOffset = 0;
    r.mSlideCountdown = 0.0;
    r.mSlideStartX = 0.0;
    r.mSlideStartY = 0.0;
    r.mSlideTargetX = 0.0;
    r.mSlideTargetY = 0.0;
    r.mHighlightLetter = 'l';
    r.mStaysOnCursor = false;
    r.mIgnoresClicks = false;
    r.mHintShown = false;
    r.mClickThrough = false;
    r.mHighlightThrough = false;
}

} // namespace

Quest::Quest(GameApp* app, int questIndex) : QuestBase(app, questIndex)
{
    for (std::string& word : mWords)
        word.reserve(128);
    for (std::string& message : mMessages)
        message.reserve(64);
    for (std::string& note : mNotes)
        note.reserve(64);
    mQuery.reserve(16);

    mHeldObject = -1;
    mReady = -1;
    mHintAvailability = -1; // the hint object, none
    // Every place of the drawing order leads to a record, so a position that a
    // failed lookup hands out is harmless too: past the objects made, the
    // placeholder's.
    for (int i = 0; i < kQuestObjectCapacity; i++)
        mObjZBuf[i] = &mObjects[kPlaceholderSlot];

    // MakeObject uses mObjectCount as the new slot, so it must be zero here. NULL_OBJ then takes
    // slot 0 and the scene's own objects start at 1. The fill of mObjZBuf has to come earlier, or
    // it would overwrite the entry that MakeObject sets for slot 0.
    mObjectCount = 0;
    MakeObject(nullptr, "NULL_OBJ", false, false);
    mStringCount = 0;
    MakeString("NULL_STR", "NULL_STR");

    mSongId = -1;
    mQuery = "?";
    mEvaluator = new KeLoEvaluator();
    // Statements that program code runs before the first reset evaluate
    // against this quest too.
    mEvaluator->Reset(this);
}

// The log, the sounds and Unload come first, while the tables, the path curve and the evaluator
// still exist; the quest owns those last two and deletes them at the end.
Quest::~Quest()
{
    LogCommandCounts();
    StopAllSounds(false);
    Unload();
    // The tables own their pictures and the objects their particle systems,
    // whatever the scene left behind.
    ReleaseBitmaps();
    ReleaseObjectParticles();
    delete mPathCurve;
    delete mEvaluator;
}

// Appends an object at slot mObjectCount. The return value is 0 on success and on failure alike,
// so a caller learns the outcome from mItObject: the new slot, or -1 when the table is full.
int Quest::MakeObject(const char* imageName, const std::string& name, bool fullAlphaTexture, bool ownCopy,
                      QuestBitmap* replacing)
{
    // The last slot stays the placeholder that failed lookups hand out.
    if (mObjectCount >= kPlaceholderSlot) {
        ScriptError(FormatString("Warning: Max number of objects reached! A scene holds %d objects: '%s' is not made",
                                 kPlaceholderSlot, name.c_str()));
        mItObject = -1;
        return 0;
    }
    int i = mObjectCount;
    QuestObject& r = mObjects[i];
    r.mX = 0.0;
    r.mY = 0.0;
    r.mCorners[0] = QuadCorner();
    r.mVelX = 0.0;
    r.mVelY = 0.0;
    r.mMoveToX = 0.0;
    r.mMoveToY = 0.0;
    r.mIndex = i;
    r.mGroupTag = kPlainObject;
    r.mSpecialKind = kScenePlace;
    r.mReady = 0;

    // Cleared before the picture is looked up, so a name outside the data folder or a refused load
    // still yields an object, only one with no picture and no size.
    r.mImage = nullptr;
    r.mBitmap = nullptr;
    r.mWidth = 0;
    r.mHeight = 0;
    if (imageName && !StaysInDataFolder(mFolder, imageName)) {
        // As an include: no picture is read from outside the game's data.
        ScriptError(OutsideDataError(imageName, mStatementText ? "'" + mWords[0] + "'" : std::string("picture")));
    } else if (imageName) {
        std::string fullName = mFolder + imageName;
        // With ownCopy the object gets an entry that the lookup by name did not supply, either a
        // new one or the one passed as replacing. Otherwise it may share an entry with other
        // objects of the same picture. The replacing argument has no effect without ownCopy.
        QuestBitmap* entry = ownCopy ? GetBitmapStrict(fullName, fullAlphaTexture, replacing)
                                     : GetBitmap(fullName, fullAlphaTexture);
        if (entry) {
            r.mBitmap = entry;
            r.SetImage(entry->mImage);
        }
    }
    GiveCreationValues(r, name);

    // A reserved first character is only reported here; the steps below still register the object
    // under that name.
    if (!name.empty() && name[0] == '*')
        ScriptError(FormatString("Object name must not start with '*'.Found: %s.", name.c_str()));
    else if (!name.empty() && name[0] == '$')
        ScriptError(FormatString("Object name must not start with '$'. Found: %s.", name.c_str()));

    mObjZBuf[i] = &r;
    // A duplicate name now leads to the newer object; the older one keeps its slot and record but
    // is no longer reached through this map.
    mObjectNames[name] = i;
    mItObject = i;
    mObjectCount++;
    // Reports as soon as the last usable slot is taken. The object just made is valid; it is the
    // next call that gets refused.
    if (mObjectCount >= kPlaceholderSlot)
        ScriptError("Warning: Max number of objects reached!");
    return 0;
}

// Finds an entry by its full name or loads a new one, and charges the search to the run's work.
// Returns null when the table is full or the load is refused.
QuestBitmap* Quest::GetBitmap(const std::string& fullName, bool fullAlphaTexture)
{
    // A picture drawn on at run time stays with the objects that show it.
    int64_t compared = 0;
    for (int i = 0; i < mBitmapCount; i++) {
        if (mBitmaps[i].mName.size() != fullName.size())
            continue;
        // Only names of equal length are compared and charged. For a 20-character name and entries
        // of 20, 25 and 20 characters, with the match in the third, the charge is 3 entries and 40
        // characters.
        compared += int64_t(fullName.size());
        if (mBitmaps[i].mName == fullName && !mBitmaps[i].mFlag) {
            SpendCompares(i + 1, compared);
            return &mBitmaps[i];
        }
    }
    SpendCompares(mBitmapCount, compared);
    if (mBitmapCount >= kQuestBitmapCapacity) {
        ScriptError("Warning: max number of bitmaps reached!");
        return nullptr;
    }
    QuestBitmap* entry = AddBitmap(fullName, fullAlphaTexture, nullptr);
    if (mBitmapCount >= kQuestBitmapCapacity)
        ScriptError("Warning: max number of bitmaps reached!");
    return entry;
}

// Never searches for an existing entry, so the picture is not shared through this call. A full
// table is acceptable when replacing is given, since a reload in place needs no new slot.
QuestBitmap* Quest::GetBitmapStrict(const std::string& fullName, bool fullAlphaTexture, QuestBitmap* replacing)
{
    if (mBitmapCount >= kQuestBitmapCapacity && !replacing) {
        FatalError("Max number of bitmaps reached!");
        return nullptr;
    }
    QuestBitmap* entry = AddBitmap(fullName, fullAlphaTexture, replacing);
    // A reload that stays in its own entry leaves the count as it was, so a table that was already
    // full is not reported again.
    if (mBitmapCount >= kQuestBitmapCapacity && entry != replacing)
        FatalError("Max number of bitmaps reached!");
    return entry;
}

int64_t Quest::ScenePicturePixels(const Image* replaced) const
{
    int64_t total = 0;
    for (int i = 0; i < mBitmapCount && i < kQuestBitmapCapacity; i++) {
        const Image* picture = mBitmaps[i].mImage;
        // The replaced picture is left out because its pixels are freed by the reload. Sizes are
        // widened before multiplying: 50000 x 50000 is 2.5 billion, more than a 32-bit int holds.
        // Negative sizes count as zero.
        if (picture && picture != replaced)
            total += int64_t(std::max(picture->mWidth, 0)) * std::max(picture->mHeight, 0);
    }
    return total;
}

// Loads a picture into the given entry, or appends one when into is null. The append does not
// check the capacity, so callers must have made sure of a free slot first.
QuestBitmap* Quest::AddBitmap(const std::string& fullName, bool fullAlphaTexture, QuestBitmap* into)
{
    // The picture's size is read from its header before it is decoded: one
    // that the scene's pixels or the run's work cannot take is refused.
    const int64_t room = kScenePicturePixels - ScenePicturePixels(into ? into->mImage : nullptr);
    // The remaining work is converted to pixels, and the smaller of that and the room becomes the
    // limit. The division test avoids an overflow in the multiplication; when it triggers, the
    // room alone decides. With room for 1000000 pixels, 10 steps left and 1000 pixels a step, the
    // limit would be 10000.
    const int64_t workLeft = WorkLeft();
    ImageLib::PixelLimit limit;
    limit.pixels = std::min(room, workLeft > INT64_MAX / kDecodedPixelsPerStep ? INT64_MAX
                                                                               : workLeft * kDecodedPixelsPerStep);
    MemoryImage* image = mApp->GetImageWithin(fullName, true, &limit);
    if (limit.Refused()) {
        const int64_t pixels = limit.refusedWidth * limit.refusedHeight;
        const char* word = mStatementText ? mWords[0].c_str() : "load";
        // Tells the two reasons for refusal apart; if the room would have sufficed, it was the
        // work that ran short. In the message, kScenePicturePixels - room is what the scene
        // already holds: with a maximum of 100, room 30 and a picture of 50, it reports 70 + 50 =
        // 120.
        if (pixels > room)
            ScriptError(FormatString("'%s' would bring the scene's pictures to %lld pixels with %s (%lld x %lld); "
                                     "they hold at most %lld pixels in all",
                                     word, (long long)(kScenePicturePixels - room + pixels), fullName.c_str(),
                                     (long long)limit.refusedWidth, (long long)limit.refusedHeight,
                                     kScenePicturePixels));
        else
            SpendStatementWork(pixels / kDecodedPixelsPerStep,
                               FormatString("%s (%lld x %lld pixels)", fullName.c_str(),
                                            (long long)limit.refusedWidth, (long long)limit.refusedHeight));
        return nullptr;
    }
    // Charged before the null test, so pixels decoded by a load that then fails are paid for too.
    SpendWork(limit.decoded / kDecodedPixelsPerStep);
    if (!image) {
        ScriptError(FormatString("Image %s not found.", fullName.c_str()));
        // The picture the reload would replace stays where it is; the
        // missing picture takes an entry of its own, when there is one.
        if (into && mBitmapCount >= kQuestBitmapCapacity)
            return nullptr;
        into = nullptr;
        image = mApp->GetImage(kMissingPicture, true);
    }
    if (image) {
        image->Palettize();
        if (fullAlphaTexture)
            image->mTextureFlags |= kFullAlphaTextureFlag;
    }
    // The old picture goes only now that its successor is loaded; every failure above has either
    // returned or cleared into. Pointers to the old picture held elsewhere are stale after this.
    if (into) {
        if (MemoryImage* old = dynamic_cast<MemoryImage*>(into->mImage))
            old->Delete3DData();
        delete into->mImage;
    }
    QuestBitmap& entry = into ? *into : mBitmaps[mBitmapCount++];
    entry.mImage = image;
    // The entry carries the requested name even when it shows the missing picture, so GetBitmap
    // finds it next time and does not load or report again.
    entry.mName = fullName;
    entry.mFlag = false;
    return &entry;
}

void Quest::ReleaseBitmaps()
{
    for (int i = 0; i < mBitmapCount; i++) {
        QuestBitmap& entry = mBitmaps[i];
        if (MemoryImage* picture = dynamic_cast<MemoryImage*>(entry.mImage))
            picture->Delete3DData();
        delete entry.mImage;
        // Resetting the entry drops the pointer to the deleted picture, and with the count at zero
        // a second call does nothing.
        entry = QuestBitmap();
    }
    mBitmapCount = 0;
    mBackground = nullptr; // it was one of them
}

void Quest::ReleaseObjectParticles()
{
    // Walks all records and not just the first mObjectCount, so systems in slots past the count
    // are released as well.
    for (QuestObject& object : mObjects)
        ReleaseParticles(object);
}

// Without relational, value is ignored and threshold carries the property itself, rounded to a
// whole number: 1.7 gives "box_scaleX=2". With it, 1.5 against 2 gives "box_scaleX<2.00", always
// with two decimals.
void Quest::PostPropertyCompare(bool relational, double value, double threshold, const std::string& objectName,
                                const std::string& propertyName)
{
    if (!relational) {
        AddMessage(FormatString("%s_%s=%.f", objectName.c_str(), propertyName.c_str(), threshold));
        return;
    }
    AddMessage(FormatString("%s_%s%c%.2f", objectName.c_str(), propertyName.c_str(), Relation(value, threshold),
                            threshold));
}

// If either number is NaN both tests fail and the answer is '='.
char Relation(double value, double threshold)
{
    if (value > threshold)
        return '>';
    if (value < threshold)
        return '<';
    return '=';
}

void Quest::LogCommandCounts()
{
    for (int slot = 0; slot < kLoggedCommandSlots; slot++)
        mApp->Log(FormatString("%d -- %d", slot, mCommandCounts[slot]));
}

} // namespace Lumo
