// Reads the input as a link file; every address found starts with "http://"
// and is one line of the input, with no line break or zero byte in it.
#include "base/Buffer.h"
#include "game/config/LinkFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    Lumo::Buffer file;
    file.WriteBytes(data, (int32_t)size);
    size_t total = 0;
    for (const std::string& address : Lumo::LinkFileAddresses(file)) {
        if (address.compare(0, 7, "http://") != 0)
            abort();
        if (address.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            abort();
        total += address.size();
    }
    if (total > size)
        abort();
    return 0;
}
