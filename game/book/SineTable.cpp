/*
 * Answers sine and cosine from one shared table, built on the first lookup that has a step and
 * only read afterwards.
 */
#include "game/book/SineTable.h"

#include <cmath>

namespace Lumo {

namespace {

constexpr int kSteps = 1024;
constexpr double kTwoPi = 6.283185307179586;

struct Table {
    double mValues[kSteps];
    Table()
    {
        for (int k = 0; k < kSteps; k++)
            mValues[k] = std::sin(kTwoPi * k / kSteps);
    }
};

const Table& Sines()
{
    static const Table table;
    return table;
}

// The table index of the angle, or -1 when it has none.
int StepOf(double angle)
{
    double steps = angle * (kSteps / kTwoPi);
    if (!std::isfinite(steps) || std::fabs(steps) > 1e15)
        return -1;
    // The remainder keeps the sign, so step -1 becomes -1 + 1024 = 1023.
    long long k = std::llround(steps) % kSteps;
    return (int)(k < 0 ? k + kSteps : k);
}

} // namespace

double TableSin(double angle)
{
    int k = StepOf(angle);
    return k < 0 ? 0.0 : Sines().mValues[k];
}

double TableCos(double angle)
{
    int k = StepOf(angle);
    // Cosine is the sine 256 steps further on; step 900 gives 1156, which wraps to 132.
    return k < 0 ? 0.0 : Sines().mValues[(k + kSteps / 4) % kSteps];
}

} // namespace Lumo
