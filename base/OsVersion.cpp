// Operating-system version tests of base/Common.h.
#include "base/Common.h"

#include "platform/system/win32.h"

#include <cstring>

namespace Lumo {

namespace {

// The extended structure first, then the basic one; false when both fail.
bool QueryVersion(OSVERSIONINFOA* info)
{
    OSVERSIONINFOEXA extended;
    memset(&extended, 0, sizeof(extended));
    extended.dwOSVersionInfoSize = sizeof(extended);
    if (GetVersionExA((OSVERSIONINFOA*)&extended)) {
        memcpy(info, &extended, sizeof(*info));
        return true;
    }
    memset(info, 0, sizeof(*info));
    info->dwOSVersionInfoSize = sizeof(*info);
    return GetVersionExA(info) != FALSE;
}

// The version, asked once it answers; null while the query fails (it is asked
// again on the next call).
const OSVERSIONINFOA* KnownVersion()
{
    static bool known = false;
    static OSVERSIONINFOA info;
    if (!known) {
        if (!QueryVersion(&info))
            return nullptr;
        known = true;
    }
    return &info;
}

} // namespace

bool IsWin9x()
{
    const OSVERSIONINFOA* info = KnownVersion();
    return info != nullptr && info->dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool IsVistaOrLater()
{
    const OSVERSIONINFOA* info = KnownVersion();
    return info != nullptr && info->dwMajorVersion > 5;
}

} // namespace Lumo
