// The application services the resource manager loads through that the application
// object does not offer yet: shared images, single pictures and the sound manager.
// Whoever owns them installs a link (tests install fakes). Without one, shared images
// come through the font link's registry, single pictures are read with the image
// library, and the sound manager is the application's.
#pragma once

#include "graphics/SharedImageHandle.h"

#include <string>

namespace Lumo {

class Image;
class LumoAppBase;
class SoundManager;

class ResourceAppLink {
public:
    virtual ~ResourceAppLink() = default;
    // The shared image of (path, variant); isNew is set when this request loaded it.
    // An empty handle when the picture cannot be read.
    virtual SharedImageHandle GetSharedImage(LumoAppBase* app, const std::string& path, const std::string& variant,
                                             bool* isNew) = 0;
    // A new picture that the caller owns; null when it cannot be read.
    virtual Image* GetImage(LumoAppBase* app, const std::string& path) = 0;
    // The sound manager, or null without sound.
    virtual SoundManager* GetSoundManager(LumoAppBase* app) = 0;
};

// The installed link, or null. Not owned.
ResourceAppLink* GetResourceAppLink();
void SetResourceAppLink(ResourceAppLink* link);

// The shared image into *out (empty when the picture cannot be read).
void ResourceGetSharedImage(LumoAppBase* app, const std::string& path, const std::string& variant, bool* isNew,
                            SharedImageHandle* out);
Image* ResourceGetImage(LumoAppBase* app, const std::string& path);
SoundManager* ResourceGetSoundManager(LumoAppBase* app);

} // namespace Lumo
