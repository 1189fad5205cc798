// The developer dumps' text viewer: a modal, read-only text with an OK
// button; it returns once closed.
#pragma once

#include <string>

namespace Lumo {

void ShowTextViewer(const std::string& text, const std::string& title);

} // namespace Lumo
