#pragma once

#include <cmath>
#include <complex>
#include <vector>

/** Test measurements of sine components in processed signals. */
namespace ToneMeasure
{
constexpr double pi = 3.14159265358979323846;

/** Amplitude of the component at f Hz in x, by correlation with a complex
    sine; exact when x holds a whole number of cycles of f. */
inline double amplitudeAt (const std::vector<double>& x, double f, double fs)
{
    const auto turn = std::polar (1.0, -2.0 * pi * f / fs);
    std::complex<double> phasor (1.0, 0.0), sum;
    for (size_t n = 0; n < x.size(); ++n)
    {
        sum += x[n] * phasor;
        phasor *= turn;
    }
    return 2.0 * std::abs (sum) / (double) x.size();
}

/** Runs a unit sine of f Hz through process (one double in place per call)
    for settle samples, then measures the output amplitude at f over the next
    length samples: the steady-state gain at f. */
template <typename Process>
double gainAt (Process&& process, double f, double fs, int settle, int length)
{
    const double w = 2.0 * pi * f / fs;
    std::vector<double> out;
    out.reserve ((size_t) length);
    for (int n = 0; n < settle + length; ++n)
    {
        double s = std::sin (w * (double) n);
        process (s);
        if (n >= settle)
            out.push_back (s);
    }
    return amplitudeAt (out, f, fs);
}
} // namespace ToneMeasure
