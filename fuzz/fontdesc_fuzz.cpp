// Font descriptor reader: any bytes as a descriptor file, run through the full command
// handler with one 64 x 64 image served for every image name.
#include "graphics/FontAppLink.h"
#include "graphics/FontData.h"
#include "graphics/MemoryImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class FuzzLink : public Lumo::FontAppLink {
public:
    Lumo::MemoryImage mImage{nullptr};
    FuzzLink()
    {
        std::vector<uint32_t> pixels(64 * 64, 0xFF808080);
        mImage.SetBits(pixels.data(), 64, 64, true);
    }
    Lumo::SharedImageHandle GetSharedImage(Lumo::LumoAppBase*, const std::string&, const std::string&,
                                           bool* isNew) override
    {
        *isNew = false;
        Lumo::SharedImageHandle handle;
        handle.AssignUnshared(&mImage);
        return handle;
    }
    void ShowFatalError(Lumo::LumoAppBase*, const std::string&) override {}
};

class FuzzFontData : public Lumo::FontData {
public:
    bool Read(const uint8_t* data, size_t size)
    {
        mFontErrorHeader = "fuzz\r\n";
        size_t at = 0;
        return ReadDescriptor([&]() { return at < size ? static_cast<int>(data[at++]) : -1; });
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzLink link;
    Lumo::SetFontAppLink(&link);
    FuzzFontData* font = new FuzzFontData();
    font->AddRef();
    font->Read(data, size);
    font->Release();
    return 0;
}
