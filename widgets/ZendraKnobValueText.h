#pragma once

#include <juce_core/juce_core.h>

/** Value-to-text and text-to-value conversions and skew curves for knobs.
    Formatters take a normalised value x (0 to 1); parsers return one. Parsers
    take the text as a slider's value box holds it and the slider's text-value
    suffix, and read the number as juce::Slider::getValueFromText does. */
namespace ZendraKnobValueText
{
    // Skew curves, each mapping 0 to 0 and 1 to 1.
    double curveExp5445 (double x);
    double curveExp9 (double x);
    double curveExp81 (double x);
    double curveLog81 (double x); // the inverse of curveExp81

    /** The number in a value box's text: leading white space removed, the
        suffix removed when the text ends with it, leading '+' signs (and the
        white space after each) removed, then the initial run of
        "0123456789.,-" read as a number. */
    double readNumber (const juce::String& text, const juce::String& suffix);

    juce::String formatDelayMs (double x);         // 0 to 2000 ms, whole milliseconds
    juce::String formatTimeMs (double x);          // 0 to 10 ms
    juce::String formatRateHz (double x);          // 0.01 to 20 Hz
    juce::String formatRateHzSteep (double x);     // 0.01 to 20 Hz, steeper curve
    juce::String formatBipolar10 (double x);       // -10 to +10
    juce::String formatHighFrequencyHz (double x); // 1000 to 20000 Hz
    juce::String formatLowFrequencyHz (double x);  // 5 to 1000 Hz
    juce::String formatTimesTen (double x);        // 0 to 10
    juce::String formatNoteDivision17 (double x);  // "1/32T" ... "2/1"; empty outside
    juce::String formatNoteDivision19 (double x);  // "8/1" ... "1/32T"; empty outside

    double parseBipolar10 (const juce::String& text, const juce::String& suffix);
    double parseHighFrequencyHz (const juce::String& text, const juce::String& suffix);
    double parseLowFrequencyHz (const juce::String& text, const juce::String& suffix);
    double parseTimesTen (const juce::String& text, const juce::String& suffix);
} // namespace ZendraKnobValueText
