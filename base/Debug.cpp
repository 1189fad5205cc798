/*
 * Formats printf-style arguments into one string and passes it whole to the debugger output in a
 * single call.
 */
#include "base/Debug.h"

#include "base/Common.h"
#include "platform/system/win32.h"

#include <cstdarg>

namespace Lumo {

void OutputDebug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = VFormatString(format, args);
    va_end(args);
    OutputDebugStringA(text.c_str());
}

} // namespace Lumo
