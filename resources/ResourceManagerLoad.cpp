// Loading groups of resources, looking them up by id, and unloading them.
#include "resources/ResourceManager.h"

#include "base/Common.h"
#include "app/LumoAppBase.h"
#include "base/Profiler.h"
#include "audio/SoundManager.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/Font.h"
#include "graphics/FontData.h"
#include "graphics/ImageFont.h"
#include "graphics/ImageLib.h"
#include "graphics/SysFont.h"
#include "resources/XMLParser.h"

#include <memory>

namespace Lumo {

// Opens a profiler section and closes it on every way out of the scope.
class ResProfileSection {
public:
    // The comma operator runs ProfilerBeginSection first and then hands the same name to the
    // guard, so the section is already open when the guard is built.
    explicit ResProfileSection(const char* name) : mGuard((ProfilerBeginSection(name), name)) {}

private:
    PerfSectionGuard mGuard;
};

void ResourceManager::ImageRes::DeleteResource()
{
    mImage.Release();
}

// Goes through gAppBase because a record holds no pointer to its manager. Setting the id back to
// -1 makes a second call do nothing and lets LoadNextResource load the sound again.
void ResourceManager::SoundRes::DeleteResource()
{
    if (mSoundId >= 0) {
        if (SoundManager* sounds = gAppBase ? gAppBase->mSoundManager : nullptr)
            sounds->ReleaseSound(mSoundId);
    }
    mSoundId = -1;
}

ResourceManager::FontRes::~FontRes()
{
    // The font goes before the picture, since a picture font was built on mImage.
    delete mFont;
    delete mImage;
}

// Both pointers are nulled because ~FontRes deletes them again when the record itself goes, and
// because a null mFont is what LoadNextResource takes as not loaded.
void ResourceManager::FontRes::DeleteResource()
{
    delete mFont;
    mFont = nullptr;
    delete mImage;
    mImage = nullptr;
}

ResourceManager::~ResourceManager()
{
    delete mXMLParser;
    for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap}) {
        for (auto& entry : *map) {
            // Must come before the delete: SoundRes has no destructor of its own, so its sound id
            // is given back only here.
            entry.second->DeleteResource();
            delete entry.second;
        }
        map->clear();
    }
    // The group lists hold bare pointers to the records just deleted.
    mResGroupMap.clear();
}

// Clears the last error and places the iterator at the start of the group; LoadNextResource then
// moves it on. Calling it again restarts the group, and resources already loaded are skipped.
void ResourceManager::StartLoadResources(const std::string& group)
{
    mError.clear();
    mHasFailed = false;
    mCurResGroup = group;
    // The lookup ignores case. An unknown group gets a new empty list, so loading it loads nothing
    // and reports no error. Map elements keep their address, so the pointer holds while other
    // groups are added.
    mCurResGroupList = &mResGroupMap[group];
    mCurResGroupListItr = mCurResGroupList->begin();
}

// Loads at most one resource per call, so a caller can draw progress between calls. True means one
// was loaded; false means either the end of the group or a failure, which HadError tells apart.
// With three images of which the second is already loaded, it returns true, true, false.
bool ResourceManager::LoadNextResource()
{
    if (mHasFailed || mCurResGroupList == nullptr)
        return false;
    while (mCurResGroupListItr != mCurResGroupList->end()) {
        // The iterator moves on before the load, so skipped and failed entries are both left
        // behind.
        BaseRes* res = *mCurResGroupListItr++;
        if (res->mFromProgram)
            continue;
        switch (res->mType) {
        case ResType_Image: {
            ImageRes* image = static_cast<ImageRes*>(res);
            if (image->mImage.GetImage() != nullptr)
                continue;
            return DoLoadImage(image);
        }
        case ResType_Sound: {
            SoundRes* sound = static_cast<SoundRes*>(res);
            if (sound->mSoundId != -1)
                continue;
            return DoLoadSound(sound);
        }
        case ResType_Font: {
            FontRes* font = static_cast<FontRes*>(res);
            if (font->mFont != nullptr)
                continue;
            return DoLoadFont(font);
        }
        default:
            continue;
        }
    }
    return false;
}

// Loads the whole group in one go. After a failure the resources loaded so far stay loaded, but
// the group is not entered in mLoadedGroups.
bool ResourceManager::LoadResources(const std::string& group)
{
    mError.clear();
    mHasFailed = false;
    StartLoadResources(group);
    while (LoadNextResource()) {
    }
    if (mHasFailed)
        return false;
    mLoadedGroups.insert(group);
    return true;
}

