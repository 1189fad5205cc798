// Feeds arbitrary bytes to the GIF reader.
#include "graphics/ImageSource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Lumo::ImageLib::ImageSource src(data, size);
    delete Lumo::ImageLib::ReadGIF(src);
    return 0;
}
