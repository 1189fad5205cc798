// A horizontal run of pixels: (x .. x + width - 1, y).
#pragma once

namespace Lumo {

struct ScanLineSpan {
    int y;
    int x;
    int width;
};

} // namespace Lumo
