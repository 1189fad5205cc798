// The process command line as one text, the way Windows hands it over.
#pragma once

#include "platform/system/win32_types.h"

#include <string>

// The program path in double quotes, then each argument after one space; an
// argument that holds a space or is empty is put in double quotes. Built from
// /proc/self/cmdline on first use; the text lives as long as the process.
// Any thread.
LPSTR WINAPI GetCommandLineA(void);

// Replaces the text GetCommandLineA returns (tests).
void SetCommandLineForTests(const std::string& text);
