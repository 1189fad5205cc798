/*
 * Fills a table of function pointers from the exports of fmod.dll at run time. Acquire goes
 * through Release when a lookup fails, so the table ends up either complete or back at its
 * defaults.
 */
#include "audio/FModSampleApi.h"

#include "platform/system/win32.h"

namespace Lumo {

namespace {

template <typename Function>
bool Find(HMODULE module, const char* name, Function& out)
{
    out = reinterpret_cast<Function>(GetProcAddress(module, name));
    return out != nullptr;
}

} // namespace

bool FModSampleApi::Acquire()
{
    module = LoadLibraryA("fmod.dll");
    if (!module)
        return false;
    // The number after @ is the stdcall argument size in bytes: Init's three 4-byte arguments give
    // @12. The chain stops at the first missing name.
    bool ok = Find(module, "_FSOUND_SetHWND@4", SetHWND) && Find(module, "_FSOUND_SetBufferSize@4", SetBufferSize) &&
              Find(module, "_FSOUND_Init@12", Init) && Find(module, "_FSOUND_Close@0", Close) &&
              Find(module, "_FSOUND_Sample_Load@16", SampleLoad) && Find(module, "_FSOUND_Sample_Free@4", SampleFree) &&
              Find(module, "_FSOUND_Sample_GetMode@4", SampleGetMode) &&
              Find(module, "_FSOUND_Sample_GetLength@4", SampleGetLength) &&
              Find(module, "_FSOUND_Sample_GetDefaults@20", SampleGetDefaults) &&
              Find(module, "_FSOUND_Sample_Lock@28", SampleLock) && Find(module, "_FSOUND_Sample_Unlock@20", SampleUnlock);
    if (!ok)
        Release();
    return ok;
}

void FModSampleApi::Release()
{
    // Assigning a new object also clears module, so a second call frees nothing.
    if (module)
        FreeLibrary(module);
    *this = FModSampleApi();
}

} // namespace Lumo