// Does nothing here; an override is called after each successful load, when the record already
// holds its image, sound or font.
void ResourceManager::ResourceLoadedHook(BaseRes*) {}

bool ResourceManager::DoLoadImage(ImageRes* res)
{
    ResProfileSection section("ResourceManager:GetImage");

    LumoAppBase* app = App();
    // A global colour that is set only around GetSharedImage and put back right after, before the
    // result is checked, so a failed load does not leave it set for the next picture.
    gAlphaImageColor = res->mAlphaColor;
    bool isNew = false;
    SharedImageHandle handle;
    if (app)
        handle = app->GetSharedImage(res->mPath, res->mVariant, &isNew);
    gAlphaImageColor = 0xFFFFFF;

    // A missing application, a failed load and an image of another class all give null here. Past
    // this check app is known to be non-null, which the mDDInterface access below relies on.
    MemoryImage* image = dynamic_cast<MemoryImage*>(handle.GetImage());
    if (image == nullptr)
        return Fail(FormatString("Failed to load image: %s", res->mPath.c_str()));

    // A shared picture can serve several records; the alpha pictures are merged only when
    // GetSharedImage reports it as new.
    if (isNew) {
        if (!res->mAlphaImage.empty() && !LoadAlphaImage(res, image))
            return false;
        if (!res->mAlphaGridImage.empty() && !LoadAlphaGridImage(res, image))
            return false;
    }

    // The merge above may have changed the alpha bytes, so the flags are worked out again before
    // mHasAlpha is read.
    image->UpdateAlphaFlags();
    res->mImage = handle;
    image->mPurgeBits = res->mPurgeBits;

    // Shared images are surface images; a display surface is asked for only while a display exists.
    DDImage* surfaceImage = app->mDDInterface ? dynamic_cast<DDImage*>(image) : nullptr;
    if (res->mDDSurface) {
        ResProfileSection surfaceSection("ResourceManager:DDSurface");
        image->UpdateAlphaFlags();
        // Only an opaque picture is meant for a display surface. It also has its bits purged at
        // the end, even when the record has mPurgeBits false.
        if (!image->mHasAlpha) {
            if (surfaceImage)
                surfaceImage->mWantDDSurface = true;
            image->mPurgeBits = true;
        }
    }

    if (res->mPalletize) {
        ResProfileSection paletteSection("ResourceManager:Palletize");
        // With a surface in place the palette is only requested through a flag; otherwise it is
        // made at once.
        if (surfaceImage && surfaceImage->mSurface)
            image->mWantPalettize = true;
        else
            image->Palettize();
    }

    // The flags are OR-ed in, so those already set on a shared image stay. mA4R4G4B4 together with
    // mMinimizeSubdivisions adds 4 and 1, that is 5.
    if (res->mA4R4G4B4)
        image->mTextureFlags |= 4;
    if (res->mA8R8G8B8)
        image->mTextureFlags |= 8;
    if (res->mMinimizeSubdivisions)
        image->mTextureFlags |= 1;

    // The image gets its own copy, so the record keeps its mAnimInfo for a later reload. A shared
    // image may already carry an animation, which is deleted first.
    if (res->mAnimInfo.mAnimType != ImageAnimation::ANIM_NONE) {
        delete image->mAnim;
        image->mAnim = new ImageAnimation(res->mAnimInfo);
    }

    image->mRows = res->mRows;
    image->mCols = res->mCols;

    // Purging is the last work on the image, because merging alpha and making the palette come
    // before it and need the pixels.
    if (image->mPurgeBits)
        image->PurgeBits();

    ResourceLoadedHook(res);
    return true;
}

// Copies the blue byte of every pixel of `alpha` at (ax, ay) into the alpha byte of
// `bits` at (x, y), for a block of w by h pixels.
static void MergeAlpha(uint32_t* bits, int pitch, int x, int y, const ImageLib::Image* alpha, int w, int h)
{
    const uint32_t* src = alpha->GetBits();
    for (int row = 0; row < h; ++row) {
        // The pitch is in pixels, not bytes. With pitch 100, x 10 and y 20, row 2 starts at 22 *
        // 100 + 10 = 2210. A pixel 0x00123456 merged with 0xFF808080 becomes 0x80123456.
        uint32_t* dest = bits + size_t(y + row) * size_t(pitch) + size_t(x);
        const uint32_t* from = src + size_t(row) * size_t(alpha->GetWidth());
        for (int col = 0; col < w; ++col)
            dest[col] = (dest[col] & 0x00FFFFFF) | ((from[col] & 0xFF) << 24);
    }
}

