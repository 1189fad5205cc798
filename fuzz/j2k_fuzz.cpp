// Feeds arbitrary bytes to the JPEG 2000 reader and the codec library behind it.
#include "graphics/ImageLib.h"
#include "graphics/ImageSource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool loaded = (Lumo::ImageLib::InitJPEG2000(), true);
    (void)loaded;
    Lumo::ImageLib::ImageSource src(data, size);
    delete Lumo::ImageLib::ReadJPEG2000(src);
    return 0;
}
