// Symbolic names of DirectX result codes, for error texts.
#pragma once

#include "platform/system/win32_types.h"

#include <string>

namespace Lumo {

// The name of a DirectDraw, Direct3D or DirectSound result; any other code as
// lower-case hexadecimal without prefix.
std::string DXErrorName(HRESULT result);

} // namespace Lumo
