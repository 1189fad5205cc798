// The single-instance hand-over's answer, which the platform gives beside its
// broadcast (PostMessageA to HWND_BROADCAST in win32_user.h): a second start
// that hands over to a running copy learns whether the copy took it, and can
// say so when it did not (a copy hung, or waiting on a box of its own).
#pragma once

#include "platform/system/win32_types.h"

// Whether another running copy of the program took the registered message
// this process last broadcast, within waitMs of real time: a copy takes it as
// its message loop reads it. While no copy's inbox is there yet (a copy still
// starting) the message is sent again. Asked once after each broadcast.
bool BroadcastAnswered(DWORD waitMs);