bool ResourceManager::LoadAlphaImage(ImageRes* res, MemoryImage* image)
{
    ResProfileSection section("ResourceManager::GetImage");
    std::unique_ptr<ImageLib::Image> alpha(ImageLib::GetImage(res->mAlphaImage, true));
    if (!alpha)
        return Fail(FormatString("Failed to load image: %s", res->mAlphaImage.c_str()));
    uint32_t* bits = image->GetBits();
    // An image without pixel bits is reported as a size mismatch too, so MergeAlpha is not reached
    // with a null pointer.
    if (alpha->GetWidth() != image->mWidth || alpha->GetHeight() != image->mHeight || bits == nullptr)
        return Fail(FormatString("AlphaImage size mismatch between %s and %s", res->mPath.c_str(),
                                 res->mAlphaImage.c_str()));
    MergeAlpha(bits, image->mWidth, 0, 0, alpha.get(), image->mWidth, image->mHeight);
    image->BitsChanged();
    return true;
}

bool ResourceManager::LoadAlphaGridImage(ImageRes* res, MemoryImage* image)
{
    ResProfileSection section("ResourceManager::GetImage");
    std::unique_ptr<ImageLib::Image> alpha(ImageLib::GetImage(res->mAlphaGridImage, true));
    if (!alpha)
        return Fail(FormatString("Failed to load image: %s", res->mAlphaGridImage.c_str()));
    // The alpha picture covers a single cell, so it is compared with the cell size. mCols and
    // mRows must not be zero. The division rounds down: 100 pixels in 3 columns give cells of 33,
    // and the last pixel column keeps its own alpha.
    int celWidth = image->mWidth / res->mCols;
    int celHeight = image->mHeight / res->mRows;
    uint32_t* bits = image->GetBits();
    if (alpha->GetWidth() != celWidth || alpha->GetHeight() != celHeight || bits == nullptr)
        return Fail(FormatString("GridAlphaImage size mismatch between %s and %s", res->mPath.c_str(),
                                 res->mAlphaGridImage.c_str()));
    // The same alpha picture is stamped into every cell; with cells 32 wide, column 3 starts at x
    // 96.
    for (int row = 0; row < res->mRows; ++row)
        for (int col = 0; col < res->mCols; ++col)
            MergeAlpha(bits, image->mWidth, col * celWidth, row * celHeight, alpha.get(), celWidth, celHeight);
    image->BitsChanged();
    return true;
}

bool ResourceManager::DoLoadSound(SoundRes* res)
{
    ResProfileSection section("ResourceManager:LoadSound");
    LumoAppBase* app = App();
    SoundManager* sounds = app ? app->mSoundManager : nullptr;
    // Without a sound manager the id stays -1 and the load fails with the same message as when no
    // id is free.
    int id = sounds ? sounds->GetFreeSoundId() : -1;
    if (id < 0)
        return Fail("Out of free sound ids");
    if (!sounds->LoadSound(unsigned(id), res->mPath))
        return Fail(FormatString("Failed to load sound: %s", res->mPath.c_str()));
    // A negative volume means the manifest gave none, so the base volume is left alone; 0 is a
    // real value and is set.
    if (res->mVolume >= 0)
        sounds->SetBaseVolume(unsigned(id), res->mVolume);
    if (res->mPan != 0)
        sounds->SetBasePan(unsigned(id), res->mPan);
    // Stored only after the load succeeded, so a failed sound keeps -1 and still counts as not
    // loaded.
    res->mSoundId = id;
    ResourceLoadedHook(res);
    return true;
}

