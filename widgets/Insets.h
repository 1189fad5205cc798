// Margins that shrink a widget's hit area or frame a dialog's box.
#pragma once

namespace Lumo {

struct Insets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    Insets() = default;
    Insets(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
};

} // namespace Lumo
