#pragma once

#include <cmath>

/** Neumaier's compensated sum: correct to about the last place of the result
    even when terms of a few hundred cancel down to 1e-11, where a plain sum
    keeps only a few digits. */
template <typename T, typename Range>
T compensatedSum (const Range& values) noexcept
{
    T sum = 0, compensation = 0;
    for (const T v : values)
    {
        const T t = sum + v;
        compensation += std::abs (sum) >= std::abs (v) ? (sum - t) + v : (v - t) + sum;
        sum = t;
    }
    return sum + compensation;
}
