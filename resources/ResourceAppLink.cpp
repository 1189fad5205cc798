/*
 * Routes the resource manager's requests for images and sound to an installed link, or to built-in
 * fallbacks when there is none. Each request loads the link pointer once, so its test and its call
 * use the same link.
 */
#include "resources/ResourceAppLink.h"

#include "app/LumoAppBase.h"
#include "graphics/DDImage.h"
#include "graphics/FontAppLink.h"
#include "graphics/ImageLib.h"

#include <atomic>
#include <memory>

namespace Lumo {

namespace {
// Atomic, so the pointer can be swapped while another thread reads it; that does not keep the old
// link alive for a call still running.
std::atomic<ResourceAppLink*> gResourceAppLink{nullptr};
}

ResourceAppLink* GetResourceAppLink()
{
    return gResourceAppLink.load();
}

void SetResourceAppLink(ResourceAppLink* link)
{
    gResourceAppLink.store(link);
}

void ResourceGetSharedImage(LumoAppBase* app, const std::string& path, const std::string& variant, bool* isNew,
                            SharedImageHandle* out)
{
    *isNew = false;
    out->Release();
    if (ResourceAppLink* link = gResourceAppLink.load()) {
        SharedImageHandle given = link->GetSharedImage(app, path, variant, isNew);
        TakeHandle(given, out);
        return;
    }
    FontGetSharedImage(app, path, variant, isNew, out);
}

Image* ResourceGetImage(LumoAppBase* app, const std::string& path)
{
    if (ResourceAppLink* link = gResourceAppLink.load())
        return link->GetImage(app, path);
    // The decoded picture is freed on return; the caller owns the DDImage made from it.
    std::unique_ptr<ImageLib::Image> picture(ImageLib::GetImage(path, true));
    if (!picture)
        return nullptr;
    DDImage* image = new DDImage();
    image->SetBits(picture->GetBits(), picture->GetWidth(), picture->GetHeight(), true);
    image->mPath = path;
    return image;
}

SoundManager* ResourceGetSoundManager(LumoAppBase* app)
{
    if (ResourceAppLink* link = gResourceAppLink.load())
        return link->GetSoundManager(app);
    return app ? app->mSoundManager : nullptr;
}

} // namespace Lumo
