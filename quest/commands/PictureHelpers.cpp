/*
 * Checks, makes and records the pictures that script words draw into, and clips rectangles to a
 * picture's bounds. NewPicture does not test the size, so PictureSizeAllowed has to be asked
 * first; RegisterPicture then puts the result into the quest's bitmap table. Table entries carry a
 * changed flag, set at registration or later through the object's mBitmap.
 */
#include "quest/commands/PictureHelpers.h"

#include "app/Common.h"
#include "game/GameApp.h"
#include "graphics/DDImage.h"
#include "graphics/ImageSource.h"
#include "quest/Quest.h"

#include <algorithm>
#include <cstdint>

namespace Lumo {

bool PictureSizeAllowed(Quest& quest, const char* word, int64_t width, int64_t height)
{
    using ImageLib::kMaxImageBytes;
    using ImageLib::kMaxImageSide;
    // At four bytes a pixel. The product below is worked out only for sides from 1 to
    // kMaxImageSide, since the earlier tests stop the rest.
    const int64_t maxPixels = kMaxImageBytes / 4;
    // A side of 0 or less makes an empty picture.
    if (width <= kMaxImageSide && height <= kMaxImageSide &&
        (width <= 0 || height <= 0 || width * height <= maxPixels))
        return true;
    quest.ScriptError(FormatString("'%s' would make a picture of %lld x %lld pixels; pictures are at most %lld pixels "
                                   "a side and %lld pixels in all",
                                   word, (long long)width, (long long)height, (long long)kMaxImageSide,
                                   (long long)maxPixels));
    return false;
}

// The caller holds the picture until RegisterPicture takes it over.
DDImage* NewPicture(Quest& quest, int width, int height)
{
    DDInterface* display = quest.mApp ? quest.mApp->mDDInterface : nullptr;
    DDImage* picture = display ? new DDImage(display) : new DDImage();
    picture->Create(width, height);
    picture->Clear();
    return picture;
}

QuestBitmap* RegisterPicture(Quest& quest, DDImage* picture, const std::string& name, bool changed)
{
    if (quest.mBitmapCount >= kQuestBitmapCapacity) {
        quest.ScriptError("Warning: max number of bitmaps reached!");
        // The picture is taken over even on failure, so the caller must not use or delete it after
        // a null result.
        delete picture;
        return nullptr;
    }
    QuestBitmap& entry = quest.mBitmaps[quest.mBitmapCount++];
    entry.mImage = picture;
    entry.mName = name;
    entry.mFlag = changed;
    // Taking the last free slot warns as well, but that entry is valid and is returned.
    if (quest.mBitmapCount >= kQuestBitmapCapacity)
        quest.ScriptError("Warning: max number of bitmaps reached!");
    return &entry;
}

void MarkPictureChanged(QuestObject& object)
{
    if (object.mBitmap)
        object.mBitmap->mFlag = true;
}

Rect ClipToPicture(int x, int y, int w, int h, int width, int height)
{
    // For x -5, w 20 and width 10, left is 0 and right is the lesser of 15 and 10, which leaves a
    // width of 10.
    const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>((int64_t)x + w, width);
    const int64_t bottom = std::min<int64_t>((int64_t)y + h, height);
    // A negative w or h also ends here, as the right or bottom edge then falls before the left or
    // top one.
    if (right <= left || bottom <= top)
        return Rect(0, 0, 0, 0);
    return Rect((int)left, (int)top, (int)(right - left), (int)(bottom - top));
}

bool HasPicture(Quest& quest, const QuestObject& object, const char* word)
{
    if (object.mImage)
        return true;
    quest.ScriptError(FormatString("'%s' needs a bitmap: object '%s' has none", word, object.mName.c_str()));
    return false;
}

} // namespace Lumo
