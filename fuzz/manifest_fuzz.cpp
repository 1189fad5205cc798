// Reads the input as a resource manifest, then loads and unloads every group (no
// picture, sound or font file exists, so only system fonts and program resources
// load) and looks ids up. Nothing may crash, leak or hang.
#include "resources/ResourceManager.h"
#include "support/FuzzScratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Loads are tried only on names inside the scratch folder (which holds nothing but
// the manifest), so no device or outside file is ever opened.
bool Inside(const std::string& path)
{
    return path.empty() || (path[0] != '/' && path[0] != '\\' && path.find("..") == std::string::npos);
}

bool Harmless(Lumo::ResourceManager::BaseRes* res)
{
    if (!Inside(res->mPath))
        return false;
    if (res->mType == Lumo::ResourceManager::ResType_Image) {
        auto* image = static_cast<Lumo::ResourceManager::ImageRes*>(res);
        return Inside(image->mAlphaImage) && Inside(image->mAlphaGridImage);
    }
    if (res->mType == Lumo::ResourceManager::ResType_Font)
        return Inside(static_cast<Lumo::ResourceManager::FontRes*>(res)->mImagePath);
    return true;
}

} // namespace

// The working folder changes: libFuzzer's paths are made absolute first.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzScratch::KeepPathsAbsolute(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool entered = chdir(FuzzScratch::Folder("manifest_fuzz", "").c_str()) == 0;
    if (!entered)
        abort();
    std::string name = "resources.xml";
    FILE* out = fopen(name.c_str(), "wb");
    if (!out)
        abort();
    fwrite(data, 1, size, out);
    fclose(out);

    Lumo::ResourceManager rm(nullptr);
    bool ok = rm.ParseResourcesFile(name);
    if (ok == rm.HadError() || (!ok && rm.GetErrorText().empty()))
        abort();
    if (rm.mXMLParser != nullptr)
        abort();
    for (auto& group : rm.mResGroupMap) {
        bool safe = true;
        for (auto* res : group.second)
            safe = safe && Harmless(res);
        if (safe)
            rm.LoadResources(group.first);
        rm.DeleteResources(group.first);
    }
    for (auto& entry : rm.mFontMap) {
        if (rm.GetFont(entry.first) != nullptr)
            abort();
    }
    try {
        rm.GetImageOrThrow("none");
        abort();
    } catch (const Lumo::ResourceManagerException& e) {
        if (e.mWhat.empty())
            abort();
    }
    return 0;
}
