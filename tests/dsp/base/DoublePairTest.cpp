#include "dsp/base/DoublePair.h"
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

// Whichever branch the build selected, a lane must round exactly as the same
// operation on plain doubles (bit for bit, signed zeros and NaNs included),
// and the first value given is lane 0 everywhere.
namespace
{
using DoublePair::Pair;
using Limits = std::numeric_limits<double>;

// Bit for bit, so signed zeros count; any NaN matches any NaN (the compiler
// may fold the plain-double side, and NaN payloads are not part of the sound).
bool same (double x, double y)
{
    if (std::isnan (x) && std::isnan (y))
        return true;
    uint64_t bx, by;
    std::memcpy (&bx, &x, sizeof (bx));
    std::memcpy (&by, &y, sizeof (by));
    return bx == by;
}

void expectLanes (const char* what, Pair p, double first, double second)
{
    EXPECT_TRUE (same (p[0], first)) << what << " lane 0: " << p[0] << " instead of " << first;
    EXPECT_TRUE (same (p[1], second)) << what << " lane 1: " << p[1] << " instead of " << second;
}

// Operands with inexact quotients and products, signed zeros, subnormals,
// overflow and NaN; every row meets every row, the second one's lanes swapped.
const double operands[][2] = {
    { 0.1, 3.0 },         { 1.5, -0.25 },        { -0.0, 0.0 },      { 1e-300, 1e-300 },
    { Limits::denorm_min(), 0.5 },  { 1e308, 10.0 },  { Limits::infinity(), -Limits::infinity() },
    { Limits::quiet_NaN(), 2.0 },   { 2.0 / 3.0, 7.0 / 9.0 },
};
} // namespace

TEST (DoublePair, EveryOperationRoundsEachLaneAsPlainDoubles)
{
    for (const auto& ab : operands)
        for (const auto& cd : operands)
        {
            const double a = ab[0], b = ab[1], c = cd[1], d = cd[0];
            SCOPED_TRACE (testing::Message() << a << ", " << b << " with " << c << ", " << d);
            const Pair x { a, b }, y { c, d };

            expectLanes ("x + y", x + y, a + c, b + d);
            expectLanes ("x - y", x - y, a - c, b - d);
            expectLanes ("x * y", x * y, a * c, b * d);
            expectLanes ("x / y", x / y, a / c, b / d);
            expectLanes ("-x", -x, -a, -b);

            // A double on either side stands for itself in both lanes.
            expectLanes ("x * c", x * c, a * c, b * c);
            expectLanes ("c - x", c - x, c - a, c - b);
            expectLanes ("x / c", x / c, a / c, b / c);
            expectLanes ("c + x", c + x, c + a, c + b);

            Pair z = x;
            z += y;
            z *= c;
            z -= x;
            z /= y;
            expectLanes ("z", z, ((a + c) * c - a) / c, ((b + d) * c - b) / d);
        }
}

TEST (DoublePair, LanesLoadAndStoreAsAdjacentDoubles)
{
    expectLanes ("Pair {}", Pair {}, 0.0, 0.0);
    expectLanes ("DoublePair::splat (-0.0)", DoublePair::splat (-0.0), -0.0, -0.0);
    expectLanes ("DoublePair::broadcast<Pair> (0.3)", DoublePair::broadcast<Pair> (0.3), 0.3, 0.3);
    EXPECT_EQ (DoublePair::broadcast<double> (0.3), 0.3);

    // Unaligned on purpose: the stereo rows are not always 16-byte aligned.
    double memory[4] = { 1.0, 2.0, 3.0, 4.0 };
    expectLanes ("DoublePair::load<Pair> (memory + 1)", DoublePair::load<Pair> (memory + 1), 2.0, 3.0);
    EXPECT_EQ (DoublePair::load<double> (memory + 3), 4.0);

    DoublePair::store (memory + 1, Pair { -5.0, 6.0 });
    DoublePair::store (memory + 3, 7.0);
    const double expected[] = { 1.0, -5.0, 6.0, 7.0 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (memory[i], expected[i]) << i;
}
