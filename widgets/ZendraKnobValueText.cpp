/*
 * Converts between a knob's normalised value and its display text. Formatters push x through a
 * skew curve, scale it into units and print two decimals or a name from a table. Parsers strip the
 * text with readNumber and invert the same mapping back to 0 to 1.
 */
#include "widgets/ZendraKnobValueText.h"

#include <cmath>

namespace ZendraKnobValueText
{
    namespace
    {
        juce::String withDecimals (double value, const char* unit)
        {
            return juce::String (value, 2) + unit;
        }

        template <size_t N>
        juce::String noteDivision (const char* const (&names)[N], double x)
        {
            // With 17 names, x = 0.5 gives round(8) and "1/8D"; x = 1.1 gives 18, outside the
            // table, and so an empty string.
            const int i = juce::roundToInt (x * (double) (N - 1));
            return juce::isPositiveAndBelow (i, (int) N) ? juce::String (names[i]) : juce::String();
        }

        // Text below the bottom of a frequency range would put a negative
        // argument into the logarithm (a NaN value); it reads as the bottom.
        double frequencyToProportion (double hz, double lowest, double span)
        {
            return curveLog81 (juce::jmax (0.0, (hz - lowest) / span));
        }
    } // namespace

    // 5.445 to the power 1, minus 1, is 4.445, so dividing by 4.445 sends 1 to 1. curveExp9 and
    // curveExp81 scale by 1/8 and 1/80 for the same reason.
    double curveExp5445 (double x) { return (std::pow (5.445, x) - 1.0) / 4.445; }
    double curveExp9 (double x) { return (std::pow (9.0, x) - 1.0) * 0.125; }
    double curveExp81 (double x) { return (std::pow (81.0, x) - 1.0) * 0.0125; }
    double curveLog81 (double x) { return std::log (80.0 * x + 1.0) / std::log (81.0); }

    double readNumber (const juce::String& text, const juce::String& suffix)
    {
        auto t = text.trimStart();

        if (t.endsWith (suffix))
            t = t.substring (0, t.length() - suffix.length());

        while (t.startsWithChar ('+'))
            t = t.substring (1).trimStart();

        // Example: "+ 3.5 ms" with suffix " ms" becomes "+ 3.5", then "3.5", read as 3.5.
        return t.initialSectionContainingOnly ("0123456789.,-").getDoubleValue();
    }

    juce::String formatDelayMs (double x)
    {
        // x = 0.5: 9 to the power 0.5 is 3, and (3 - 1) times 0.125 is 0.25, which times 2000 is
        // 500 ms; the cast drops any fraction.
        return juce::String ((int) (curveExp9 (x) * 2000.0)) + " ms";
    }

    juce::String formatTimeMs (double x) { return withDecimals (10.0 * x, " ms"); }
    // The floor of 0.01 keeps x = 0, where the curve gives 0, from reading 0.00 Hz.
    juce::String formatRateHz (double x) { return withDecimals (juce::jmax (0.01, curveExp5445 (x) * 20.0), " Hz"); }
    juce::String formatRateHzSteep (double x) { return withDecimals (juce::jmax (0.01, curveExp81 (x) * 20.0), " Hz"); }
    juce::String formatBipolar10 (double x) { return withDecimals (20.0 * x - 10.0, ""); }
    juce::String formatHighFrequencyHz (double x) { return withDecimals (curveExp81 (x) * 19000.0 + 1000.0, " Hz"); }
    juce::String formatLowFrequencyHz (double x) { return withDecimals (curveExp81 (x) * 995.0 + 5.0, " Hz"); }
    juce::String formatTimesTen (double x) { return juce::String (10.0 * x); }

    juce::String formatNoteDivision17 (double x)
    {
        static const char* const names[] = { "1/32T", "1/32", "1/32D", "1/16T", "1/16", "1/16D",
                                              "1/8T", "1/8", "1/8D", "1/4T", "1/4", "1/4D",
                                              "1/2T", "1/2", "1/2D", "1/1", "2/1" };
        return noteDivision (names, x);
    }

    juce::String formatNoteDivision19 (double x)
    {
        static const char* const names[] = { "8/1", "4/1", "2/1", "1/1", "1/2D", "1/2", "1/2T",
                                             "1/4D", "1/4", "1/4T", "1/8D", "1/8", "1/8T",
                                             "1/16D", "1/16", "1/16T", "1/32D", "1/32", "1/32T" };
        return noteDivision (names, x);
    }

    double parseBipolar10 (const juce::String& text, const juce::String& suffix)
    {
        // The inverse of formatBipolar10: "+5" reads as 5 and gives (5 + 10) / 20 = 0.75.
        return (readNumber (text, suffix) + 10.0) / 20.0;
    }

    double parseHighFrequencyHz (const juce::String& text, const juce::String& suffix)
    {
        // "10000 Hz" gives (10000 - 1000) / 19000 = 0.474, and curveLog81 of that is about 0.833,
        // which formatHighFrequencyHz turns back into 10000 Hz.
        return frequencyToProportion (readNumber (text, suffix), 1000.0, 19000.0);
    }

    double parseLowFrequencyHz (const juce::String& text, const juce::String& suffix)
    {
        return frequencyToProportion (readNumber (text, suffix), 5.0, 995.0);
    }

    double parseTimesTen (const juce::String& text, const juce::String& suffix)
    {
        return readNumber (text, suffix) * 0.1;
    }
} // namespace ZendraKnobValueText
