// The two application services that font data uses: shared images by file name and
// the fatal-error box. The application object does not offer them yet, so font data
// reaches them through this link; whoever owns them installs it (tests install fakes).
// Without a link each image file is read once and kept for the rest of the run, and
// errors go to standard error.
#pragma once

#include "graphics/SharedImageHandle.h"

#include <string>

namespace Lumo {

class LumoAppBase;

class FontAppLink {
public:
    virtual ~FontAppLink() = default;
    // The shared image of that file and variant; isNew is set when this request loaded
    // it. An empty handle when the file cannot be loaded.
    virtual SharedImageHandle GetSharedImage(LumoAppBase* app, const std::string& path, const std::string& variant,
                                             bool* isNew) = 0;
    virtual void ShowFatalError(LumoAppBase* app, const std::string& text) = 0;
};

// The installed link, or null. Not owned.
FontAppLink* GetFontAppLink();
void SetFontAppLink(FontAppLink* link);

// The image for a font layer, into *out; out stays empty when it cannot be loaded.
void FontGetSharedImage(LumoAppBase* app, const std::string& path, const std::string& variant, bool* isNew,
                        SharedImageHandle* out);
// Moves a handle's reference (and the ownership of an unshared picture) to another.
void TakeHandle(SharedImageHandle& from, SharedImageHandle* to);
void FontShowFatalError(LumoAppBase* app, const std::string& text);

} // namespace Lumo
