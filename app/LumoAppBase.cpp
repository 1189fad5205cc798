#include "app/LumoAppBase.h"

#include "graphics/DDInterface.h"
#include "widgets/WidgetManager.h"

#include <mutex>

namespace Lumo {

LumoAppBase* gAppBase = nullptr;

LumoAppBase::LumoAppBase()
{
    gAppBase = this;
    for (int i = 0; i < 512; i++)
        mAddClampTable[i] = (uint8_t)(i < 256 ? i : 255);
    mWidgetManager = new WidgetManager(this);
}

LumoAppBase::~LumoAppBase()
{
    delete mWidgetManager;
    mWidgetManager = nullptr;
    if (gAppBase == this)
        gAppBase = nullptr;
}

bool LumoAppBase::Is3DEnabled()
{
    return mDDInterface != nullptr && mDDInterface->mIs3D;
}

void LumoAppBase::RegisterImage(MemoryImage* image)
{
    if (mDDInterface) {
        std::lock_guard<std::recursive_mutex> lock(mDDInterface->mCritSect);
        mImageSet.insert(image);
    } else {
        mImageSet.insert(image);
    }
}

void LumoAppBase::UnregisterImage(MemoryImage* image)
{
    if (mDDInterface) {
        std::lock_guard<std::recursive_mutex> lock(mDDInterface->mCritSect);
        mImageSet.erase(image);
        mDDInterface->ReleaseImageTextures(image);
    } else {
        mImageSet.erase(image);
    }
}

void LumoAppBase::ReleaseImageTextures(MemoryImage* image)
{
    if (mDDInterface)
        mDDInterface->ReleaseImageTextures(image);
}

} // namespace Lumo
