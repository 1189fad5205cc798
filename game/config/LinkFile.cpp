/*
 * Reads the buffer line by line until its end, so the caller's read position has moved there on
 * return.
 */
#include "game/config/LinkFile.h"

#include "base/Buffer.h"

namespace Lumo {

std::vector<std::string> LinkFileAddresses(Buffer& data)
{
    std::vector<std::string> addresses;
    while (!data.AtEnd()) {
        std::string line = data.ReadLine();
        size_t at = line.find("http://");
        if (at != std::string::npos)
            addresses.push_back(line.substr(at));
    }
    return addresses;
}

} // namespace Lumo
