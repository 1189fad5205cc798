#include "graphics/FontAppLink.h"

#include <atomic>
#include <cstdio>

namespace Lumo {

namespace {
std::atomic<FontAppLink*> gFontAppLink{nullptr};
}

FontAppLink* GetFontAppLink()
{
    return gFontAppLink.load();
}

void SetFontAppLink(FontAppLink* link)
{
    gFontAppLink.store(link);
}

SharedImageHandle FontGetSharedImage(LumoAppBase* app, const std::string& path, const std::string& variant,
                                     bool* isNew)
{
    if (isNew)
        *isNew = false;
    if (FontAppLink* link = gFontAppLink.load())
        return link->GetSharedImage(app, path, variant, isNew);
    return SharedImageHandle();
}

void FontShowFatalError(LumoAppBase* app, const std::string& text)
{
    if (FontAppLink* link = gFontAppLink.load())
        link->ShowFatalError(app, text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace Lumo
