/*
 * Gives callers images and error reports through the application link when one is set, and
 * otherwise through a mutex-guarded, process-wide image table and standard error.
 */
#include "graphics/FontAppLink.h"

#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"

#include <atomic>
#include <map>
#include <mutex>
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

void TakeHandle(SharedImageHandle& from, SharedImageHandle* to)
{
    if (from.shared) {
        to->AssignHandle(from);
    } else {
        to->AssignUnshared(from.unsharedImage);
        // The ownership flag moves with the picture; left set in both handles, it would mark one
        // picture as owned twice.
        to->ownsUnshared = from.ownsUnshared;
        from.ownsUnshared = false;
    }
}

void FontGetSharedImage(LumoAppBase* app, const std::string& path, const std::string& variant, bool* isNew,
                        SharedImageHandle* out)
{
    *isNew = false;
    // Releasing before anything can fail leaves out empty when the load does not succeed.
    out->Release();
    if (FontAppLink* link = gFontAppLink.load()) {
        SharedImageHandle given = link->GetSharedImage(app, path, variant, isNew);
        TakeHandle(given, out);
        return;
    }
    // Without the application's table, pictures are kept here, one per file name, for
    // the rest of the run; the handle only borrows them.
    static std::mutex lock;
    static std::map<std::string, MemoryImage*> loaded;
    std::lock_guard<std::mutex> guard(lock);
    // The newline keeps the two parts distinct: path "ab" with variant "c" and path "a" with
    // variant "bc" get different keys.
    std::string key = path + "\n" + variant;
    auto it = loaded.find(key);
    if (it == loaded.end()) {
        ImageLib::Image* file = ImageLib::GetImage(path, true);
        // A failed load is not entered in the table, so the next request tries the file again.
        if (!file)
            return;
        MemoryImage* image = new MemoryImage(nullptr);
        image->mPath = path;
        image->SetBits(file->GetBits(), file->GetWidth(), file->GetHeight(), true);
        delete file;
        it = loaded.emplace(key, image).first;
        *isNew = true;
    }
    out->AssignUnshared(it->second);
}

void FontShowFatalError(LumoAppBase* app, const std::string& text)
{
    if (FontAppLink* link = gFontAppLink.load())
        link->ShowFatalError(app, text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace Lumo
