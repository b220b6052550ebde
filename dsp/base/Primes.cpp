#include "dsp/base/Primes.h"

bool isPrime (int n) noexcept
{
    // A composite n has a divisor no greater than its square root, so trial
    // division can stop there (i <= n / i cannot overflow). The answers are
    // those of dividing up to n / 2, 0 and 1 included, at a fraction of the
    // cost: engine preparation, which runs when the reverb type changes,
    // searches for primes in the tens of thousands at high rates.
    for (int i = 2; i <= n / i; ++i)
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
