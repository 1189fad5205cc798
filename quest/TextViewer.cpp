// The viewer is shown through the platform's message box: headless it is
// recorded with its title and text and returns as if OK were pressed.
#include "quest/TextViewer.h"

#include "platform/win32_user.h"

namespace Lumo {

void ShowTextViewer(const std::string& text, const std::string& title)
{
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    MessageBoxA(nullptr, text.c_str(), title.c_str(), MB_OK);
}

} // namespace Lumo
