#include "app/LumoAppBase.h"

#include "graphics/DDInterface.h"
#include "widgets/WidgetManager.h"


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
        EnterCriticalSection(&mDDInterface->mCritSect);
        mImageSet.insert(image);
        LeaveCriticalSection(&mDDInterface->mCritSect);
    } else {
        mImageSet.insert(image);
    }
}

void LumoAppBase::UnregisterImage(MemoryImage* image)
{
    if (mDDInterface) {
        EnterCriticalSection(&mDDInterface->mCritSect);
        mImageSet.erase(image);
        mDDInterface->ReleaseImageTextures(image);
        LeaveCriticalSection(&mDDInterface->mCritSect);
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
