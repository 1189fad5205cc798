/*
 * Keeps a shared entry's count in step with the handles holding it: each assignment first goes
 * through Release, then takes up the new target.
 */
#include "graphics/SharedImageHandle.h"

#include "app/LumoAppBase.h"
#include "graphics/DDImage.h"

namespace Lumo {

SharedImageHandle::SharedImageHandle(const SharedImageHandle& other)
    : shared(other.shared), unsharedImage(other.unsharedImage), ownsUnshared(false)
{
    if (shared)
        shared->refCount++;
}

void SharedImageHandle::Release()
{
    if (ownsUnshared && unsharedImage)
        delete unsharedImage;
    unsharedImage = nullptr;
    if (shared) {
        shared->refCount--;
        if (shared->refCount == 0 && gAppBase)
            gAppBase->mSharedImagesDirty = true;
    }
    shared = nullptr;
}

void SharedImageHandle::AssignHandle(const SharedImageHandle& other)
{
    SharedImageEntry* entry = other.shared; // taken first: other may be this handle
    Release();
    shared = entry;
    if (shared)
        shared->refCount++;
}

void SharedImageHandle::AssignEntry(SharedImageEntry* entry)
{
    // Assigning the entry already held may take its count from 1 to 0 and back to 1; Release flags
    // it but frees nothing shared.
    Release();
    shared = entry;
    if (shared)
        shared->refCount++;
}

void SharedImageHandle::AssignUnshared(Image* image)
{
    Release();
    unsharedImage = image;
}

Image* SharedImageHandle::GetImage() const
{
    // An unshared image hides the shared entry here, whereas GetDDImage looks at the entry alone.
    if (unsharedImage)
        return unsharedImage;
    if (shared)
        return shared->image;
    return nullptr;
}

DDImage* SharedImageHandle::GetDDImage() const
{
    return shared ? shared->image : nullptr;
}

} // namespace Lumo
