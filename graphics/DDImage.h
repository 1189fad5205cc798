// An image that can own a DirectDraw surface. For now only its construction on a
// display and the 3D-target test that Graphics asks.
#pragma once

#include "graphics/MemoryImage.h"

namespace Lumo {

class DDInterface;

class DDImage : public MemoryImage {
public:
    DDInterface* mDDInterface = nullptr; // not owned

    DDImage();
    explicit DDImage(DDInterface* display);

    // The image is the Direct3D render target of its display.
    bool Is3DTarget();
    // False for any image that is not a DDImage.
    static bool IsImage3DTarget(Image* image);
};

} // namespace Lumo
