/*
 * Checks the value-text helpers for knobs: curves that map the unit range onto itself, formatters
 * that turn a 0 to 1 value into display text, a number reader that must agree with juce::Slider's
 * own text reader, and parsers that turn text back into a normalised value. The last test ties
 * formatters and parsers together by a round trip over sample values.
 */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "widgets/ZendraKnobValueText.h"

namespace SOLMIRA_TEST_UNIT {

using namespace ZendraKnobValueText;

TEST (ZendraKnobValueText, CurvesMapTheUnitRangeOntoItself)
{
    const struct
    {
        const char* name;
        double (*curve) (double);
        // Each expected half value is what (b^0.5 − 1)/(b − 1) gives for the exponential curve's
        // base b, and log(1 + 80 × 0.5)/log(81) for the log curve.
        double atHalf;
    } cases[] = {
        { "curveExp5445", curveExp5445, (std::sqrt (5.445) - 1.0) / 4.445 },
        { "curveExp9", curveExp9, 0.25 },  // (3 - 1) / 8
        { "curveExp81", curveExp81, 0.1 }, // (9 - 1) / 80
        { "curveLog81", curveLog81, std::log (41.0) / std::log (81.0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (c.curve (0.0), 0.0, 1e-12);
        EXPECT_NEAR (c.curve (1.0), 1.0, 1e-12);
        EXPECT_NEAR (c.curve (0.5), c.atHalf, 1e-12);
    }

    // curveLog81 must undo curveExp81 at interior points to within 1e-12.
    for (double x : { 0.01, 0.3, 0.77, 0.999 })
        EXPECT_NEAR (curveLog81 (curveExp81 (x)), x, 1e-12) << x;
}

// The two frequency formatters' expected numbers fit curveExp81, which gives 0.1 at 0.5: 1000 +
// 19000 × 0.1 = 2900 Hz, and 5 + 995 × 0.1 = 104.5 Hz.
TEST (ZendraKnobValueText, FormattersWriteTheDisplayedText)
{
    const struct
    {
        const char* name;
        juce::String (*format) (double);
        double x;
        // The formatTimesTen case shows six significant digits kept, so 1.23456789 becomes
        // 1.23457.
        const char* expected;
    } cases[] = {
        { "formatDelayMs", formatDelayMs, 0.0, "0 ms" },
        { "formatDelayMs", formatDelayMs, 0.5, "500 ms" },
        { "formatDelayMs", formatDelayMs, 0.9999, "1999 ms" }, // 1999.5, truncated
        { "formatDelayMs", formatDelayMs, 1.0, "2000 ms" },
        { "formatTimeMs", formatTimeMs, 0.123, "1.23 ms" },
        { "formatTimeMs", formatTimeMs, 1.0, "10.00 ms" },
        { "formatRateHz", formatRateHz, 0.0, "0.01 Hz" },
        { "formatRateHz", formatRateHz, 0.5, "6.00 Hz" },
        { "formatRateHz", formatRateHz, 1.0, "20.00 Hz" },
        { "formatRateHzSteep", formatRateHzSteep, 0.0, "0.01 Hz" },
        { "formatRateHzSteep", formatRateHzSteep, 0.5, "2.00 Hz" },
        { "formatRateHzSteep", formatRateHzSteep, 1.0, "20.00 Hz" },
        { "formatBipolar10", formatBipolar10, 0.0, "-10.00" },
        { "formatBipolar10", formatBipolar10, 0.5, "0.00" },
        { "formatBipolar10", formatBipolar10, 0.75, "5.00" },
        { "formatHighFrequencyHz", formatHighFrequencyHz, 0.0, "1000.00 Hz" },
        { "formatHighFrequencyHz", formatHighFrequencyHz, 0.5, "2900.00 Hz" },
        { "formatHighFrequencyHz", formatHighFrequencyHz, 1.0, "20000.00 Hz" },
        { "formatLowFrequencyHz", formatLowFrequencyHz, 0.0, "5.00 Hz" },
        { "formatLowFrequencyHz", formatLowFrequencyHz, 0.5, "104.50 Hz" },
        { "formatLowFrequencyHz", formatLowFrequencyHz, 1.0, "1000.00 Hz" },
        { "formatTimesTen", formatTimesTen, 0.0, "0" },
        { "formatTimesTen", formatTimesTen, 0.25, "2.5" },
        { "formatTimesTen", formatTimesTen, 0.123456789, "1.23457" },
        { "formatNoteDivision17", formatNoteDivision17, 0.0, "1/32T" },
        { "formatNoteDivision17", formatNoteDivision17, 1.0 / 16.0, "1/32" },
        { "formatNoteDivision17", formatNoteDivision17, 0.5, "1/8D" },
        { "formatNoteDivision17", formatNoteDivision17, 15.0 / 16.0, "1/1" },
        { "formatNoteDivision17", formatNoteDivision17, 1.0, "2/1" },
        { "formatNoteDivision17", formatNoteDivision17, -0.02, "1/32T" }, // rounds to index 0
        { "formatNoteDivision17", formatNoteDivision17, -0.1, "" },
        { "formatNoteDivision17", formatNoteDivision17, 1.04, "" },
        { "formatNoteDivision19", formatNoteDivision19, 0.0, "8/1" },
        { "formatNoteDivision19", formatNoteDivision19, 0.5, "1/4T" },
        { "formatNoteDivision19", formatNoteDivision19, 17.0 / 18.0, "1/32" },
        { "formatNoteDivision19", formatNoteDivision19, 1.0, "1/32T" },
        { "formatNoteDivision19", formatNoteDivision19, -0.05, "" },
        { "formatNoteDivision19", formatNoteDivision19, 1.05, "" },
    };

    // Note-division results fit index round(x × 16) into 17 names and round(x × 18) into 19 names,
    // the second list running in reverse. For the 17-name list, −0.02 × 16 = −0.32 rounds to 0. By
    // contrast, −0.1 gives −1.6, rounding to −2, and 1.04 gives 16.64, rounding to 17; both fall
    // outside the list and give empty text.
    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.x), juce::String (c.expected)) << c.name << " (" << c.x << ")";
}

TEST (ZendraKnobValueText, NumbersAreReadAsTheSliderReadsThem)
{
    const struct
    {
        const char* text;
        const char* suffix;
        double expected;
    } cases[] = {
        { "20000 Hz", " Hz", 20000.0 },
        { "   20000 Hz", " Hz", 20000.0 },    // leading white space
        { "20000 Hz", "", 20000.0 },          // the unit ends the number anyway
        { "5 Hz", "Hz", 5.0 },                // only the suffix itself is removed
        { "12 Hz extra", " Hz", 12.0 },       // not at the end: left in place
        { "+1000", "", 1000.0 },
        { " + +12.5 ms", " ms", 12.5 },       // each '+' and the space after it
        { "-4.5", "", -4.5 },
        { "+-3", "", -3.0 },
        { "12abc34", "", 12.0 },              // the initial run only
        { "1,5", "", 1.0 },
        { "x12", "", 0.0 },
        { "", " Hz", 0.0 },
        { " Hz", " Hz", 0.0 },
    };

    // One slider is reused for every case, and its suffix is reset per case before its reading is
    // compared.
    juce::Slider slider;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "\"" << c.text << "\" with suffix \"" << c.suffix << "\"");
        EXPECT_DOUBLE_EQ (readNumber (c.text, c.suffix), c.expected);

