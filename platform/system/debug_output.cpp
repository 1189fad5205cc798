/*
 * Sends each debug text to standard error, to a registered handler, to both or to neither. One
 * mutex guards the settings and stays held during output, so texts from different threads do not
 * interleave.
 */
#include "platform/system/debug_output.h"
#include "platform/system/win32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex gDebugMutex;
int gToStderr = -1; // -1: not decided yet (read the environment)
DebugOutputHandler gHandler = nullptr;
void* gHandlerContext = nullptr;

} // namespace

void SetDebugOutputToStderr(bool enabled)
{
    std::lock_guard<std::mutex> lock(gDebugMutex);
    gToStderr = enabled ? 1 : 0;
}

void SetDebugOutputHandler(DebugOutputHandler handler, void* context)
{
    std::lock_guard<std::mutex> lock(gDebugMutex);
    gHandler = handler;
    gHandlerContext = context;
}

void WINAPI OutputDebugStringA(LPCSTR text)
{
    if (text == nullptr)
        return;
    std::lock_guard<std::mutex> lock(gDebugMutex);
    // Read once, at the first text, unless SetDebugOutputToStderr has already decided.
    if (gToStderr < 0) {
        const char* setting = getenv("LUMO_DEBUG_OUTPUT");
        gToStderr = (setting != nullptr && strcmp(setting, "1") == 0) ? 1 : 0;
    }
    if (gToStderr == 1) {
        fputs(text, stderr);
        fflush(stderr);
    }
    // The mutex is not recursive, so the handler must not call back into these functions.
    if (gHandler != nullptr)
        gHandler(text, gHandlerContext);
}
