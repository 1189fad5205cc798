// Kernel calls the user-side stand-ins use (the clock and the last error).
#pragma once

#include "platform/system/win32.h"
#include "platform/system/clock.h"
