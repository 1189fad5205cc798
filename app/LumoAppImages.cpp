// The registry of live images and the table of shared images loaded from files.
// Both are changed under the display's lock: textures are made and dropped from
// the display's side.
#include "app/LumoAppBase.h"

#include "base/Common.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "graphics/ImageLib.h"
#include "graphics/ImageSource.h"
#include "graphics/MemoryImage.h"
#include "graphics/SharedImageHandle.h"
#include "widgets/WidgetManager.h"

#include <memory>
#include <vector>

namespace Lumo {

namespace {

// Holds the display's lock for a scope; no lock without a display.
class DisplayLock {
public:
    explicit DisplayLock(DDInterface* display) : mDisplay(display)
    {
        if (mDisplay)
            EnterCriticalSection(&mDisplay->mCritSect);
    }
    ~DisplayLock()
    {
        if (mDisplay)
            LeaveCriticalSection(&mDisplay->mCritSect);
    }
    DisplayLock(const DisplayLock&) = delete;
    DisplayLock& operator=(const DisplayLock&) = delete;

private:
    DDInterface* mDisplay;
};

} // namespace

bool LumoAppBase::Is3DEnabled()
{
    return mDDInterface != nullptr && mDDInterface->mIs3D;
}

Image* LumoAppBase::GetScreenImage()
{
    return mWidgetManager ? mWidgetManager->mScreenImage : nullptr;
}

void LumoAppBase::RegisterImage(MemoryImage* image)
{
    DisplayLock lock(mDDInterface);
    mImageSet.insert(image);
}

void LumoAppBase::UnregisterImage(MemoryImage* image)
{
    DisplayLock lock(mDDInterface);
    mImageSet.erase(image);
    if (mDDInterface)
        mDDInterface->ReleaseImageTextures(image);
}

void LumoAppBase::ReleaseImageTextures(MemoryImage* image)
{
    if (mDDInterface)
        mDDInterface->ReleaseImageTextures(image);
}

// The walks go over a snapshot: an image call may make or drop other images.
// Under the display's lock, as the set's other walks: the loading thread
// registers images meanwhile.
void LumoAppBase::RefreshImages()
{
    DisplayLock lock(mDDInterface);
    std::vector<MemoryImage*> images(mImageSet.begin(), mImageSet.end());
    for (MemoryImage* image : images)
        if (mImageSet.count(image))
            image->ReapplyPurgeAndPalettize();
}

void LumoAppBase::ReleaseNativeImageData()
{
    std::vector<MemoryImage*> images(mImageSet.begin(), mImageSet.end());
    for (MemoryImage* image : images)
        if (mImageSet.count(image))
            image->DeleteNativeData();
}

void LumoAppBase::ReleaseDerivedImageData()
{
    DisplayLock lock(mDDInterface);
    for (MemoryImage* image : mImageSet)
        image->DeleteExtraBuffers();
}

DDImage* LumoAppBase::GetImage(const std::string& path, bool commitBits)
{
    return GetImageWithin(path, commitBits, nullptr);
}

DDImage* LumoAppBase::GetImageWithin(const std::string& path, bool commitBits, ImageLib::PixelLimit* limit)
{
    std::unique_ptr<ImageLib::Image> file(ImageLib::GetImage(path, true, limit));
    if (!file || (limit && limit->Refused()))
        return nullptr;
    DDImage* image = mDDInterface ? new DDImage(mDDInterface) : new DDImage();
    image->mPath = path;
    image->TakeBits(*file, commitBits);
    // Until something draws on it, the picture can be read again from the file.
    image->mReadChangeCount = image->mChangeCount;
    return image;
}

SharedImageHandle LumoAppBase::GetSharedImage(const std::string& path, const std::string& variant, bool* isNew)
{
    std::pair<std::string, std::string> key(StringToUpper(path), StringToUpper(variant));
    SharedImageHandle handle;
    SharedImageEntry* entry = nullptr;
    bool inserted = false;
    {
        DisplayLock lock(mDDInterface);
        auto found = mSharedImages.find(key);
        if (found == mSharedImages.end()) {
            found = mSharedImages.emplace(key, new SharedImageEntry()).first;
            inserted = true;
        }
        entry = found->second;
        handle.AssignEntry(entry);
    }
    if (isNew)
        *isNew = inserted;

    // The picture is read outside the lock.
    if (inserted) {
        if (!path.empty() && path[0] == '!')
            entry->image = mDDInterface ? new DDImage(mDDInterface) : new DDImage();
        else
            entry->image = GetImage(path, false);
    }
    return handle;
}

void LumoAppBase::PurgeSharedImages()
{
    DisplayLock lock(mDDInterface);
    if (!mSharedImagesDirty)
        return;
    for (auto it = mSharedImages.begin(); it != mSharedImages.end();) {
        if (it->second->refCount == 0) {
            delete it->second->image; // unregisters under the same (re-entrant) lock
            delete it->second;
            it = mSharedImages.erase(it);
        } else {
            ++it;
        }
    }
    mSharedImagesDirty = false;
}

DDImage* LumoAppBase::CopyImage(MemoryImage* source, const Rect& area)
{
    DDImage* image = mDDInterface ? new DDImage(mDDInterface) : new DDImage();
    image->Create(area.mWidth, area.mHeight);
    Graphics g(image);
    g.DrawImage(source, -area.mX, -area.mY);
    image->CopyAttributes(source);
    return image;
}

DDImage* LumoAppBase::CopyImage(MemoryImage* source)
{
    return CopyImage(source, Rect(0, 0, source->mWidth, source->mHeight));
}

} // namespace Lumo
