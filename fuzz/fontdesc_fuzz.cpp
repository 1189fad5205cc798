// Font descriptor reader: any bytes as a descriptor file, run through the full command
// handler with one 64 x 64 image served for every image name.
#include "app/LumoAppBase.h"
#include "graphics/DDImage.h"
#include "graphics/FontData.h"
#include "graphics/SharedImageHandle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class FuzzApp : public Lumo::LumoAppBase {
public:
    Lumo::DDImage* mImage = new Lumo::DDImage(); // kept for the whole run
    Lumo::SharedImageEntry mEntry;
    FuzzApp()
    {
        std::vector<uint32_t> pixels(64 * 64, 0xFF808080);
        mImage->SetBits(pixels.data(), 64, 64, true);
        mEntry.image = mImage;
        mEntry.refCount = 1; // never freed
    }
    Lumo::SharedImageHandle GetSharedImage(const std::string&, const std::string&, bool* isNew) override
    {
        if (isNew)
            *isNew = false;
        Lumo::SharedImageHandle handle;
        handle.AssignEntry(&mEntry);
        return handle;
    }
    void ShowFatalError(const std::string&) override {}
};

class FuzzFontData : public Lumo::FontData {
public:
    bool Read(Lumo::LumoAppBase* app, const uint8_t* data, size_t size)
    {
        mApp = app;
        mFontErrorHeader = "fuzz\r\n";
        size_t at = 0;
        return ReadDescriptor([&]() { return at < size ? static_cast<int>(data[at++]) : -1; });
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzApp* app = new FuzzApp(); // lives for the process
    FuzzFontData* font = new FuzzFontData();
    font->AddRef();
    font->Read(app, data, size);
    font->Release();
    return 0;
}
