/*
 * Trial-division prime test, and searches that step by one to the nearest prime at or beyond n.
 */
#include "Primes.h"

bool isPrime (int n) noexcept
{
    for (int i = 2; i <= n / 2; ++i)
        if (n % i == 0)
            return false;
    return true;
}

int nextPrime (int n) noexcept
{
    while (! isPrime (n))
        ++n;
    return n;
}

int prevPrime (int n) noexcept
{
    while (! isPrime (n))
        --n;
    return n;
}
