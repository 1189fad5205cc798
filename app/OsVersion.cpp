// Operating-system version tests of app/Common.h.
#include "app/Common.h"

#include "platform/win32.h"

#include <cstring>

namespace Lumo {

namespace {

// The extended structure first, then the basic one; false when both fail.
bool QueryVersion(OSVERSIONINFOA* info)
{
    // GetVersionExA tells the two structures apart by the size field, so it must be set before
    // each call. The extended one begins with the fields of the basic one, which is why copying
    // its head is enough.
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

} // namespace

bool IsWin9x()
{
    static bool known = false;
    static bool value = false;
    // Only a successful query is remembered; after a failure the answer is false and the next call
    // asks again.
    if (!known) {
        OSVERSIONINFOA info;
        if (!QueryVersion(&info))
            return false;
        value = info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
        known = true;
    }
    return value;
}

bool IsVistaOrLater()
{
    static bool known = false;
    static bool value = false;
    if (!known) {
        OSVERSIONINFOA info;
        if (!QueryVersion(&info))
            return false;
        // Vista reports major version 6, XP reports 5.
        value = info.dwMajorVersion > 5;
        known = true;
    }
    return value;
}

} // namespace Lumo
