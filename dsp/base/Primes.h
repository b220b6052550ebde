#pragma once

/** Trial-division primality as the delay-length rules use it: every n below 4
    (including 0, 1 and negatives) counts as prime. */
bool isPrime (int n) noexcept;

/** The smallest prime not below n (n itself when isPrime(n)). */
int nextPrime (int n) noexcept;

/** The largest prime not above n (n itself when isPrime(n)). */
int prevPrime (int n) noexcept;
