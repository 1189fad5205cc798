// shell32's ShellExecuteA, for opening links in the user's browser.
#pragma once

#include "platform/system/win32_types.h"

#include <string>
#include <vector>

#define SE_ERR_FNF 2
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

// Opens an http or https address (scheme case ignored) with the desktop's
// opener, xdg-open, started directly (never through a shell) with the
// address as its one argument; it runs on its own and is reaped when it ends.
// Only the verb "open" is known; parameters and folder are ignored.
// Returns a value above 32 when the opener started; SE_ERR_ACCESSDENIED for
// any other scheme, a file or an address holding control characters (the
// refusal goes to the debug output); SE_ERR_FNF when the opener could not be
// started; SE_ERR_NOASSOC for another verb. Any thread.
HINSTANCE WINAPI ShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder,
                               INT show);

// Replaces the opener (tests): the program and its first arguments; the
// address is appended. Empty restores xdg-open.
void SetShellOpenCommandForTests(const std::vector<std::string>& command);
