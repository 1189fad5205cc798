// printf-style text to the debugger output; no line end is added.
#pragma once

namespace Lumo {

void OutputDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Lumo
