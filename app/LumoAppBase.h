// The framework's application object. For now only what the image classes use: the
// clamp table, the image registry, the display's 3D flag and the widget manager.
#pragma once

#include <cstdint>
#include <set>

#include "widgets/Widget.h"

namespace Lumo {

class DDInterface;
class MemoryImage;
class WidgetManager;

class LumoAppBase : public ButtonListener, public DialogListener {
public:
    WidgetManager* mWidgetManager = nullptr; // the root of the widget tree; owned
    // Entry i is i below 256 and 255 from 256 on: saturating channel addition.
    uint8_t mAddClampTable[512];
    DDInterface* mDDInterface = nullptr; // the display; owned
    std::set<MemoryImage*> mImageSet;    // every live MemoryImage, not owned
    bool mSharedImagesDirty = false;     // a shared image lost its last reference

    LumoAppBase();
    ~LumoAppBase() override;

    bool Is3DEnabled();
    void RegisterImage(MemoryImage* image);
    void UnregisterImage(MemoryImage* image);
    void ReleaseImageTextures(MemoryImage* image);
};

// The one application object; null while none exists.
extern LumoAppBase* gAppBase;

} // namespace Lumo