// Picks one of four sources in this order: a system font, a font over a picture, a copy of another
// font for "!ref:", or an ImageFont built from mPath alone. The record then owns the result.
bool ResourceManager::DoLoadFont(FontRes* res)
{
    ResProfileSection section("ResourceManager:DoLoadFont");
    Font* font = nullptr;

    if (res->mSysFont) {
        // On Windows 9x the system font is created without bold and told to simulate it instead.
        bool simulateBold = res->mBold && IsWin9x();
        SysFont* sysFont = new SysFont(res->mPath, res->mSize, res->mBold && !simulateBold, res->mItalic,
                                       res->mUnderline);
        sysFont->mSimulateBold = simulateBold;
        sysFont->mDrawShadow = res->mShadow;
        font = sysFont;
    } else if (!res->mImagePath.empty()) {
        LumoAppBase* app = App();
        Image* picture = app ? app->GetImage(res->mImagePath, true) : nullptr;
        if (picture == nullptr)
            return Fail(FormatString("Failed to load image: %s", res->mImagePath.c_str()));
        delete res->mImage;
        res->mImage = picture;
        font = new ImageFont(picture, res->mPath);
    } else if (res->mPath.compare(0, 5, "!ref:") == 0) {
        // "!ref:Title" gives the id "Title". GetFont returns only loaded fonts, so the font
        // referred to must stand earlier in the group or belong to a group loaded before.
        std::string refId = res->mPath.substr(5);
        Font* found = GetFont(refId);
        if (found == nullptr)
            return Fail("Ref font not found: " + refId);
        // A copy is needed because each record deletes its own mFont.
        font = found->Duplicate();
    } else {
        font = new ImageFont(App(), res->mPath);
    }

    // A SysFont gives null here and skips both the data check and the tags.
    if (ImageFont* imageFont = dynamic_cast<ImageFont*>(font)) {
        if (imageFont->mFontData == nullptr || !imageFont->mFontData->mInitialized) {
            delete font;
            // A picture font that failed keeps nothing half made.
            delete res->mImage;
            res->mImage = nullptr;
            return Fail(FormatString("Failed to load font: %s", res->mPath.c_str()));
        }
        if (!res->mTags.empty()) {
            size_t pos = 0;
            const char* separators = ", \r\n\t";
            while (pos < res->mTags.size()) {
                // Runs of separators count as one, so "bold,  big" adds the tags "bold" and "big".
                size_t start = res->mTags.find_first_not_of(separators, pos);
                if (start == std::string::npos)
                    break;
                size_t end = res->mTags.find_first_of(separators, start);
                if (end == std::string::npos)
                    end = res->mTags.size();
                imageFont->AddTag(res->mTags.substr(start, end - start));
                pos = end;
            }
            // Called once, after all the tags are in.
            imageFont->Prepare();
        }
    }

    res->mFont = font;
    ResourceLoadedHook(res);
    return true;
}

// An id that is registered but not loaded fails just like an unknown one.
SharedImageHandle ResourceManager::GetImageOrThrow(const std::string& id)
{
    auto it = mImageMap.find(id);
    if (it != mImageMap.end()) {
        ImageRes* res = static_cast<ImageRes*>(it->second);
        if (res->mImage.GetImage() != nullptr)
            return res->mImage;
    }
    Fail(FormatString("Image resource not found: %s", id.c_str()));
    // Fail keeps the first error, so the exception carries an older text if one was already
    // recorded.
    throw ResourceManagerException(mError);
}

int ResourceManager::GetSoundOrThrow(const std::string& id)
{
    auto it = mSoundMap.find(id);
    if (it != mSoundMap.end()) {
        SoundRes* res = static_cast<SoundRes*>(it->second);
        if (res->mSoundId != -1)
            return res->mSoundId;
    }
    Fail(FormatString("Sound resource not found: %s", id.c_str()));
    throw ResourceManagerException(mError);
}

Font* ResourceManager::GetFontOrThrow(const std::string& id)
{
    Font* font = GetFont(id);
    if (font != nullptr)
        return font;
    Fail(FormatString("Font resource not found: %s", id.c_str()));
    throw ResourceManagerException(mError);
}

// The record keeps ownership, so the pointer is good only until the font is unloaded. Null stands
// both for an unknown id and for a font not loaded yet.
Font* ResourceManager::GetFont(const std::string& id)
{
    auto it = mFontMap.find(id);
    if (it == mFontMap.end())
        return nullptr;
    return static_cast<FontRes*>(it->second)->mFont;
}

// An empty group name matches every record of the map. The records stay in place, so the same ids
// can be loaded again later.
void ResourceManager::DeleteMap(ResMap& map, const std::string& group)
{
    for (auto& entry : map) {
        if (group.empty() || entry.second->mResGroup == group)
            entry.second->DeleteResource();
    }
}

void ResourceManager::DeleteResources(const std::string& group)
{
    DeleteMap(mImageMap, group);
    DeleteMap(mSoundMap, group);
    DeleteMap(mFontMap, group);
    mLoadedGroups.erase(group);
}

} // namespace Lumo
