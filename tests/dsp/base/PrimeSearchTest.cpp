#include "dsp/base/Primes.h"
#include <gtest/gtest.h>

// The delay lengths of every engine come from these searches, so a faster
// test must give exactly the answers of dividing by every candidate up to n / 2.
TEST (PrimeSearch, AgreesWithDivisionUpToHalfOverTheLengthsTheEnginesUse)
{
    const auto byHalf = [] (int n)
    {
        for (int i = 2; i <= n / 2; ++i)
            if (n % i == 0)
                return false;
        return true;
    };

    for (int n = -20; n <= 40000; ++n)
        ASSERT_EQ (isPrime (n), byHalf (n)) << n;

    // Squares of primes and their neighbours near the top of int, where i * i would overflow.
    for (const int n : { 46340 * 46340, 46337 * 46337, 2147483646, 2147483647 })
        EXPECT_EQ (isPrime (n), n == 2147483647) << n;
}
