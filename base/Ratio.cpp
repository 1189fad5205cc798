#include "base/Ratio.h"

namespace Lumo {

Ratio::Ratio() : mNumerator(1), mDenominator(1) {}

void Ratio::Set(int32_t numerator, int32_t denominator)
{
    if (numerator == 0 && denominator == 0)
        return;
    // 64-bit so that INT32_MIN and -1 do not overflow.
    int64_t a = numerator;
    int64_t b = denominator;
    while (b != 0) {
        int64_t t = a % b;
        a = b;
        b = t;
    }
    mNumerator = (int32_t)(uint32_t)(uint64_t)(numerator / a);
    mDenominator = (int32_t)(uint32_t)(uint64_t)(denominator / a);
}

} // namespace Lumo
