#pragma once

#include <cmath>
#include <complex>
#include <vector>

/** Frequency-domain measurements of recorded impulse responses; exact for
    responses that have decayed to nothing within the record. */
namespace ImpulseResponse
{
/** The response's transform at w radians per sample. */
inline std::complex<double> responseAt (const std::vector<double>& h, double w)
{
    std::complex<double> sum;
    for (size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar (1.0, -w * (double) n);
    return sum;
}

/** Group delay in samples at w: Re { DFT (n h[n]) / DFT (h[n]) }. */
inline double groupDelayAt (const std::vector<double>& h, double w)
{
    std::complex<double> sum, weighted;
    for (size_t n = 0; n < h.size(); ++n)
    {
        const auto e = std::polar (1.0, -w * (double) n);
        sum += h[n] * e;
        weighted += (double) n * h[n] * e;
    }
    return (weighted / sum).real();
}

/** Records n samples of a one-sample process fed a unit impulse. */
template <typename Process>
std::vector<double> record (Process&& process, int n)
{
    std::vector<double> h ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        double s = i == 0 ? 1.0 : 0.0;
        process (s);
        h[(size_t) i] = s;
    }
    return h;
}
} // namespace ImpulseResponse
