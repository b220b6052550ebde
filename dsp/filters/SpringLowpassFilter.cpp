#include "dsp/filters/SpringLowpassFilter.h"

// Starts at 44100 Hz with the band 2 set and cleared state.
SpringLowpassFilter::SpringLowpassFilter() noexcept = default;
