// A Windows critical section (re-entrant) that lives as long as its owner.
// Owners enter and leave mCriticalSection directly.
#pragma once

#include "platform/system/win32.h"

namespace Lumo {

class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&mCriticalSection); }
    ~CriticalSection() { DeleteCriticalSection(&mCriticalSection); }

    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    CRITICAL_SECTION mCriticalSection;
};

} // namespace Lumo