        // The framework's own reader agrees.
        slider.setTextValueSuffix (c.suffix);
        // The suffix is set first because the slider's reader strips its own suffix, so both
        // readers see the same input.
        EXPECT_DOUBLE_EQ (readNumber (c.text, c.suffix), slider.getValueFromText (c.text));
    }
}

TEST (ZendraKnobValueText, ParsersReturnTheNormalisedValue)
{
    const struct
    {
        const char* name;
        double (*parse) (const juce::String&, const juce::String&);
        const char* text;
        const char* suffix;
        // The expected values follow the formatters' ranges in reverse: "+ 5" on −10 to 10 gives
        // (5 + 10)/20 = 0.75, and "104.5" on the low-frequency scale gives back 0.5.
        double expected;
    } cases[] = {
        { "parseHighFrequencyHz", parseHighFrequencyHz, "20000 Hz", " Hz", 1.0 },
        { "parseHighFrequencyHz", parseHighFrequencyHz, "+1000", "", 0.0 },
        { "parseHighFrequencyHz", parseHighFrequencyHz, "2900 Hz", " Hz", 0.5 },
        // Below the range (or no number at all) reads as the bottom, not NaN.
        { "parseHighFrequencyHz", parseHighFrequencyHz, "500 Hz", " Hz", 0.0 },
        { "parseHighFrequencyHz", parseHighFrequencyHz, "", " Hz", 0.0 },
        { "parseLowFrequencyHz", parseLowFrequencyHz, "1000 Hz", " Hz", 1.0 },
        { "parseLowFrequencyHz", parseLowFrequencyHz, "104.5", "", 0.5 },
        { "parseLowFrequencyHz", parseLowFrequencyHz, "5 Hz", " Hz", 0.0 },
        { "parseLowFrequencyHz", parseLowFrequencyHz, "-20 Hz", " Hz", 0.0 },
        { "parseBipolar10", parseBipolar10, "-10", "", 0.0 },
        { "parseBipolar10", parseBipolar10, "+ 5", "", 0.75 },
        { "parseBipolar10", parseBipolar10, "10 dB", " dB", 1.0 },
        { "parseTimesTen", parseTimesTen, "5", "", 0.5 },
        { "parseTimesTen", parseTimesTen, " 2.5x", "x", 0.25 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (c.parse (c.text, c.suffix), c.expected, 1e-12) << c.name << " (\"" << c.text << "\")";
}

TEST (ZendraKnobValueText, FormattedTextParsesBackToItsValue)
{
    for (double x : { 0.0, 0.1, 0.37, 0.5, 0.83, 1.0 })
    {
        SCOPED_TRACE (x);
        // Two decimals of Hz: the round trip is as close as the text allows.
        EXPECT_NEAR (parseHighFrequencyHz (formatHighFrequencyHz (x), " Hz"), x, 1e-5);
        // Tolerances widen as the text gets coarser. Bipolar text keeps two decimals over 20
        // units, so a rounding of 0.005 is 0.00025 of the range, inside 1e-3.
        EXPECT_NEAR (parseLowFrequencyHz (formatLowFrequencyHz (x), " Hz"), x, 1e-4);
        EXPECT_NEAR (parseBipolar10 (formatBipolar10 (x), {}), x, 1e-3);
        // formatTimesTen's six significant digits keep this round trip within 1e-6.
        EXPECT_NEAR (parseTimesTen (formatTimesTen (x), {}), x, 1e-6);
    }
}

} // namespace SOLMIRA_TEST_UNIT
