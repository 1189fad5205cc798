// Where OutputDebugStringA text goes (see platform/system/win32.h).
#pragma once

// Writes debug output to standard error (true) or drops it (false). The
// starting value is true when the environment has LUMO_DEBUG_OUTPUT=1.
void SetDebugOutputToStderr(bool enabled);

// A handler that also receives every debug text (tests use it to check
// what was reported). Called under a lock, on the reporting thread; null
// removes it.
typedef void (*DebugOutputHandler)(const char* text, void* context);
void SetDebugOutputHandler(DebugOutputHandler handler, void* context);
