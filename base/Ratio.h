// An integer ratio kept in lowest terms.
#pragma once

#include <cstdint>

namespace Lumo {

class Ratio {
public:
    Ratio();
    // Stores both divided by their greatest common divisor; n/0 becomes 1/0.
    // 0/0 has no meaning and leaves the ratio as it was.
    void Set(int32_t numerator, int32_t denominator);

    int32_t mNumerator;
    int32_t mDenominator;
};

} // namespace Lumo
