// The scene player's tables: the image cache with its placeholder, the slots
// the commands fill, and the motion of images, buttons and characters.
#include "game/scenes/UCD.h"

#include <algorithm>

#include "game/GameApp.h"
#include "game/config/GameScreen.h"
#include "graphics/DDImage.h"
#include "graphics/MemoryImage.h"

namespace Lumo {

Image* UCD::GetImage(const std::string& name)
{
    for (int i = 0; i < mImageCacheCount; i++)
        if (mImageCache[i].mName == name)
            return mImageCache[i].mImage;
    if (mImageCacheCount >= kCacheSize) {
        SceneError("The image cache is full, not loaded: " + name);
        return BuiltinPlaceholder();
    }
    QuestBitmap& entry = mImageCache[mImageCacheCount];
    entry.mName = name;
    // Unflagged entries survive PurgeTempImages; whoever wants a picture dropped there has to set
    // the flag.
    entry.mFlag = false;
    entry.mImage = LoadImage(name);
    mImageCacheCount++;
    return entry.mImage;
}

// Falls back in two stages, first to the 404 picture and then to the built-in pixel, so callers
// get a usable image even without a game object.
Image* UCD::LoadImage(const std::string& name)
{
    Log("   Loading " + name);
    MemoryImage* image = mApp ? mApp->GetImage(name, true) : nullptr;
    if (!image) {
        SceneError("Image " + name + " not found.");
        image = mApp ? mApp->GetImage("images/404", true) : nullptr;
    }
    if (!image)
        return BuiltinPlaceholder();
    image->Palettize();
    return image;
}

// Made on first use and then shared, so several cache entries can point at this one object.
Image* UCD::BuiltinPlaceholder()
{
    if (!mBuiltinPlaceholder) {
        MemoryImage* image = new MemoryImage();
        image->Create(1, 1); // one transparent pixel
        mBuiltinPlaceholder = image;
    }
    return mBuiltinPlaceholder;
}

// Deletes the flagged pictures and closes the gaps in place, keeping the order of the rest. Of A,
// flagged B and C, C moves into slot 1 and the count becomes 2.
void UCD::PurgeTempImages()
{
    int kept = 0;
    for (int i = 0; i < mImageCacheCount; i++) {
        QuestBitmap& entry = mImageCache[i];
        if (entry.mFlag) {
            // The placeholder may sit in other entries and is still held by its own field, so only
            // the entry goes, not the object.
            if (entry.mImage != mBuiltinPlaceholder) {
                // Must come before the delete, so that no slot is left pointing at freed memory.
                ForgetImage(entry.mImage);
                delete entry.mImage;
            }
            continue;
        }
        if (kept != i)
            mImageCache[kept] = entry;
        kept++;
    }
    // Clears the vacated tail, which still holds copies of moved entries and pointers to deleted
    // pictures.
    for (int i = kept; i < mImageCacheCount; i++)
        mImageCache[i] = QuestBitmap();
    mImageCacheCount = kept;
}

// Walks the whole arrays rather than the used counts, so unused slots lose the pointer as well.
// The drawing methods skip a null picture.
void UCD::ForgetImage(Image* image)
{
    // Characters outlive the scene: they lose a picture that goes, rather than keep a dangling one.
    for (SceneCharacter& c : mCharacters) {
        if (c.mImage == image)
            c.mImage = nullptr;
        for (int k = 0; k < c.mMoodCount; k++)
            if (c.mMoods[k].mImage == image)
                c.mMoods[k].mImage = nullptr;
    }
    for (SceneImage& m : mImages)
        if (m.mImage == image)
            m.mImage = nullptr;
    for (SceneButton& b : mButtons)
        if (b.mImage == image)
            b.mImage = nullptr;
}

// Hands out the next free slot, reset first so that nothing from an earlier use shows through. The
// result points into the array and must not be deleted; it is null when the array is full, which
// callers have to check.
SceneImage* UCD::AddImage(const std::string& what)
{
    if (mImageCount >= kMaxImages) {
        SceneError("Too many images in the scene, not shown: " + what);
        return nullptr;
    }
    mImages[mImageCount] = SceneImage();
    return &mImages[mImageCount++];
}

SceneButton* UCD::AddButton(const std::string& what)
{
    if (mButtonCount >= kMaxButtons) {
        SceneError("Too many buttons in the scene, not shown: " + what);
        return nullptr;
    }
    mButtons[mButtonCount] = SceneButton();
    return &mButtons[mButtonCount++];
}

SceneCharacter* UCD::AddCharacter(const std::string& what)
{
    if (mCharacterCount >= kMaxCharacters) {
        SceneError("Too many characters, not added: " + what);
        return nullptr;
    }
    mCharacters[mCharacterCount] = SceneCharacter();
    return &mCharacters[mCharacterCount++];
}

// Moods are counted per character, so a full list here leaves room in the others.
SceneMood* UCD::AddMood(SceneCharacter& character, const std::string& what)
{
    if (character.mMoodCount >= SceneCharacter::kMaxMoods) {
        SceneError("Too many moods for " + character.mName + ", not added: " + what);
        return nullptr;
    }
    character.mMoods[character.mMoodCount] = SceneMood();
    return &character.mMoods[character.mMoodCount++];
}

// ---------------------------------------------------------------------------
// Motion, one step of the given fraction.

namespace {

// Moves value towards target by |speed| * fraction, stopping at the target.
double Approach(double value, double target, double speed)
{
    double step = speed < 0 ? -speed : speed;
    // The last step is cut short: from 95 towards 100 with a step of 8 the result is 100, not 103.
    // It is the target value itself, which lets Motion compare for equality.
    if (target > value)
        return value + step > target ? target : value + step;
    if (target < value)
        return value - step < target ? target : value - step;
    return value;
}

} // namespace

// The fraction scales the movement and fades, but not the turn clock, which advances by a fixed
// amount per call.
void UCD::Motion(float fraction)
{
    for (int i = 0; i < mImageCount; i++) {
        SceneImage& m = mImages[i];
        m.mX = Approach(m.mX, m.mTargetX, m.mSpeedX * fraction);
        m.mY = Approach(m.mY, m.mTargetY, m.mSpeedY * fraction);
        // The fade keeps its sign: a fade speed away from the target never arrives.
        double delta = m.mFadeSpeed * fraction;
        if (m.mTargetAlpha > m.mAlpha) {
            m.mAlpha += delta;
            if (m.mAlpha > m.mTargetAlpha)
                m.mAlpha = m.mTargetAlpha;
        } else if (m.mTargetAlpha < m.mAlpha) {
            m.mAlpha -= delta;
            if (m.mAlpha < m.mTargetAlpha)
                m.mAlpha = m.mTargetAlpha;
        }
    }
    for (int i = 0; i < mButtonCount; i++) {
        SceneButton& b = mButtons[i];
        // Snapping first turns the two Approach calls below into no-ops.
        if (mFast) {
            b.mX = b.mTargetX;
            b.mY = b.mTargetY;
        }
        b.mX = (int)Approach(b.mX, b.mTargetX, b.mSpeedX * fraction);
        b.mY = (int)Approach(b.mY, b.mTargetY, b.mSpeedY * fraction);
    }
    // During an entrance or exit Walk owns the speaker's position; moving towards the target as
    // well would pull against it.
    if (mState != "Char_in" && mState != "Char_out") {
        for (int i = 0; i < mCharacterCount; i++) {
            SceneCharacter& c = mCharacters[i];
            for (int axis = 0; axis < 2; axis++) {
                double& speed = axis == 0 ? c.mSpeedX : c.mSpeedY;
                if (speed == 0.0)
                    continue;
                // One moving axis is enough to finish both, hence the break out of the axis loop.
                if (mFast) {
                    c.mX = c.mTargetX;
                    c.mY = c.mTargetY;
                    c.mSpeedX = 0.0;
                    c.mSpeedY = 0.0;
                    mState = "Reading";
                    break;
                }
                double& value = axis == 0 ? c.mX : c.mY;
                double target = axis == 0 ? c.mTargetX : c.mTargetY;
                value = Approach(value, target, speed * fraction);
                if (value == target)
                    speed = 0.0;
            }
        }
    }
    for (int i = 0; i < mCharacterCount; i++) {
        SceneCharacter& c = mCharacters[i];
        if (c.mTurnTime > c.mTurnClock) {
            // A turn time of 300 takes 30 calls.
            c.mTurnClock += 10.0;
            if (c.mTurnClock >= c.mTurnTime) {
                c.mTurnClock = 0.0;
                c.mTurnTime = 0.0;
                // The view that was fading in becomes the normal one just as the clock returns to
                // 0, so the picture does not jump.
                c.mMirrored = !c.mMirrored;
                // The sign also tells WalkEnd which side to leave by, so a character that has
                // turned walks off the other way.
                c.mEntrySpeed = -c.mEntrySpeed;
            }
        }
    }
}

// A positive entry speed means entering rightwards, so the exit leads back past the left edge: a
// body 200 wide ends at -200. Zero or negative speeds exit at the right edge.
double UCD::WalkEnd(const SceneCharacter& c) const
{
    if (mState == "Char_in")
        return c.mHomeX;
    return c.mEntrySpeed > 0 ? -BodyWidth(c) : kGameWidth;
}

// The number of Walk steps still needed, possibly fractional: from -200 to a home of 100 at speed
// 15 it is 20. A character already past the end gives 0, as does a speed of 0, which must not be
// divided by.
double UCD::WalkStepsLeft() const
{
    if (mSpeaker < 0 || mSpeaker >= kMaxCharacters)
        return 0.0;
    const SceneCharacter& c = mCharacters[mSpeaker];
    const double step = mState == "Char_in" ? c.mEntrySpeed : -c.mEntrySpeed;
    if (step == 0.0)
        return 0.0;
    return std::max(0.0, (WalkEnd(c) - c.mX) / step);
}

void UCD::ArriveAtWalkEnd()
{
    if (mSpeaker < 0 || mSpeaker >= kMaxCharacters)
        return;
    SceneCharacter& c = mCharacters[mSpeaker];
    // WalkEnd reads mState, so this has to precede the change to "Reading"; afterwards an entrance
    // would get an off-screen end.
    c.mX = WalkEnd(c);
    // Without a matching target Motion could carry the character away again.
    c.mTargetX = (int)c.mX;
    mState = "Reading";
}

// Takes one step per call. A step may overshoot: from 95 with speed 15 and end 100 it reaches 110,
// and the next call finds the end passed and puts the character on 100. States other than
// "Char_in" count as walking out.
void UCD::Walk()
{
    if (mSpeaker < 0 || mSpeaker >= kMaxCharacters)
        return;
    SceneCharacter& c = mCharacters[mSpeaker];
    double s = c.mEntrySpeed;
    double end = WalkEnd(c);
    bool arrived = false;
    if (mState == "Char_in") {
        // A speed of 0 would never arrive: it arrives at once.
        if (s > 0 && c.mX < end)
            c.mX += s;
        else if (s < 0 && c.mX > end)
            c.mX += s;
        else
            arrived = true;
    } else if (s > 0) {
        if (c.mX > end)
            c.mX -= s;
        else
            arrived = true;
    } else {
        if (s < 0 && c.mX < end)
            c.mX -= s;
        else
            arrived = true;
    }
    if (arrived)
        ArriveAtWalkEnd();
}

} // namespace Lumo
