// Kernel calls the user-side stand-ins use (the clock and the last error).
#pragma once

#include "platform/win32.h"
#include "platform/clock.h"
