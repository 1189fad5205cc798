// Link files: plain text whose lines may hold a web address. Every line that
// contains "http://" yields the rest of the line from there on, in file
// order; lines end at a line feed or a zero byte, carriage returns dropped.
#pragma once

#include <string>
#include <vector>

namespace Lumo {

class Buffer;

std::vector<std::string> LinkFileAddresses(Buffer& data);

} // namespace Lumo
