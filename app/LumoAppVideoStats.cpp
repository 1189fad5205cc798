// The "Video Stats" box of the F8 debug key.
#include "app/LumoAppBase.h"

#include "audio/SoundManager.h"
#include "graphics/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "graphics/TextureData.h"
#include "graphics/VideoStats.h"

namespace Lumo {

void LumoAppBase::ShowVideoStats()
{
    VideoStats stats;
    // Without a DirectDraw object, or when the query fails, the two memory figures keep their
    // initial values.
    if (mDDInterface && mDDInterface->mDD7) {
        DDSCAPS2 caps{};
        caps.dwCaps = DDSCAPS_VIDEOMEMORY;
        DWORD total = 0, free = 0;
        if (mDDInterface->mDD7->GetAvailableVidMem(&caps, &total, &free) == DD_OK) {
            stats.totalVideoMemory = total;
            stats.freeVideoMemory = free;
        }
    }
    // The lock covers the walk over the image set and its textures; the cursor thread takes the
    // same one.
    if (mDDInterface)
        EnterCriticalSection(&mDDInterface->mCritSect);
    for (MemoryImage* image : mImageSet)
        if (image->mTextureData)
            AddTextureToVideoStats(*image->mTextureData, &stats);
    // Counts all images, also those without texture data that the loop passed over.
    stats.numImages = (int)mImageSet.size();
    if (mDDInterface)
        LeaveCriticalSection(&mDDInterface->mCritSect);
    stats.is3D = Is3DEnabled();
    stats.recommended = Is3DRecommended();
    stats.supported = Is3DSupported();
    stats.numSounds = mSoundManager ? mSoundManager->GetNumSounds() : 0;
    // Shown after the lock is released: a box waiting for the user would otherwise stall the
    // cursor thread.
    ShowMessageBox(VideoStatsText(stats), "Video Stats", 0);
}

} // namespace Lumo
